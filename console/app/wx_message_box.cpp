#include "console/app/wx_message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include "platform/shell/message_box.h"

namespace {

long ButtonStyle(unsigned type) {
  switch (type & 0xF) {
    case platform::MB_OKCANCEL:
      return wxOK | wxCANCEL;
    case platform::MB_YESNO:
      return wxYES_NO;
    case platform::MB_YESNOCANCEL:
      return wxYES_NO | wxCANCEL;
    default:
      return wxOK;
  }
}

// The button that Return presses: the first, unless the box names the second.
long DefaultButtonStyle(unsigned type, long buttons) {
  if ((type & platform::MB_DEFBUTTON2) == 0) return 0;
  return (buttons & wxYES_NO) ? wxNO_DEFAULT : (buttons & wxCANCEL) ? wxCANCEL_DEFAULT : 0;
}

long IconStyle(unsigned type) {
  switch (type & 0xF0) {
    case platform::MB_ICONERROR:
      return wxICON_ERROR;
    case platform::MB_ICONQUESTION:
      return wxICON_QUESTION;
    case platform::MB_ICONEXCLAMATION:
      return wxICON_WARNING;
    case platform::MB_ICONINFORMATION:
      return wxICON_INFORMATION;
    default:
      return 0;
  }
}

int ToMessageBoxResult(int dialogResult) {
  switch (dialogResult) {
    case wxID_YES:
      return platform::IDYES;
    case wxID_NO:
      return platform::IDNO;
    case wxID_CANCEL:
      return platform::IDCANCEL;
    default:
      return platform::IDOK;
  }
}

// Room for the caption and the window's buttons beside it, so that the title bar shows the whole
// caption ("Velloran Script Editor") above a short text.
constexpr int kTitleBarButtonsWidth = 120;

void WidenForCaption(wxMessageDialog& dialog, const wxString& caption) {
  auto* window = static_cast<GtkWidget*>(dialog.GetHandle());
  if (window == nullptr) return;
  const int wanted = dialog.GetTextExtent(caption).x + kTitleBarButtonsWidth;
  int least = 0;
  int natural = 0;
  gtk_widget_get_preferred_width(window, &least, &natural);
  if (natural < wanted) gtk_widget_set_size_request(window, wanted, -1);
}

int ShowWxMessageBox(platform::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
  const long buttons = ButtonStyle(type);
  if (!wxIsMainThread()) {
    // Windows belong to the main thread; a box asked for elsewhere is answered like an
    // unattended one, so no worker ever blocks on the user or on the main thread.
    return (buttons & wxYES_NO) ? platform::IDNO : platform::IDOK;
  }
  wxMessageDialog dialog(static_cast<wxWindow*>(owner), text, caption,
                         buttons | DefaultButtonStyle(type, buttons) | IconStyle(type) | wxCENTRE);
  // The toolkit makes the box as wide as its text and its window only once it is shown.
  // A box answered without being shown (a modal hook's answer) is gone by then.
  wxTheApp->CallAfter([box = wxWeakRef<wxMessageDialog>(&dialog), caption] {
    if (box) WidenForCaption(*box, caption);
  });
  return ToMessageBoxResult(dialog.ShowModal());
}

}  // namespace

void InstallWxMessageBox() { platform::SetMessageBoxHook(&ShowWxMessageBox); }
