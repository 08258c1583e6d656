// The score files of the web page, kept in the browser's storage of the
// page (IndexedDB, tally_storage.js), one record a file holding exactly the
// file's bytes, so that a list downloaded from the page is the file the
// terminal's game keeps on disk, and one uploaded into it is read as the
// game reads its own.
//
// A save writes the whole item in one step or nothing at all. Storage the
// browser refuses (a private window, storage switched off) or that is full
// fails as a full disk does: the game shows its drive warning.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace tally {

class WebStorageFiles final : public FileDevice {
 public:
  std::string PathOf(const std::string& name) const override { return name; }
  FileStatus CreateIfMissing(const std::string& name, std::string& error) override;
  FileStatus Read(const std::string& name, const std::function<void(ByteSource&)>& reader,
                  std::string& error) override;
  FileStatus Update(const std::string& name, int attributes,
                    const std::function<bool(ByteSource& current, std::string& replacement)>& update,
                    std::string& error) override;
  void RemoveStaleCopies(const std::string&) override {}  // a save here never leaves one
  bool SetAttributes(const std::string& name, int attributes) override;
  bool ProbeCreateDelete(const std::string& name) override;
};

}  // namespace tally
