#include "console/commands/global_actions_command.h"

#include <string>

#include "base/exception.h"
#include "console/mainframe/mainframecontroller.h"
#include "engine/changes/settings_change.h"
#include "engine/config/settings.h"
#include "platform/shell/message_box.h"

namespace {

struct GlobalList {
  ActionList Ports::*member;
  const wchar_t* label;
  // Named in the message of a failure that is not one of the program's own.
  const wchar_t* command;
};

GlobalList ListOf(GlobalActions which) {
  if (which == GlobalActions::Before) {
    return {&Ports::before, L"Before Actions", L"ManagerFrame::OnMenuBeforeActionsClick"};
  }
  return {&Ports::after, L"After Actions", L"ManagerFrame::OnMenuAfterActionsClick"};
}

void Edit(wxWindow* owner, const GlobalList& list) {
  Settings settings;
  settings.Load();
  ActionList& edited = settings.ports.*(list.member);
  edited.SetLabel(list.label);
  EditContext context;
  context.lockName = true;
  if (!edited.Edit(owner, context)) return;
  // The file is read again right before the save, so what another console or the service saved
  // while the dialog was open is kept; only this list is replaced.
  ChangeSettings([&](Ports& ports) { ports.*(list.member) = edited; });
}

void ShowError(platform::HWND owner, const std::wstring& message) {
  platform::MessageBoxW(owner, message, L"Velloran", platform::MB_ICONERROR);
}

}  // namespace

void EditGlobalActionsCommand(MainFrameController& controller, GlobalActions which) {
  const GlobalList list = ListOf(which);
  try {
    Edit(controller.GetFrame(), list);
  } catch (const Exception& error) {
    ShowError(controller.GetHwnd(), error.GetMessage());
  } catch (...) {
    ShowError(controller.GetHwnd(), std::wstring(L"Unknown exception in ") + list.command);
  }
}
