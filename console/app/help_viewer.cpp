#include "console/app/help_viewer.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/helpdata.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>

#include "console/app/pictures.h"
#include "platform/files/path_map.h"
#include "platform/shell/html_help.h"

namespace {

const wxString kHelpWindowName = "helpWindow";
const wxSize kHelpWindowSize(640, 560);

// The page of a topic in the book, or empty when the book has no such topic.
wxString FindTopicPage(const wxString& bookPath, int topicId) {
  if (!wxFileName::FileExists(bookPath)) return wxString();
  wxLogNull quiet;  // a broken book is reported as a missing topic, not as a log window
  wxHtmlHelpData book;
  if (!book.AddBook(bookPath)) return wxString();
  return book.FindPageById(topicId);
}

wxFrame* FindOrCreateHelpWindow(wxWindow* owner) {
  wxWindow* topLevel = owner ? wxGetTopLevelParent(owner) : nullptr;
  if (topLevel) {
    if (auto* existing = dynamic_cast<wxFrame*>(wxWindow::FindWindowByName(kHelpWindowName, topLevel))) {
      return existing;
    }
  }
  // A child of the owner's window, so that it goes away with it and never keeps the console
  // running after its main window has closed.
  auto* frame = new wxFrame(topLevel, wxID_ANY, "Velloran Help", wxDefaultPosition, kHelpWindowSize,
                            wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, kHelpWindowName);
  frame->SetIcon(pictures::Product());
  new wxHtmlWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "helpPage");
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
  frame->Show();
  frame->Raise();
  return frame;
}

void InstallHelpViewer() {
  platform::SetHtmlHelpHook(
      [](platform::HWND owner, const std::wstring& file, unsigned command, std::uintptr_t data) -> platform::HWND {
        std::string helpFile;
        if (command != platform::HH_HELP_CONTEXT || !platform::MapPath(file, helpFile)) return nullptr;
        return ShowHelpTopic(static_cast<wxWindow*>(owner), HelpBookFor(wxString::FromUTF8(helpFile)),
                             static_cast<int>(data));
      });
}
