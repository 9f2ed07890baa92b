// A service program whose behaviour the tests choose: velloran-fake-service MODE PIDFILE.
//   stops          reports running, and stops on the stop control
//   ignores-stop   reports running, and never acts on the stop control
//   stays-starting never reports more than start pending
//   returns-early  reports running, then its main function returns without reporting a stop
//   lingers        stops on the stop control, and its process goes on until it is killed
// It writes its pid to PIDFILE first, so a test can end it.
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/services/service.h"

namespace {

std::string mode;
std::mutex lock;
std::condition_variable stopRequested;
bool stopping = false;

platform::DWORD OnControl(platform::DWORD control, platform::DWORD, void*, void*) {
  if (control == platform::SERVICE_CONTROL_STOP && mode != "ignores-stop") {
    std::lock_guard guard(lock);
    stopping = true;
    stopRequested.notify_all();
  }
  return 0;
}

void Report(platform::SERVICE_STATUS_HANDLE handle, platform::DWORD state) {
  platform::SERVICE_STATUS status;
  status.dwCurrentState = state;
  status.dwControlsAccepted = state == platform::SERVICE_RUNNING ? platform::SERVICE_ACCEPT_STOP : 0;
  platform::SetServiceStatus(handle, &status);
}

void FakeMain(platform::DWORD, wchar_t** argv) {
  const platform::SERVICE_STATUS_HANDLE handle = platform::RegisterServiceCtrlHandlerExW(argv[0], OnControl, nullptr);
  if (mode != "stays-starting") Report(handle, platform::SERVICE_RUNNING);
  if (mode == "returns-early") return;
  std::unique_lock guard(lock);
  stopRequested.wait(guard, [] { return stopping; });
  Report(handle, platform::SERVICE_STOPPED);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  mode = argv[1];
  std::ofstream(argv[2]) << getpid() << '\n';
  const platform::SERVICE_TABLE_ENTRYW table[] = {{L"Fake", FakeMain}, {nullptr, nullptr}};
  if (!platform::StartServiceCtrlDispatcherW(table)) return 1;
  if (mode == "lingers") pause();
  return 0;
}
