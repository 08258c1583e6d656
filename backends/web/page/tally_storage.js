// The page's files in the browser's storage: the score files (and every
// other file the game keeps), one record a file in the page's IndexedDB
// database, each exactly the bytes the terminal's game keeps on disk.
//
// Two tabs of the page may save at the same moment: a file to be changed
// is read and written under a lock between the tabs (the Web Locks API),
// and IndexedDB, unlike localStorage, gives every tab what another wrote
// as soon as its write is done, so that neither save drops the other's.
// Files an older page kept in localStorage are read from there until the
// page writes them anew.
'use strict';

(function () {
  const DATABASE = 'tally-mosaics';
  const STORE = 'files';
  const OLD_PREFIX = 'tally-mosaics/';
  const LOCK = 'tally-mosaics-storage';

  let database = null;
  function openDatabase() {
    if (!database) {
      database = new Promise((resolve, reject) => {
        const request = indexedDB.open(DATABASE, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      database.catch(() => { database = null; });
    }
    return database;
  }

  function finished(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new DOMException('aborted', 'AbortError'));
    });
  }

  function oldItem(name) {
    try {
      const text = localStorage.getItem(OLD_PREFIX + name);
      return text === null ? null : Uint8Array.from(text, (c) => c.charCodeAt(0) & 255);
    } catch (error) {
      return null;
    }
  }

  // The file's bytes; null when there is no such file. Throws when the
  // storage cannot be read at all.
  async function read(name) {
    const db = await openDatabase();
    const transaction = db.transaction(STORE, 'readonly');
    const request = transaction.objectStore(STORE).get(name);
    await finished(transaction);
    if (request.result !== undefined) return new Uint8Array(request.result);
    return oldItem(name);
  }

  // The file written whole, or not at all: resolves once it is kept.
  async function write(name, bytes) {
    const db = await openDatabase();
    const transaction = db.transaction(STORE, 'readwrite');
    transaction.objectStore(STORE).put(bytes.slice(), name);
    await finished(transaction);
  }

  async function probe(name) {
    const db = await openDatabase();
    const transaction = db.transaction(STORE, 'readwrite');
    const store = transaction.objectStore(STORE);
    store.put(new Uint8Array(0), name);
    store.delete(name);
    await finished(transaction);
  }

  let release = null;
  // The lock between tabs, held from the read of a file to be changed to
  // its write. A browser without the Web Locks API is taken at its word.
  function lock() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise((taken) => {
      navigator.locks.request(LOCK, () => new Promise((done) => {
        release = done;
        taken();
      }));
    });
  }
  function unlock() {
    const done = release;
    release = null;
    if (done) done();
  }

  const isFull = (error) => error && (error.name === 'QuotaExceededError' || error.code === 22);

  let lastRead = new Uint8Array(0);
  // The game's calls (backends/web/web_storage_files.cpp).
  window.tallyStorage = {
    // The file's length, its bytes kept for copy(); -1 when there is no
    // such file, -2 when the storage cannot be read.
    async length(name) {
      try {
        const bytes = await read(name);
        if (bytes === null) return -1;
        lastRead = bytes;
        return bytes.length;
      } catch (error) {
        return -2;
      }
    },
    copy(heap, at, size) { heap.set(lastRead.subarray(0, size), at); },
    // 0 when written, 1 when the storage is full, 2 when it is refused.
    async write(name, heap, at, size) {
      try {
        await write(name, heap.slice(at, at + size));
        return 0;
      } catch (error) {
        return isFull(error) ? 1 : 2;
      }
    },
    async probe(name) {
      try {
        await probe(name);
        return true;
      } catch (error) {
        return false;
      }
    },
    lock,
    unlock,
    // For the page: a file's bytes or null, and a file kept (under the lock).
    read: (name) => read(name).catch(() => null),
    async keep(name, bytes) {
      await lock();
      try { await write(name, bytes); } finally { unlock(); }
    },
  };
})();
