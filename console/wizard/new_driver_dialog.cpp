/*
 * Provides the dialog that takes a printer driver's name and installs that driver, and registers
 * it as the add-driver dialog. OnOk checks the trimmed name and installs it, closing the dialog
 * only when the install succeeds, so any failure leaves the dialog open for another try. The
 * registered callback keeps its owner window disabled while the dialog exists.
 */
#include "console/wizard/new_driver_dialog.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/exception.h"
#include "base/name_blanks.h"
#include "engine/printing/drivers.h"

namespace {

// The owner stays disabled while the dialog runs, and has the focus again afterwards.
struct DisabledOwner {
  // A null window is allowed: then nothing is disabled, enabled or focused.
  explicit DisabledOwner(wxWindow* window) : window(window) {
    if (window) window->Disable();
  }
  ~DisabledOwner() {
    if (window) {
      window->Enable();
      window->SetFocus();
    }
  }
  DisabledOwner(const DisabledOwner&) = delete;
  DisabledOwner& operator=(const DisabledOwner&) = delete;

  wxWindow* window;
};

// Why the driver could not be installed, for the user: the spooler's code and source line say
// nothing to one who only typed a name that is taken.
std::wstring InstallFailure(const std::wstring& name, const Win32Exception& error) {
  // Only this one error code gets its own wording; every other code keeps the exception's message.
  if (error.GetErrorCode() == platform::ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
    return L"A printer driver named \"" + name + L"\" is already installed.";
  }
  return error.GetMessage();
}

}  // namespace

wxBEGIN_EVENT_TABLE(NewDriverDialog, wxDialog)
  EVT_BUTTON(wxID_OK, NewDriverDialog::OnOk)
wxEND_EVENT_TABLE()

NewDriverDialog::NewDriverDialog(wxWindow* parent)
    : wxDialog(parent, ID_DIALOG, L"Add Printer Driver", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_STATIC, L"Name of the printer driver:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  top->Add(new wxTextCtrl(this, ID_NAME, wxEmptyString, wxDefaultPosition, wxSize(300, -1)), 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  Centre(wxBOTH);
}

std::wstring NewDriverDialog::GetDriverName() const {
  // Blanks around the typed text are trimmed before the name is checked or installed.
  return TrimBlanks(static_cast<wxTextCtrl*>(FindWindow(ID_NAME))->GetValue().ToStdWstring());
}

void NewDriverDialog::OnOk(wxCommandEvent&) {
  const std::wstring name = GetDriverName();
  // Returning without EndModal keeps the dialog open so that the user can correct the name.
  if (name.empty()) {
    wxMessageBox(L"Please enter the name of the printer driver", L"Message", wxOK | wxCENTRE, nullptr);
    return;
  }
  try {
    InstallPrinterDriver(name);
  } catch (const Win32Exception& error) {
    wxMessageBox(InstallFailure(name, error), L"Message", wxOK | wxCENTRE, nullptr);
    return;
  } catch (const Exception& error) {
    wxMessageBox(error.GetMessage(), L"Message", wxOK | wxCENTRE, nullptr);
    return;
  }
  // Reached only after InstallPrinterDriver returned without throwing.
  EndModal(wxID_OK);
}

void InstallNewDriverDialog() {
  SetAddDriverDialog([](platform::HWND window) {
    // The platform handle is cast straight to a wxWindow. The guard is declared before the dialog,
    // so the dialog is destroyed first and the owner is enabled and focused after it.
    DisabledOwner owner(static_cast<wxWindow*>(window));
    NewDriverDialog dialog(owner.window);
    dialog.ShowModal();
  });
}
