// The main window's side of the service link: the service's log lines, the status bar and the
// Service menu.
#include <memory>

#include <wx/menu.h>
#include <wx/utils.h>

#include "base/log.h"
#include "base/ntservice.h"
#include "base/servicemanager.h"
#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/servicelink/service_access.h"

namespace {

constexpr platform::DWORD kStateStopped = 1;
constexpr platform::DWORD kStateRunning = 4;

// Runs a Service menu command on the opened service. A failure only shows in the state that
// the status bar goes on showing; it never ends the console.
template <typename Command>
void WithService(Command command) {
  try {
    ServiceManager manager;
    NTService service(manager.OpenService(kRoutingServiceName, kServiceAllAccess));
    command(service);
  } catch (...) {
  }
}

}  // namespace

void MainFrameController::OnServiceLogLine(wxCommandEvent& event) {
  ManagerFrame* frame = LiveFrame();
  if (!frame) return;
  frame->GetLogView()->AddLine(event.GetString());
}

void MainFrameController::OnServiceStatus(wxCommandEvent& event) {
  ManagerFrame* frame = LiveFrame();
  if (!frame) return;
  stateLine_->ShowState(event.GetString());
  wxMenuBar* menus = frame->GetMenuBar();
  const auto state = static_cast<platform::DWORD>(event.GetInt());
  menus->Enable(console_ids::MenuStartService, state == kStateStopped);
  menus->Enable(console_ids::MenuStopService, state == kStateRunning);
}

void MainFrameController::OnMenuStartServiceClick(wxCommandEvent&) {
  WithService([](NTService& service) {
    if (!service.IsStopped()) return;
    Log::Instance().Message(L"Sending signal to start Velloran service.", false, nullptr);
    service.Start();
  });
}

void MainFrameController::OnMenuStopServiceClick(wxCommandEvent&) {
  WithService([](NTService& service) {
    Log::Instance().Message(L"Sending signal to stop Velloran service.", false, nullptr);
    if (!service.IsRunning()) return;
    const wxBusyCursor waiting;  // the stop waits for the service to report that it stopped
    service.Stop();
  });
}
