#pragma once
// Opening a document or web address with the desktop's program for it.
#include <string>

// Throws Win32Exception when nothing could open the target.
void OpenUrl(const std::wstring& target);
