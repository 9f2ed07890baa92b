#pragma once
// The machine's drive table (drive letter -> folder), read from the store and cached for the
// process: MapPath consults it on every file call. Drive C maps onto "/" unless set.
#include <map>
#include <memory>
#include <string>

namespace platform {

using DriveTable = std::map<wchar_t, std::string>;  // upper-case letter -> absolute folder

std::shared_ptr<const DriveTable> DriveFolders();

}  // namespace platform
