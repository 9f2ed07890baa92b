#include "console/app/box_titles.h"

#include <wx/msgdlg.h>
#include <wx/toplevel.h>

namespace {

constexpr const wchar_t* kConsoleName = L"Velloran";

bool ShowsNoTitle(const wxString& caption) { return caption.empty() || caption == wxMessageBoxCaptionStr; }

}  // namespace

int BoxTitles::Enter(wxDialog* dialog) {
  auto* box = dynamic_cast<wxMessageDialog*>(dialog);
  if (box == nullptr || !ShowsNoTitle(box->GetTitle())) return wxID_NONE;
  // A box asked for without an owner stands over the window that is active.
  wxWindow* over = box->GetParent() != nullptr ? box->GetParent() : wxGetActiveWindow();
  auto* window = dynamic_cast<wxTopLevelWindow*>(over != nullptr ? wxGetTopLevelParent(over) : nullptr);
  const wxString title = window != nullptr ? window->GetTitle() : wxString();
  box->SetTitle(ShowsNoTitle(title) ? wxString(kConsoleName) : title);
  return wxID_NONE;
}
