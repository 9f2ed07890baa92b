/*
 * Refuses a UNC path or printer name when the routing service's configuration says it runs as
 * LocalSystem. Any other text, and any failure to ask the service, is accepted.
 */
#include "console/controls/service_reach_validators.h"

#include "base/ntservice.h"
#include "base/servicemanager.h"
#include "platform/shell/message_box.h"

namespace {

// Starts-with test: rfind from position 0 can only match at the start, as in "\\server\share".
bool IsNetworkName(const std::wstring& text) { return text.rfind(L"\\\\", 0) == 0; }

// A service that cannot be asked (not installed, say) gives no reason to refuse.
bool ServiceRunsAsLocalSystem() {
  try {
    ServiceManager manager;
    NTService service(manager.OpenService(kRoutingServiceName, platform::SERVICE_QUERY_CONFIG));
    return service.RunsAsLocalSystem();
  } catch (...) {
    return false;
  }
}

// Shows the refusal and always gives false, so Validate can return its result directly.
bool RefuseForLocalSystem(const wchar_t* text) {
  platform::MessageBoxW(nullptr, text, L"Velloran", platform::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace

bool FilePathValidator::Validate(wxWindow*) {
  // Cheapest tests first: a null Entry() or a name that is not UNC is accepted without asking the
  // service manager.
  if (Entry() == nullptr || !IsNetworkName(ControlValue()) || !ServiceRunsAsLocalSystem()) return true;
  return RefuseForLocalSystem(
      L"You have entered a UNC path to a network share but the Velloran service is running under the LocalSystem "
      L"account which only has local access rights.\n\nIn order to write to a network path you should use the Run "
      L"As action.");
}

bool LocalPrinterValidator::Validate(wxWindow*) {
  if (Entry() == nullptr || !IsNetworkName(ControlValue()) || !ServiceRunsAsLocalSystem()) return true;
  return RefuseForLocalSystem(
      L"You have entered a UNC path to a network printer but the Velloran service is running under the LocalSystem "
      L"account which only has local access rights.\n\nIn order to print to a printer on another server you should "
      L"use the Run As action.");
}
