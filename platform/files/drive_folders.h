#pragma once
// The machine's drive table (drive letter -> folder), read from the store and cached for the
// process: MapPath consults it on every file call. Drive C maps onto "/" unless set.
// Drive Z always maps onto "/", the whole tree, so that every path of this machine has a
// Windows form even when drive C maps onto a folder that does not hold it (the program's own
// path, say); it cannot be mapped elsewhere.
#include <map>
#include <memory>
#include <string>

namespace platform {

using DriveTable = std::map<wchar_t, std::string>;  // upper-case letter -> absolute folder

constexpr wchar_t kWholeTreeDrive = L'Z';
constexpr const char* kWholeTreeFolder = "/";

// The table the calling thread sees: the one held for it (DriveFoldersHold), else the store's.
std::shared_ptr<const DriveTable> DriveFolders();

// Holds the drive table the thread sees for as long as it lives, so that the paths of one piece
// of work (a job's, from its receipt to its end) all map the same way, and the store is read
// once for them instead of at every file call. A hold inside another keeps the outer one's table.
class DriveFoldersHold {
 public:
  DriveFoldersHold();
  ~DriveFoldersHold();
  DriveFoldersHold(const DriveFoldersHold&) = delete;
  DriveFoldersHold& operator=(const DriveFoldersHold&) = delete;

 private:
  bool outermost_;
};

}  // namespace platform
