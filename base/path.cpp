#include "base/path.h"

std::wstring FileNameOfPath(const wchar_t* path) {
  if (path == nullptr) return std::wstring();
  const std::wstring whole(path);
  const auto slash = whole.rfind(L'\\');
  return slash == std::wstring::npos ? whole : whole.substr(slash + 1);
}
