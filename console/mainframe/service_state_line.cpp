/*
 * Shows the service's state in pane 0 of the frame's status bar and, while a menu item or tool is
 * under the pointer, that item's help text instead. Every handler ends in Show, which writes the
 * pane only when its text differs, and each falls back to state_, the text last given to
 * ShowState. As a modal dialog hook it also puts state_ back whenever any modal dialog closes. The
 * frame is held by weak reference, so the handlers and the destructor leave it alone once it is
 * gone.
 */
#include "console/mainframe/service_state_line.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

// An id of none or of a separator has no item. The item is looked up first in the menu that sent
// the event, then in the whole menu bar; when neither has it the text is empty, which callers
// treat as no help.
wxString MenuItemHelp(wxFrame& frame, wxMenuEvent& event) {
  const int id = event.GetMenuId();
  if (id == wxID_NONE || id == wxID_SEPARATOR) return wxString();
  wxMenuItem* item = nullptr;
  if (wxMenu* menu = event.GetMenu()) item = menu->FindItem(id);
  if (!item && frame.GetMenuBar()) item = frame.GetMenuBar()->FindItem(id);
  return item ? item->GetHelp() : wxString();
}

}  // namespace

ServiceStateLine::ServiceStateLine(wxFrame* frame) : frame_(frame) {
  // Pane -1 stops the frame from writing help texts into the bar itself, so only this class writes
  // there.
  frame->SetStatusBarPane(-1);
  frame->Bind(wxEVT_MENU_HIGHLIGHT, &ServiceStateLine::OnMenuHighlight, this);
  frame->Bind(wxEVT_MENU_CLOSE, &ServiceStateLine::OnMenuClose, this);
  frame->Bind(wxEVT_TOOL_ENTER, &ServiceStateLine::OnToolEnter, this);
  // Only a toolbar the frame has at this point is bound; the destructor unbinds from whatever
  // toolbar the frame has then.
  if (wxToolBar* tools = frame->GetToolBar()) tools->Bind(wxEVT_LEAVE_WINDOW, &ServiceStateLine::OnToolbarLeave, this);
  // Registers this as a hook on every modal dialog, so Exit runs each time one closes.
  Register();
}

ServiceStateLine::~ServiceStateLine() {
  Unregister();
  wxFrame* frame = frame_.get();
  // When the frame is already gone the weak reference reads null and there is nothing to unbind.
  if (!frame) return;
  frame->Unbind(wxEVT_MENU_HIGHLIGHT, &ServiceStateLine::OnMenuHighlight, this);
  frame->Unbind(wxEVT_MENU_CLOSE, &ServiceStateLine::OnMenuClose, this);
  frame->Unbind(wxEVT_TOOL_ENTER, &ServiceStateLine::OnToolEnter, this);
  if (wxToolBar* tools = frame->GetToolBar())
    tools->Unbind(wxEVT_LEAVE_WINDOW, &ServiceStateLine::OnToolbarLeave, this);
}

void ServiceStateLine::ShowState(const wxString& state) {
  state_ = state;
  Show(state_);
}

// Returning wxID_NONE lets every dialog be shown as usual; the hook only acts when the dialog
// closes.
int ServiceStateLine::Enter(wxDialog*) { return wxID_NONE; }

void ServiceStateLine::Exit(wxDialog*) { Show(state_); }

void ServiceStateLine::OnMenuHighlight(wxMenuEvent& event) {
  const wxString help = frame_ ? MenuItemHelp(*frame_, event) : wxString();
  Show(help.empty() ? state_ : help);
}

void ServiceStateLine::OnMenuClose(wxMenuEvent& event) {
  Show(state_);
  // Skip lets other handlers of the menu's closing run as well.
  event.Skip();
}

void ServiceStateLine::OnToolEnter(wxCommandEvent& event) {
  const wxToolBar* tools = frame_ ? frame_->GetToolBar() : nullptr;
  // Crossings that the toolkit makes up when a grab ends may name a tool that the pointer left
  // while a dialog or a drop-down list held it.
  const bool pointerOnTools = tools && tools->GetScreenRect().Contains(wxGetMousePosition());
  const wxToolBarToolBase* tool =
      pointerOnTools && event.GetSelection() != wxID_ANY ? tools->FindById(event.GetSelection()) : nullptr;
  Show(tool && !tool->GetLongHelp().empty() ? tool->GetLongHelp() : state_);
}

void ServiceStateLine::OnToolbarLeave(wxMouseEvent& event) {
  Show(state_);
  event.Skip();
}

void ServiceStateLine::Show(const wxString& text) {
  wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
  // Skipped when the pane already shows the text, so repeated events with the same text leave the
  // bar untouched; a frame without a status bar shows nothing.
  if (bar && bar->GetStatusText(0) != text) bar->SetStatusText(text, 0);
}
