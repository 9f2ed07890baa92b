// The init step of the routing service: registers "Velloran", stopped, running the
// velloran-service program that came with this tool.
#include <unistd.h>

#include <string>

#include "base/exception.h"
#include "base/ntservice.h"
#include "base/smarthandle.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/services/service.h"
#include "platform/shell/module.h"
#include "tools/machine/init_step.h"
#include "tools/machine/verbs.h"

namespace {
constexpr wchar_t kSource[] = L"service_init.cpp";
}  // namespace

namespace machine_tool {

namespace {

constexpr const char* kServiceProgram = "velloran-service";

// The tool's own program as the platform names it, then as this system does: the service
// table runs programs by their system paths.
std::string ToolFolder() {
  std::wstring windowsPath;
  std::string tool;
  if (platform::GetModuleFileNameW(nullptr, windowsPath) == 0 || !platform::MapPath(windowsPath, tool))
    throw ToolError{"cannot find this tool's own program: " + LastErrorText()};
  return tool.substr(0, tool.rfind('/'));
}

// The service program lies beside the tool once installed; in a build tree it lies in the
// service folder next to the tools folder.
std::string FindServiceProgram() {
  const std::string folder = ToolFolder();
  for (const std::string& candidate :
       {folder + "/" + kServiceProgram, folder.substr(0, folder.rfind('/')) + "/service/" + kServiceProgram}) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw ToolError{std::string("cannot find the ") + kServiceProgram + " program beside " + folder};
}

// The command line of the program: a path with blanks is quoted; one with a quote cannot be.
std::wstring CommandLineOf(const std::string& program) {
  if (program.find('"') != std::string::npos) throw ToolError{"a program path cannot hold a quote: " + program};
  const std::wstring path = platform::Utf8ToWide(program);
  return program.find_first_of(" \t") == std::string::npos ? path : L"\"" + path + L"\"";
}

void RegisterRoutingService(const InitOptions&) {
  const std::wstring commandLine = CommandLineOf(FindServiceProgram());
  SmartHandle manager(platform::OpenSCManagerW(nullptr, nullptr, platform::SC_MANAGER_ALL_ACCESS));
  if (manager.IsInvalid()) throw Win32Exception(31, kSource);
  const platform::SC_HANDLE service =
      platform::CreateServiceW(manager.Get(), kRoutingServiceName, kRoutingServiceName, platform::SERVICE_ALL_ACCESS,
                               platform::SERVICE_WIN32_OWN_PROCESS, platform::SERVICE_DEMAND_START,
                               platform::SERVICE_ERROR_NORMAL, commandLine, L"LocalSystem", nullptr);
  if (service == nullptr) throw Win32Exception(37, kSource);
  platform::CloseServiceHandle(service);
}

const InitStep serviceStep(30, "routing service", RegisterRoutingService);

}  // namespace

}  // namespace machine_tool
