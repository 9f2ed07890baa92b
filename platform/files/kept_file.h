#pragma once
// A file set aside in a folder of the machine's administrators, where it stays until one of them
// removes it (the data of a job that nothing else holds any more).
#include <string>

#include "platform/unique_fd.h"

namespace platform {

// Moves the file at the path (a Windows path; never followed when it is a link) into the folder,
// which is made for its maker only when missing: under the file's own name, or "<stem>-<n>" and
// its extension while another file has that name; renamed, or copied and flushed when the folder
// lies on another file system. The file there is this process's account's, for it alone (mode
// 0600, no access list), whoever held it before. With held (platform::HoldFile), only while the
// path still names the held file or what took its place, and the hold ends. Returns the path it
// has in the folder; empty with the last error, ERROR_FILE_NOT_FOUND when there is no such file
// to keep.
std::string KeepFile(const std::wstring& path, const UniqueFd* held, const std::string& folder);

}  // namespace platform
