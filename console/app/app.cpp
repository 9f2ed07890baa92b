/*
 * Creates the console mutex with the application object, installs the console's message box, help
 * viewer, printer dialogs and action editors on start-up, then hands over to StartConsole with any
 * mutex failure. Exceptions that leave an event handler are logged and swallowed.
 */
#include "console/app/app.h"

#include "base/exception.h"
#include "base/log.h"
#include "base/mutex.h"
#include "console/accumulate/accumulate_editor.h"
#include "console/app/current_failure.h"
#include "console/app/help_viewer.h"
#include "console/app/startup.h"
#include "console/app/wx_message_box.h"
#include "console/delivery/delivery_editors.h"
#include "console/groups/group_editors.h"
#include "console/mail/send_mail_editor.h"
#include "console/printers/printer_dialogs.h"
#include "console/scripts/script_editor.h"
#include "console/small_actions/log_message_editor.h"
#include "platform/shell/shell.h"

App::App() {
  // The framework has not started yet, so a failure is kept and reported by OnInit.
  try {
    consoleMutex_ = std::make_unique<ConsoleMutex>();
  } catch (const Exception& e) {
    consoleMutexError_ = e.GetMessage();
  }
}

App::~App() = default;

bool App::OnInit() {
  InstallWxMessageBox();
  InstallHelpViewer();
  InstallPrinterDialogs();
  InstallGroupActionEditors();
  InstallAccumulateEditor();
  InstallLogMessageEditor();
  InstallDeliveryActionEditors();
  InstallSendMailEditor();
  InstallScriptEditor();
  // The administrator check is passed as a function, so StartConsole decides whether and when to
  // ask.
  return StartConsole([] { return platform::IsUserAnAdmin() != 0; }, consoleMutexError_);
}

bool App::OnExceptionInMainLoop() {
  const std::wstring message = CurrentFailureMessage(L"Unknown exception in the console's event loop");
  try {
    Log::Instance().Error(message, true, GetTopWindow());
  } catch (...) {
    // Reporting must not end the console either.
  }
  // Returning true keeps the event loop running after the failure.
  return true;
}
