#pragma once
// A new file beside a target in an open folder that takes the target's place in one rename, so
// that the target never holds a partial file. It has no name in the folder until it is done
// where the file system allows it (a target that is free then gets it at once, in one link),
// and is removed when it does not get there. What a killed writer left under a name is looked
// up by the target's next writer, never by listing the folder, so that a file costs the same
// however many files lie beside it.
#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

namespace platform {

class ReplacementFile {
 public:
  // Makes the new file in the folder with the mode, which the umask narrows (or the folder's
  // default access list decides, as for any new file there). Valid() is false with the last
  // error set.
  ReplacementFile(int folder, const std::string& target, mode_t mode);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool Valid() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }

  // Flushes and closes the new file and renames it over the target (replace), or onto a target
  // that must not exist (existsCode otherwise). False with the last error; the target is then
  // as it was.
  bool Commit(bool replace, DWORD existsCode);

 private:
  // Gives the file a name of its own: made with it where the file system has no unnamed files,
  // or linked once the file is done where it has.
  bool MakeNamed(mode_t mode);
  bool GiveName();
  // The first of the target's replacement names that take (making or linking the file under
  // it) does not find taken; false with the last error.
  template <typename Take>
  bool TakeFreeName(Take take);

  int folder_;
  std::string target_;
  std::string prefix_;  // of the names of the target's replacement files
  std::string name_;
  UniqueFd fd_;
  UniqueFd held_;  // keeps the lock after fd_ is closed
  bool created_ = false;
  bool committed_ = false;
};

// Renames an entry of one open folder to an entry of another (AT_FDCWD for paths). Without
// replace an existing target fails with existsCode. False with the last error.
bool RenameEntry(int fromFolder, const std::string& from, int toFolder, const std::string& to, bool replace,
                 DWORD existsCode);

}  // namespace platform
