// The init step of the machine key, with which the configuration protects its passwords. A key
// already at its place is kept, so what was protected with it stays readable.
#include <string>

#include "base/exception.h"
#include "platform/crypto/machine_key.h"
#include "tools/machine/init_step.h"

namespace {
constexpr wchar_t kSource[] = L"key_init.cpp";
}  // namespace

namespace machine_tool {

namespace {

void MakeKey(const InitOptions&) {
  if (!platform::MakeMachineKey()) throw Win32Exception(14, kSource);
}

const InitStep keyStep(5, "machine key", MakeKey);

}  // namespace

}  // namespace machine_tool
