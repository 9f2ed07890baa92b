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

std::shared_ptr<const DriveTable> DriveFolders();

}  // namespace platform
