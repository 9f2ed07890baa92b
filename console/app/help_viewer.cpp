#include "console/app/help_viewer.h"

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/helpdata.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>

#include <gtk/gtk.h>

#include <algorithm>

#include "console/app/job_properties_page.h"
#include "console/app/pictures.h"
#include "platform/files/path_map.h"
#include "platform/shell/html_help.h"

namespace {

const wxString kHelpWindowName = "helpWindow";
const wxSize kHelpWindowSize(640, 560);
// Narrower, a help page would be hard to read; beside a very wide dialog it then overlaps.
constexpr int kHelpMinimumWidth = 320;

// The page of a topic in the book, or empty when the book has no such topic.
wxString FindTopicPage(const wxString& bookPath, int topicId) {
  if (!wxFileName::FileExists(bookPath)) return wxString();
  wxLogNull quiet;  // a broken book is reported as a missing topic, not as a log window
  wxHtmlHelpData book;
  if (!book.AddBook(bookPath)) return wxString();
  return book.FindPageById(topicId);
}

// The window that a dialog belongs to: the main window for the console's dialogs.
wxWindow* OutermostWindow(wxWindow* owner) {
  wxWindow* window = owner ? wxGetTopLevelParent(owner) : nullptr;
  while (window && window->GetParent()) window = wxGetTopLevelParent(window->GetParent());
  return window;
}

// A modal dialog takes all input of the windows of its group; a help window of a group of its
// own stays usable beside the dialog that asked for it.
void LeaveModalGrab(wxFrame* frame) {
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, GTK_WINDOW(frame->GetHandle()));
  g_object_unref(group);
}

// Beside the window asked from, on the side with more room, narrowed to that room when the
// screen is tight, so that it covers none of that window's buttons.
void PlaceBeside(wxFrame* frame, wxWindow* owner) {
  const int display = wxDisplay::GetFromWindow(owner);
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxRect beside = owner->GetScreenRect();
  const int roomRight = screen.GetRight() - beside.GetRight();
  const int roomLeft = beside.x - screen.x;
  const int width = std::max(kHelpMinimumWidth, std::min(kHelpWindowSize.x, std::max(roomRight, roomLeft)));
  const int x = roomRight >= roomLeft ? std::min(beside.GetRight() + 1, screen.GetRight() + 1 - width)
                                      : std::max(screen.x, beside.x - width);
  const int height = std::min(kHelpWindowSize.y, screen.height);
  const int y = std::max(screen.y, std::min(beside.y, screen.GetBottom() + 1 - height));
  frame->SetSize(x, y, width, height);
}

wxFrame* FindOrCreateHelpWindow(wxWindow* owner) {
  wxWindow* outermost = OutermostWindow(owner);
  if (outermost) {
    if (auto* existing = dynamic_cast<wxFrame*>(wxWindow::FindWindowByName(kHelpWindowName, outermost))) {
      return existing;
    }
  }
  // A child of the main window, so that it outlives the dialog it was asked from, goes away
  // with the console and never keeps it running after its main window has closed.
  auto* frame = new wxFrame(outermost, wxID_ANY, "Velloran Help", wxDefaultPosition, kHelpWindowSize,
                            wxDEFAULT_FRAME_STYLE, kHelpWindowName);
  frame->SetIcon(pictures::Product());
  new wxHtmlWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "helpPage");
  LeaveModalGrab(frame);
  // While a modal dialog runs, the toolkit ignores the close box (and Alt+F4) of every top-level
  // window that does not count as a dialog. Set after creation, the flag changes only that, not
  // how the window manager decorates the window.
  frame->SetExtraStyle(frame->GetExtraStyle() | wxTOPLEVEL_EX_DIALOG);
  return frame;
}

}  // namespace

wxString HelpBookFor(const wxString& helpFilePosixPath) {
  wxFileName file(helpFilePosixPath);
  file.AppendDir("help");
  file.SetExt("hhp");
  return file.GetFullPath();
}

wxWindow* ShowHelpTopic(wxWindow* owner, const wxString& bookPath, int topicId) {
  const wxString page = FindTopicPage(bookPath, topicId);
  if (page.empty()) return nullptr;
  wxFrame* frame = FindOrCreateHelpWindow(owner);
  auto* html = dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("helpPage", frame));
  html->LoadPage(page);
  // Asked from a dialog, or first shown: beside the window asked from.
  wxWindow* asking = owner ? wxGetTopLevelParent(owner) : nullptr;
  if (asking && (asking != frame->GetParent() || !frame->IsShown())) PlaceBeside(frame, asking);
  // A modal dialog disabled the console's other windows when it opened, this one among them.
  frame->Enable();
  frame->Show();
  frame->Raise();
  return frame;
}

void InstallHelpViewer() {
  InstallJobPropertiesPage();
  platform::SetHtmlHelpHook(
      [](platform::HWND owner, const std::wstring& file, unsigned command, std::uintptr_t data) -> platform::HWND {
        std::string helpFile;
        if (command != platform::HH_HELP_CONTEXT || !platform::MapPath(file, helpFile)) return nullptr;
        return ShowHelpTopic(static_cast<wxWindow*>(owner), HelpBookFor(wxString::FromUTF8(helpFile)),
                             static_cast<int>(data));
      });
}
