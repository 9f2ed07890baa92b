#pragma once
// The names of the files in a folder.
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

// The names of the regular files in the folder (no folders, links or others), in no order.
// FALSE with the last error when the folder cannot be read.
BOOL ListFolderFiles(const std::wstring& folder, std::vector<std::wstring>& names);

}  // namespace platform
