#pragma once
// Replacing a file so that it is never left half-written: the new contents go to a new file in
// the same folder, reach the disk, and are then renamed over the old file in one step. After a
// crash the folder holds either the old file or the new one, each whole.
#include <string>

// Throws Win32Exception when any step fails; the old file is then left as it was and no
// temporary file remains. The new file keeps the old one's permissions.
void ReplaceWholeFile(const std::wstring& path, const std::string& bytes);
