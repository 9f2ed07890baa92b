#include "console/app/box_titles.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

namespace {

constexpr const wchar_t* kConsoleName = L"Velloran";

bool ShowsNoTitle(const wxString& caption) { return caption.empty() || caption == wxMessageBoxCaptionStr; }

// Room for the window's icon and buttons beside the title.
constexpr int kTitleBarButtonsWidth = 120;

void WidenForTitle(wxMessageDialog& box) {
  auto* window = static_cast<GtkWidget*>(box.GetHandle());
  if (window == nullptr) return;
  const int wanted = box.GetTextExtent(box.GetTitle()).x + kTitleBarButtonsWidth;
  int least = 0;
  int natural = 0;
  gtk_widget_get_preferred_width(window, &least, &natural);
  if (natural < wanted) gtk_widget_set_size_request(window, wanted, -1);
}

// The title the box shows: its caption, else the title of the window it stands over, else the
// console's name.
wxString TitleFor(const wxMessageDialog& box) {
  if (!ShowsNoTitle(box.GetTitle())) return box.GetTitle();
  // A box asked for without an owner stands over the window that is active.
  wxWindow* over = box.GetParent() != nullptr ? box.GetParent() : wxGetActiveWindow();
  auto* window = dynamic_cast<wxTopLevelWindow*>(over != nullptr ? wxGetTopLevelParent(over) : nullptr);
  const wxString title = window != nullptr ? window->GetTitle() : wxString();
  return ShowsNoTitle(title) ? wxString(kConsoleName) : title;
}

}  // namespace

int BoxTitles::Enter(wxDialog* dialog) {
  auto* box = dynamic_cast<wxMessageDialog*>(dialog);
  if (box == nullptr) return wxID_NONE;
  box->SetTitle(TitleFor(*box));
  // The toolkit makes the box as wide as its text and its window only once it is shown. A box
  // answered without being shown (a modal hook's answer) is gone by then.
  wxTheApp->CallAfter([shown = wxWeakRef<wxMessageDialog>(box)] {
    if (shown) WidenForTitle(*shown);
  });
  return wxID_NONE;
}
