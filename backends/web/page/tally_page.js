// The page's side of Tally Mosaics: the screen's cells as text, the
// player's keys and mouse queued for the game, the waits, the audio, the
// score files in the browser's storage, and the game started once the page
// is ready. The game (tmosaics.js, tmosaics.wasm) calls into
// Module.tallyPage and Module.tallyStorage.
'use strict';

(function () {
  const ROWS = 25;
  const COLUMNS = 80;
  const CELLS = ROWS * COLUMNS;
  const STARTUP_CELL = 0x0700;

  const params = new URLSearchParams(location.search);

  // The page's files by their names in the site folder, with the version
  // each is fetched by ("tmosaics.wasm?v=..."), as the site's build wrote
  // them into the page.
  let siteFiles = {};
  try { siteFiles = JSON.parse(document.getElementById('site-files').textContent); } catch (error) { siteFiles = {}; }
  const siteFile = (name) => siteFiles[name] || name;
  const screen = document.getElementById('screen');
  const plain = document.getElementById('plain');
  const note = document.getElementById('note');

  // --- the cells ------------------------------------------------------------

  // The rows are made in one go, then each cell's element is found once.
  // Each row is a block of inline cells, so that a copied screen is its 25
  // rows of 80 characters. A screen reader reads the same rows from a text
  // of their own (#screen-text), one line a row, kept with the cells.
  let rows = '';
  for (let row = 0; row < ROWS; ++row) rows += '<div class="r">' + '<span><i></i></span>'.repeat(COLUMNS) + '</div>';
  screen.innerHTML = rows;
  const cellElements = Array.from(screen.querySelectorAll('.r > span'));
  const glyphElements = cellElements.map((cell) => cell.firstChild);
  const rowTexts = Array.from(document.getElementById('screen-text').children);
  const rowsChanged = new Set();

  let glyphs = null;  // the code page's glyph of each character code, from the game
  let cursorCell = -1;

  function lookOf(word) {
    const attribute = word >> 8;
    let look = 'f' + (attribute & 15) + ' b' + ((attribute >> 4) & 7);
    if (attribute & 0x80) look += ' k';
    return look;
  }

  function showPlainPage(shown) {
    document.body.classList.toggle('boss', shown);
    plain.hidden = !shown;
    document.title = shown ? 'Notes' : 'Tally Mosaics';
  }

  // --- the player's input ---------------------------------------------------

  const events = [];  // [kind, a, b, c], oldest first; kinds as web_platform.cpp (1 a key: value, modifiers)
  let wake = null;
  let sent = 0;
  let taken = 0;
  // When things happened, on the page's clock (milliseconds from the
  // page's start): for the tests and the benchmarks.
  const times = { title: null, lastEvent: null, inputWait: null };
  const toneBlocks = [];  // the last blocks of samples queued: [start in samples, length, fresh]

  const wakeChannel = new MessageChannel();
  wakeChannel.port1.onmessage = () => { if (wake) wake(); };

  function queue(event) {
    events.push(event);
    ++sent;
    times.lastEvent = performance.now();
    if (wake) wake();
  }

  // The key as the browser reports it goes to the game, which decides what
  // it means (the game's table of key meanings). A key the game does not
  // take (Ctrl-C, Shift, a media key) stays the browser's. Before the game
  // runs it cannot be asked: the keys wait for it, and only those with Ctrl,
  // Alt or Meta held stay the browser's meanwhile.
  const SHIFT = 1;
  function modifiersOf(e) {
    return (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  }

  function onKey(e) {
    if (e.target instanceof HTMLInputElement || e.target instanceof HTMLButtonElement) return;
    if (!recordsPanel.hidden) {
      if (e.key === 'Escape') closeRecords();
      return;  // the panel's own keys: scrolling, the browser's
    }
    const modifiers = modifiersOf(e);
    const taken = page.takesKey ? page.takesKey(e.key, modifiers) : (modifiers & ~SHIFT) === 0;
    if (!taken) return;
    e.preventDefault();
    startAudio();
    queue([1, e.key, modifiers]);
  }
  window.addEventListener('keydown', onKey);

  // The cell under a point of the page; points outside the screen give the
  // cells just outside it, which the game's mouse takes as its edge.
  let lastColumn = 0, lastRow = 0;
  function cellAt(e) {
    const box = screen.getBoundingClientRect();
    const column = Math.floor((e.clientX - box.left) / box.width * COLUMNS) + 1;
    const row = Math.floor((e.clientY - box.top) / box.height * ROWS) + 1;
    return [Math.min(Math.max(column, 0), COLUMNS + 1), Math.min(Math.max(row, 0), ROWS + 1)];
  }
  function onMove(e) {
    const [column, row] = cellAt(e);
    if (column === lastColumn && row === lastRow) return;
    lastColumn = column;
    lastRow = row;
    queue([4, column, row, fromTouch(e) ? 1 : 0]);
  }
  let tapIsKey = false;  // the tap going on stands for a key, not a click
  function onButtons(e) {
    const onScreen = e.target.closest && e.target.closest('#screen');
    if (e.type === 'mousedown' && !onScreen) return;
    startAudio();
    const [column, row] = cellAt(e);
    const touch = fromTouch(e);
    if (e.type === 'mousedown' && touch && row === ROWS) {
      // A tap on the message line: where the game waits for text, the
      // phone's keyboard comes up; where it waits for a key and not for a
      // click, the tap is that key.
      if (cursorCell >= TEXT_ROW_START) {
        keyboard.focus({ preventScroll: true });
        tapIsKey = true;
      } else if (!clicksTaken) {
        queue([1, 'Enter', 0]);
        tapIsKey = true;
      }
    }
    if (tapIsKey) {
      // (The tap's own focusing would take the keyboard away again.)
      if (e.type === 'mousedown') e.preventDefault();
      else tapIsKey = false;
      return;
    }
    lastColumn = column;
    lastRow = row;
    queue([5, column, row, e.buttons & 7, touch ? 1 : 0]);
    if (onScreen) e.preventDefault();
  }
  screen.addEventListener('mousemove', onMove);
  screen.addEventListener('mousedown', onButtons);
  window.addEventListener('mouseup', onButtons);
  screen.addEventListener('contextmenu', (e) => e.preventDefault());

  // --- touch ----------------------------------------------------------------
  // Once the page has been touched, a few keys have buttons of their own
  // (Esc, Q, and the phone's keyboard), and what a finger does changes
  // nothing of what a mouse and a keyboard do.

  let lastTouch = -1e9;
  window.addEventListener('touchstart', () => {
    lastTouch = performance.now();
    document.body.classList.add('touch');
  }, { passive: true, capture: true });
  const fromTouch = (e) => (e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents) ||
                           performance.now() - lastTouch < 1000;

  let clicksTaken = false;  // the game looks for clicks now
  const TEXT_ROW_START = (ROWS - 1) * COLUMNS;  // the first cell of the message line

  for (const button of document.querySelectorAll('#touch-keys button')) {
    // A button keeps the focus where it was (the phone's keyboard up).
    button.addEventListener('mousedown', (e) => e.preventDefault());
    if (!button.dataset.key) continue;
    button.addEventListener('click', (e) => {
      e.preventDefault();
      startAudio();
      queue([1, button.dataset.key, 0]);
    });
  }

  // The boss switch's plain page ends with any key: a tap on it is one.
  plain.addEventListener('touchend', (e) => {
    e.preventDefault();
    queue([1, 'Enter', 0]);
  });

  // The phone's keyboard: an editable element of its own, which gets the
  // focus on a tap on the message line where the game waits for text (a
  // name, a position), or by its button. What is typed on it goes to the
  // game as its keys, whether the keyboard sends key codes or, as phones'
  // keyboards and input methods do, only the text: each character that
  // comes in is a key, a deletion is Backspace, a new line is Enter. It
  // always holds one blank, so that Backspace has something to delete.
  const keyboard = document.getElementById('keyboard');
  const SENTINEL = ' ';
  function resetKeyboard() {
    keyboard.value = SENTINEL;
    keyboard.setSelectionRange(1, 1);
  }
  resetKeyboard();
  document.getElementById('show-keyboard').addEventListener('click', () => keyboard.focus({ preventScroll: true }));
  keyboard.addEventListener('focus', resetKeyboard);
  keyboard.addEventListener('keydown', (e) => {
    // Characters come as text (below); keys without one go as they are.
    if (e.isComposing || e.key === 'Unidentified' || e.key === 'Process' || Array.from(e.key).length === 1) return;
    const modifiers = modifiersOf(e);
    if (page.takesKey && !page.takesKey(e.key, modifiers)) return;
    e.preventDefault();
    startAudio();
    queue([1, e.key, modifiers]);
  });
  function typed(text) {
    for (const character of Array.from(text)) queue([1, character === '\n' || character === '\r' ? 'Enter' : character, 0]);
  }
  keyboard.addEventListener('input', (e) => {
    if (e.isComposing) return;
    startAudio();
    if (e.inputType === 'deleteContentBackward') queue([1, 'Backspace', 0]);
    else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') queue([1, 'Enter', 0]);
    else if (e.data) typed(e.data);
    else if (keyboard.value.length > SENTINEL.length) typed(keyboard.value.slice(SENTINEL.length));
    resetKeyboard();
  });
  keyboard.addEventListener('compositionend', (e) => {
    if (e.data) typed(e.data);
    resetKeyboard();
  });

  // --- the audio ------------------------------------------------------------
  // No sound before the player's first key or click: the browser would not
  // allow it. Until then the game keeps the tones' time without them.

  let audio = null;
  let streamStart = 0;   // the audio's time of the first sample of the stream
  let streamSamples = 0; // samples queued in the stream so far
  let idleTimer = 0;
  const IDLE_SECONDS = 0.5;  // quiet this long, the audio is suspended

  function startAudio() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try { audio = new Context(); } catch (error) { audio = null; return; }
    }
    if (audio.state === 'suspended') audio.resume();
  }

  function suspendWhenQuiet(seconds) {
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => { if (audio) audio.suspend(); }, (seconds + IDLE_SECONDS) * 1000);
  }

  // --- the game's calls -----------------------------------------------------

  const page = {
    glyphs(table) { glyphs = table; },

    // Set by the game once it runs: whether the game takes a key (key value,
    // modifiers); a key it does not take is left to the browser.
    takesKey: null,

    draw(heap, cells, drawn, full, cursor, pointer, startup, clicks) {
      clicksTaken = clicks;
      for (let i = 0; i < CELLS; ++i) {
        const word = heap[cells + i];
        if (!full && word === heap[drawn + i]) continue;
        const element = cellElements[i];
        glyphElements[i].textContent = glyphs ? glyphs[word & 255] : String.fromCharCode(word & 255);
        rowsChanged.add((i / COLUMNS) | 0);
        element.className = lookOf(word) + (i === cursorCell ? ' cursor' : '');
      }
      for (const row of rowsChanged) {
        let text = '';
        for (let i = row * COLUMNS; i < (row + 1) * COLUMNS; ++i) text += glyphElements[i].textContent;
        rowTexts[row].textContent = text;
      }
      rowsChanged.clear();
      if (cursor !== cursorCell) {
        if (cursorCell >= 0) cellElements[cursorCell].classList.remove('cursor');
        if (cursor >= 0) cellElements[cursor].classList.add('cursor');
        cursorCell = cursor;
      }
      // The phone's keyboard goes when the game no longer waits for text.
      if (cursorCell < TEXT_ROW_START && document.activeElement === keyboard) keyboard.blur();
      screen.classList.toggle('pointer', pointer >= 0);
      screen.dataset.pointer = String(pointer);
      document.body.classList.remove('loading');
      showPlainPage(startup);
    },

    takeEvent() {
      if (events.length === 0) return null;
      ++taken;
      return events.shift();
    },

    // Resolves when the player does something, or after `ms` (never when
    // negative). While it waits, the page says what for: the tests read it.
    wait(ms, forInput) {
      return new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          wake = null;
          clearTimeout(timer);
          delete document.body.dataset.waiting;
          resolve();
        };
        if (events.length > 0) { done(); return; }
        wake = done;
        document.body.dataset.waiting = forInput ? 'input' : 'time';
        if (forInput) {
          times.inputWait = performance.now();
          if (times.title === null) times.title = times.inputWait;
        }
        // The timer's end comes back as a message, so that the game's next
        // wait is not set from inside a timer: the browser would stretch
        // timers set from timers to 4 ms, and the tones with them.
        if (ms >= 0) timer = setTimeout(() => { if (wake === done) wakeChannel.port2.postMessage(0); }, ms);
      });
    },

    sampleRate() {
      if (!audio) return 0;
      if (audio.state === 'suspended') audio.resume();
      return audio.state === 'closed' ? 0 : audio.sampleRate;
    },

    // The samples go straight after those queued before; a fresh stream
    // starts now.
    queueSamples(samples, fresh) {
      if (!audio) return;
      const rate = audio.sampleRate;
      const now = audio.currentTime + (audio.baseLatency || 0);
      if (fresh || streamStart + streamSamples / rate < now) {
        streamStart = now;
        streamSamples = 0;
      }
      const buffer = audio.createBuffer(1, samples.length, rate);
      const data = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) data[i] = samples[i] / 32768;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.start(streamStart + streamSamples / rate);
      toneBlocks.push([streamSamples, samples.length, fresh]);
      if (toneBlocks.length > 1000) toneBlocks.shift();
      streamSamples += samples.length;
      suspendWhenQuiet(streamStart + streamSamples / rate - audio.currentTime);
    },

    audioAhead() {
      if (!audio || audio.state !== 'running') return 0;
      return Math.max(0, streamStart + streamSamples / audio.sampleRate - audio.currentTime);
    },

    bell() {
      if (!audio || audio.state !== 'running') return;
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      gain.gain.value = 0.1;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.125);
      suspendWhenQuiet(0.125);
    },

    setting(name) { return params.get(name); },

    // This tab's own name for its game in progress (see tabReady).
    tab() { return tabId; },

    // The points systems' score files, named by the game as it starts.
    scoreFiles(names) {
      scoreFiles = names;
      const upload = document.getElementById('upload');
      upload.accept = Array.from(new Set(names.map((name) => name.slice(name.lastIndexOf('.'))))).join(',');
    },

    // A game has gone into the history.
    recorded() { showReviewButton(); },

    note(text) { note.textContent = text; },

    endLine(text) { document.getElementById('ended-line').textContent = text; },

    finish(status, failure) {
      document.body.classList.add('ended');
      showPlainPage(false);
      document.getElementById('ended').hidden = false;
      document.getElementById('ended-text').textContent =
        failure ? 'The game stopped: ' + failure : 'The game has ended.';
      document.body.dataset.ended = String(status);
    },

    // For the benchmarks: the bytes the page's own fetches took on the wire.
    async transferred() {
      let bytes = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
        .reduce((sum, e) => sum + (e.transferSize || 0), 0);
      return bytes;
    },

    // For the tests and the benchmarks: what the page has queued and the
    // game has taken.
    counts() { return { sent, taken, ...times, audio: audio ? audio.state : 'none', rate: audio ? audio.sampleRate : 0, toneBlocks }; },
  };

  // --- the score files --------------------------------------------------------
  // Kept by tally_storage.js. Download: each score file the page keeps, as
  // the file the terminal's game would have. Upload: files of those names
  // replace the page's.

  const storage = window.tallyStorage;
  let scoreFiles = [];  // the game's, in the order of its points systems

  // "a", "a and b", "a, b and c".
  function listed(names) {
    return names.length < 2 ? names.join('') : names.slice(0, -1).join(', ') + ' and ' + names[names.length - 1];
  }

  document.getElementById('download').addEventListener('click', async (e) => {
    e.currentTarget.blur();
    let any = false;
    for (const name of scoreFiles) {
      const bytes = await storage.read(name);
      if (bytes === null) continue;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      any = true;
    }
    note.textContent = any ? '' : 'No scores are kept on this page yet.';
  });

  document.getElementById('upload').addEventListener('change', async (e) => {
    const taken = [];
    for (const file of e.target.files) {
      const name = file.name.toLowerCase();
      if (!scoreFiles.includes(name)) continue;
      try {
        await storage.keep(name, new Uint8Array(await file.arrayBuffer()));
        taken.push(name);
      } catch (error) {
        note.textContent = 'The browser refused to keep ' + name + '.';
        return;
      }
    }
    e.target.value = '';
    note.textContent = taken.length ? 'Kept ' + listed(taken) + '.'
                                    : 'Only ' + listed(scoreFiles) + ' are score files.';
  });

  // --- the records ---------------------------------------------------------------
  // The history (history.jsonl of the page's storage, the terminal's file),
  // the terminal's review of any of its games and its statistics, worked out
  // by the records' engine in a worker of its own, made when first needed.

  const HISTORY = 'history.jsonl';
  const recordsPanel = document.getElementById('records');
  const recordsText = document.getElementById('records-text');
  const recordsGame = document.getElementById('records-game');
  const reviewButton = document.getElementById('review');
  const shareLine = document.getElementById('share-line');
  let recordsWorker = null;
  let asked = 0;
  const answers = new Map();

  function askRecords(message) {
    if (!recordsWorker) {
      recordsWorker = new Worker(siteFile('coach_worker.js'));
      recordsWorker.onmessage = (e) => {
        const done = answers.get(e.data.id);
        answers.delete(e.data.id);
        if (done) done(e.data);
      };
      recordsWorker.postMessage({ start: true, files: siteFiles, engine: 'records_engine' });
    }
    const id = ++asked;
    return new Promise((resolve) => {
      answers.set(id, resolve);
      recordsWorker.postMessage({ ...message, id });
    });
  }

  async function historyLines() {
    const bytes = await storage.read(HISTORY);
    if (!bytes) return { bytes: null, games: [] };
    const games = [];
    for (const line of new TextDecoder().decode(bytes).split('\n')) {
      if (!line.trim()) continue;
      try { games.push(JSON.parse(line)); } catch (error) { games.push(null); }
    }
    return { bytes, games };
  }

  async function showReviewButton() {
    const { games } = await historyLines();
    reviewButton.hidden = !games.some((game) => game && Array.isArray(game.positions) && game.positions.length === 25);
  }

  // The list of games, the last first: "1: 2027-01-04 American, deal 36000, 131 points".
  function listGames(games) {
    recordsGame.textContent = '';
    games.slice().reverse().forEach((game, k) => {
      const option = document.createElement('option');
      option.value = String(k + 1);
      if (!game) {
        option.textContent = (k + 1) + ': a damaged line';
      } else {
        const when = String(game.time || '').slice(0, 10);
        const total = game.total === null || game.total === undefined ? 'abandoned' : game.total + ' points';
        option.textContent = `${k + 1}: ${when} ${game.table}, deal ${game.deal}, ${total}`;
      }
      recordsGame.appendChild(option);
    });
  }

  async function review(back) {
    const { bytes, games } = await historyLines();
    listGames(games);
    if (!bytes) {
      recordsText.textContent = 'No games are recorded on this page yet.';
      return;
    }
    recordsGame.value = String(back);
    recordsText.textContent = 'The expert reviews the game...';
    recordsPanel.dataset.state = 'working';
    const done = await askRecords({ review: true, history: bytes, back });
    recordsText.textContent = done.text;
    shareLine.textContent = done.code ? 'Share code: ' + done.code : '';
    recordsPanel.dataset.state = 'reviewed';
  }

  // The review of a game someone passed on as its share code.
  async function reviewCode() {
    const code = document.getElementById('share-code').value.trim();
    if (!code) return;
    recordsText.textContent = 'The expert reviews the game...';
    recordsPanel.dataset.state = 'working';
    const done = await askRecords({ review: true, code });
    recordsText.textContent = done.text;
    shareLine.textContent = '';
    recordsPanel.dataset.state = 'reviewed';
  }

  async function statistics() {
    const { bytes } = await historyLines();
    recordsText.textContent = 'Counting...';
    recordsPanel.dataset.state = 'working';
    const done = await askRecords({ statistics: true, history: bytes || new Uint8Array(0) });
    recordsText.textContent = done.text;
    recordsPanel.dataset.state = 'statistics';
  }

  function openRecords() {
    recordsPanel.hidden = false;
    recordsText.focus({ preventScroll: true });
    review(1);
  }
  function closeRecords() {
    recordsPanel.hidden = true;
    reviewButton.blur();
  }

  reviewButton.addEventListener('click', openRecords);
  document.getElementById('records-close').addEventListener('click', closeRecords);
  document.getElementById('records-statistics').addEventListener('click', statistics);
  document.getElementById('share-review').addEventListener('click', reviewCode);
  recordsGame.addEventListener('change', () => review(Number(recordsGame.value)));
  document.getElementById('history-download').addEventListener('click', async () => {
    const bytes = await storage.read(HISTORY);
    if (!bytes) {
      recordsText.textContent = 'No games are recorded on this page yet.';
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = HISTORY;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  document.getElementById('history-upload').addEventListener('change', async (e) => {
    const chosen = e.target.files[0];
    e.target.value = '';
    if (!chosen) return;
    try {
      await storage.keep(HISTORY, new Uint8Array(await chosen.arrayBuffer()));
    } catch (error) {
      recordsText.textContent = 'The browser refused to keep the history.';
      return;
    }
    showReviewButton();
    review(1);
  });
  showReviewButton();

  // --- the coach setting --------------------------------------------------------

  const coachBox = document.getElementById('coach-setting');
  coachBox.checked = params.has('coach');
  coachBox.addEventListener('change', () => {
    const next = new URLSearchParams(location.search);
    if (coachBox.checked) next.set('coach', ''); else next.delete('coach');
    const query = next.toString().replace(/=(&|$)/g, '$1');
    location.search = query ? '?' + query : '';
  });

  // --- the coach ---------------------------------------------------------------
  // The coach's engine thinks in a worker of its own (coach_worker.js): the
  // game posts each question and looks for the answer whenever it asks.

  function startCoach() {
    const worker = new Worker(siteFile('coach_worker.js'));
    const coach = {
      game: 0, turn: 0, latestHint: null, latestTotal: null,
      ready: new Promise((resolve) => {
        worker.onmessage = (e) => {
          const m = e.data;
          if (m.ready) resolve(m);
          else if (m.hint && m.game === coach.game && m.turn === coach.turn) coach.latestHint = m;
          else if (m.expert && m.game === coach.game) coach.latestTotal = m.total;
        };
        worker.onerror = (e) => {
          e.preventDefault();
          resolve({ coached: 0, note: 'The coach has no stored values: the game runs without it.',
                    message: 'The coach could not start: ' + (e.message || 'its worker failed') + '.' });
        };
      }),
      newGame(system) {
        ++coach.game;
        coach.turn = 0;
        coach.latestHint = null;
        coach.latestTotal = null;
        worker.postMessage({ game: coach.game, system });
      },
      newCard(table, card) {
        coach.lastTable = table;
        coach.lastCard = card;
        ++coach.turn;
        coach.latestHint = null;
        worker.postMessage({ card, game: coach.game, turn: coach.turn, table });
      },
      hint() { return coach.latestHint; },

      expertTotal() { return coach.latestTotal; },
    };
    worker.postMessage({ start: true, files: siteFiles, engine: 'coach_engine', coach: true });
    return coach;
  }

  // --- the tab's own game ---------------------------------------------------------
  // The game in progress is kept under a name of this tab's own, held in the
  // tab's sessionStorage: a reload, or a phone bringing back a tab it
  // discarded, finds the same name, and another tab never sees it. A tab
  // made by duplicating this one starts with a copy of its sessionStorage;
  // the name's lock between tabs, held while the tab lives, tells them
  // apart: a name still held a moment after the load belongs to a live tab,
  // and this one takes a new name of its own.

  const TAB_KEY = 'tally-mosaics-tab';
  const freshTabId = () => Array.from(crypto.getRandomValues(new Uint8Array(8)),
                                      (b) => b.toString(16).padStart(2, '0')).join('');
  let tabId = '';
  try { tabId = sessionStorage.getItem(TAB_KEY) || ''; } catch (error) { tabId = ''; }
  function nameTab(id) {
    tabId = id;
    try { sessionStorage.setItem(TAB_KEY, id); } catch (error) { /* kept for this load only */ }
  }
  if (!/^[0-9a-f]{16}$/.test(tabId)) nameTab(freshTabId());

  function holdTabName(id, waitMs) {
    // Resolves true once this tab holds the name's lock (kept until the tab
    // goes), false when another tab still holds it after `waitMs`.
    return new Promise((resolve) => {
      const signal = AbortSignal.timeout(waitMs);
      navigator.locks.request('tally-mosaics-tab-' + id, { signal }, () => {
        resolve(true);
        return new Promise(() => {});
      }).catch(() => resolve(false));
    });
  }
  async function claimTab() {
    if (!navigator.locks) return;
    // (The page this one reloads lets go of the name as it unloads.)
    try {
      if (await holdTabName(tabId, 1000)) return;
      nameTab(freshTabId());
      await holdTabName(tabId, 1000);
    } catch (error) { /* no locks: the name as it is */ }
  }

  // --- starting the game ----------------------------------------------------------

  window.Module = {
    tallyPage: page,
    tallyStorage: storage,
    locateFile: (name) => siteFile(name),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => page.finish(1, String(what)),
  };

  if (location.protocol === 'file:') {
    // A browser fetches no WebAssembly from a file: the page needs a server.
    page.finish(1, 'this page must be opened from a web server: "bash scripts/web.sh" serves it at ' +
                   'http://127.0.0.1:8000/ (any static web server of this folder will do).');
  } else {
    if (params.has('coach')) Module.tallyCoach = startCoach();
    claimTab().then(() => {
      const script = document.createElement('script');
      script.src = siteFile('tmosaics.js');
      document.body.appendChild(script);
    });
    // Kept for playing offline, and for installing the page as an app.
    if ('serviceWorker' in navigator && window.isSecureContext)
      navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  window.tallyPage = page;
})();
