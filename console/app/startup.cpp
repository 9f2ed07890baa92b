/*
 * Runs the console's start-up checks in order, refusing non-administrators first and then a failed
 * console mutex. Only after both does it build the main controller, the splash and the service
 * prompt. Failures during that build are logged and take the controller down, yet StartConsole
 * still returns true, so the event loop runs.
 */
#include "console/app/startup.h"

#include <memory>

#include "base/exception.h"
#include "base/log.h"
#include "base/ntservice.h"
#include "base/servicemanager.h"
#include "console/app/splash.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/servicelink/service_access.h"
#include "platform/clock.h"

#include <wx/app.h>

namespace {

constexpr int kStartPendingChecks = 100;
constexpr platform::DWORD kStartPendingPauseMs = 100;

void ReportStartupError(const std::wstring& message, MainFrameController* controller) {
  Log::Instance().Error(message, true, nullptr);
  if (controller && controller->GetFrame()) {
    controller->GetFrame()->Close();
  } else {
    delete controller;  // it never got a window that could take it down
  }
}

}  // namespace

bool StartConsole(const AdministratorTest& isAdministrator, const std::wstring& consoleMutexError) {
  if (!isAdministrator()) {
    platform::MessageBoxW(nullptr, L"You must have administrator privileges to use Velloran.", L"Velloran Error",
                          platform::MB_ICONERROR | platform::MB_OK);
    return false;
  }
  if (!consoleMutexError.empty()) {
    platform::MessageBoxW(nullptr, consoleMutexError, L"Velloran Error", platform::MB_ICONERROR | platform::MB_OK);
    return false;
  }
  MainFrameController* controller = nullptr;
  try {
    // The splash bitmap is made before the controller, so a failure in it leaves controller null
    // and nothing to delete.
    auto splash = std::make_shared<SplashBitmap>();
    controller = new MainFrameController;
    controller->Start();
    wxTheApp->SetTopWindow(controller->GetFrame());
    // No pointer is kept: the frame closes itself by its timer or by a click.
    new SplashScreen2(controller->GetFrame(), true, splash);
    PromptStartService(controller->GetHwnd());
  } catch (const Exception& e) {
    ReportStartupError(e.GetMessage(), controller);
  } catch (...) {
    ReportStartupError(L"Unknown exception in App::OnInit", controller);
  }
  return true;
}

void PromptStartService(platform::HWND owner) {
  ServiceManager manager;
  NTService service(manager.OpenService(kRoutingServiceName, kServiceAllAccess));
  // Polls at most 100 times, 100 ms apart, so a service stuck in start-pending holds up the
  // console for about 10 seconds.
  for (int check = 0; check < kStartPendingChecks && service.IsStartPending(); ++check) {
    platform::Sleep(kStartPendingPauseMs);
  }
  // A service that is still starting or is running gets no question; only a stopped one does.
  if (!service.IsStopped()) return;
  if (platform::MessageBoxW(owner, L"The Velloran service is not running, would you like to start it now?",
                            L"Velloran Error", platform::MB_YESNO) != platform::IDYES) {
    return;
  }
  service.Start();
  platform::MessageBoxW(owner, L"The Velloran service has been started.", L"Velloran", platform::MB_OK);
}
