// The init step of the machine's PAM service, through which accounts log on to run actions. A
// service file already at its place is kept: an administrator may have changed it.
#include "base/exception.h"
#include "platform/accounts/pam_service.h"
#include "tools/machine/init_step.h"

namespace {
constexpr wchar_t kSource[] = L"pam_init.cpp";
}  // namespace

namespace machine_tool {

namespace {

void MakeLogonService(const InitOptions&) {
  if (!platform::MakePamService()) throw Win32Exception(12, kSource);
}

const InitStep logonStep(6, "logon service", MakeLogonService);

}  // namespace

}  // namespace machine_tool
