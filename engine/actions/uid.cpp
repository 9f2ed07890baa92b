/*
 * Makes a fresh GUID and returns its text; a failure to create one throws instead of returning
 * text.
 */
#include "engine/actions/uid.h"

#include "base/exception.h"
#include "platform/kernel/guid.h"

namespace {
constexpr wchar_t kSource[] = L"uid.cpp";
}  // namespace

std::wstring NewUid() {
  platform::GUID guid;
  if (platform::CoCreateGuid(&guid) != platform::S_OK) throw Win32Exception(8, kSource);
  return platform::StringFromGUID2(guid);
}
