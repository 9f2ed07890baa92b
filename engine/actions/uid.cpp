#include "engine/actions/uid.h"

#include "base/exception.h"
#include "platform/kernel/guid.h"

std::wstring NewUid() {
  platform::GUID guid;
  if (platform::CoCreateGuid(&guid) != platform::S_OK) throw Win32Exception(8, L"uid.cpp");
  return platform::StringFromGUID2(guid);
}
