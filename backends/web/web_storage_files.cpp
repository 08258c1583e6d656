#include "backends/web/web_storage_files.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/text_source.hpp"

namespace tally {

namespace {

// The page's storage, through the page's script (tally_storage.js,
// Module.tallyStorage). Each call gives the page back to the browser until
// the storage has answered.

// The file's length, its bytes kept for StorageCopy; -1 when there is no
// such file, -2 when the storage cannot be read at all.
EM_ASYNC_JS(int, StorageLength, (const char* item), { return await Module.tallyStorage.length(UTF8ToString(item)); });

EM_JS(void, StorageCopy, (char* buffer, int size), { Module.tallyStorage.copy(HEAPU8, buffer, size); });

// Writes the file whole: 0 when done, 1 when the storage is full, 2 when
// the browser refuses storage.
EM_ASYNC_JS(int, StorageWrite, (const char* item, const char* bytes, int size),
            { return await Module.tallyStorage.write(UTF8ToString(item), HEAPU8, bytes, size); });

EM_ASYNC_JS(int, StorageProbe, (const char* item), { return (await Module.tallyStorage.probe(UTF8ToString(item))) ? 1 : 0; });

// The lock between the page's tabs (the Web Locks API): taken, the page
// free meanwhile, before a file is read to be changed, and given back
// once it is written.
EM_ASYNC_JS(void, StorageLock, (), { await Module.tallyStorage.lock(); });
EM_JS(void, StorageUnlock, (), { Module.tallyStorage.unlock(); });

class TabLock {
 public:
  TabLock() { StorageLock(); }
  ~TabLock() { StorageUnlock(); }
  TabLock(const TabLock&) = delete;
  TabLock& operator=(const TabLock&) = delete;
};

constexpr const char* kRefusedStorage = "the browser refuses this page its storage";
constexpr const char* kFullStorage = "No space left on device (the browser's storage for this page is full)";

// The file's bytes; kMissing or kFailed when there are none to read.
FileStatus Load(const std::string& name, std::string& bytes, std::string& error) {
  const std::string& item = name;
  const int length = StorageLength(item.c_str());
  if (length == -1) {
    error = "No such file or directory";
    return FileStatus::kMissing;
  }
  if (length < 0) {
    error = kRefusedStorage;
    return FileStatus::kFailed;
  }
  bytes.assign(static_cast<std::size_t>(length), '\0');
  if (length > 0) StorageCopy(bytes.data(), length);
  return FileStatus::kDone;
}

FileStatus Store(const std::string& name, const std::string& bytes, std::string& error) {
  const std::string& item = name;
  switch (StorageWrite(item.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
    case 0:
      return FileStatus::kDone;
    case 1:
      error = kFullStorage;
      return FileStatus::kFailed;
    default:
      error = kRefusedStorage;
      return FileStatus::kFailed;
  }
}

}  // namespace

FileStatus WebStorageFiles::CreateIfMissing(const std::string& name, std::string& error) {
  std::string bytes;
  const FileStatus status = Load(name, bytes, error);
  if (status != FileStatus::kMissing) return status;
  return Store(name, std::string(), error);
}

FileStatus WebStorageFiles::Read(const std::string& name, const std::function<void(ByteSource&)>& reader,
                                 std::string& error) {
  std::string bytes;
  const FileStatus status = Load(name, bytes, error);
  if (status != FileStatus::kDone) return status;
  TextSource source(bytes);
  reader(source);
  return FileStatus::kDone;
}

FileStatus WebStorageFiles::Update(const std::string& name, int,
                                   const std::function<bool(ByteSource& current, std::string& replacement)>& update,
                                   std::string& error) {
  // Another tab of the page may save at the same moment: the read and the
  // write are made under the lock between tabs, so that neither write drops
  // what the other wrote. (The DOS attribute bits have no meaning in the
  // browser's storage and are not kept.)
  const TabLock lock;
  std::string current;
  const FileStatus status = Load(name, current, error);
  if (status == FileStatus::kFailed) return status;
  TextSource source(current);
  std::string replacement;
  if (!update(source, replacement)) return FileStatus::kDone;
  return Store(name, replacement, error);
}

bool WebStorageFiles::SetAttributes(const std::string& name, int) {
  std::string bytes, error;
  return Load(name, bytes, error) == FileStatus::kDone;
}

bool WebStorageFiles::ProbeCreateDelete(const std::string& name) { return StorageProbe(name.c_str()) != 0; }

}  // namespace tally
