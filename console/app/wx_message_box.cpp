#include "console/app/wx_message_box.h"

#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/window.h>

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

int ShowWxMessageBox(platform::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
  const long buttons = ButtonStyle(type);
  if (!wxIsMainThread()) {
    // Windows belong to the main thread; a box asked for elsewhere is answered like an
    // unattended one, so no worker ever blocks on the user or on the main thread.
    return (buttons & wxYES_NO) ? platform::IDNO : platform::IDOK;
  }
  wxMessageDialog dialog(static_cast<wxWindow*>(owner), text, caption,
                         buttons | DefaultButtonStyle(type, buttons) | IconStyle(type) | wxCENTRE);
  return ToMessageBoxResult(dialog.ShowModal());
}

}  // namespace

void InstallWxMessageBox() { platform::SetMessageBoxHook(&ShowWxMessageBox); }
