/*
 * Drives the create-printer wizard from outside. The constructor creates the wizard and pushes
 * this controller as its event handler. The setters fill the pages before RunWizard, and the
 * getters read the answers afterwards. During the run, a driver-page controller is pushed on the
 * driver page. A forward move onto the actions page passes the printer name and the driver's kind
 * to the action editors.
 */
#include "console/wizard/create_printer_wizard_controller.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <exception>

#include "base/exception.h"
#include "base/help.h"
#include "base/log.h"
#include "console/actions/actions_box.h"
#include "console/wizard/driver_page_controller.h"
#include "console/wizard/drivers_combo_box.h"
#include "console/wizard/printer_name_validator.h"
#include "console/wizard/wizard_pages.h"
#include "engine/printing/driverinformation.h"

namespace {
// Messages name CreatePrinterWizardController.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"CreatePrinterWizardController.cpp";

constexpr unsigned kHelpTopic = 15;
const wxSize kPageArea(600, 400);

// Keeps the driver page's controller pushed for the run, also when the run throws.
class PushedHandler {
 public:
  // Pushing lets the handler see the window's events first. Popping with false leaves the handler
  // undeleted, because here it is a stack object.
  PushedHandler(wxWindow* window, wxEvtHandler* handler) : window_(window) { window_->PushEventHandler(handler); }
  ~PushedHandler() { window_->PopEventHandler(false); }
  PushedHandler(const PushedHandler&) = delete;
  PushedHandler& operator=(const PushedHandler&) = delete;

 private:
  wxWindow* window_;
};

}  // namespace

wxBEGIN_EVENT_TABLE(CreatePrinterWizardController, wxEvtHandler)
  EVT_WIZARD_HELP(CreatePrinterWizard::ID_WIZARD, CreatePrinterWizardController::OnWizardHelp)
  EVT_WIZARD_PAGE_CHANGED(CreatePrinterWizard::ID_WIZARD, CreatePrinterWizardController::OnWizardPageChanged)
wxEND_EVENT_TABLE()

CreatePrinterWizardController::CreatePrinterWizardController(wxWindow* parent) {
  // The page area is made at least 600 by 400. Pushing this controller lets it receive the help
  // and page-changed events in the table above.
  wizard.Create(parent, CreatePrinterWizard::ID_WIZARD, wxDefaultPosition);
  wizard.SetPageSize(kPageArea);
  wizard.PushEventHandler(this);
}

// Popping with false keeps the wizard from deleting this controller, which it does not own.
CreatePrinterWizardController::~CreatePrinterWizardController() { wizard.PopEventHandler(false); }

void CreatePrinterWizardController::SetActions(const Actions& actions) {
  wizard.actionsPage->actions->SetActions(actions);
}

void CreatePrinterWizardController::SetPrinterName(const std::wstring& name) {
  wizard.namePage->printerName = name;
  // The name text's validator is given the original name. A missing text, or a validator of
  // another type, throws.
  auto* text = wizard.namePage->FindWindow(WizardPage::ID_NAME);
  auto* validator = text ? dynamic_cast<PrinterNameValidator*>(text->GetValidator()) : nullptr;
  if (validator == nullptr) throw Exception(L"Unable to get PrinterNameValidator", 63, kSource);
  validator->SetOriginalName(name);
}

void CreatePrinterWizardController::SetDriverName(const std::wstring& name) {
  wizard.driverPage->driverName = name;
  DriversComboBox* drivers = wizard.driverPage->drivers;
  // A driver that the combo box does not list is appended and then selected, so the wizard shows
  // the name it was given. An empty name selects nothing.
  if (!name.empty() && !drivers->SelectDriver(name)) {
    drivers->Append(name);
    drivers->SelectDriver(name);
  }
}

void CreatePrinterWizardController::SetTitle(const std::wstring& title) { wizard.SetTitle(title); }

bool CreatePrinterWizardController::RunWizard() {
  WizardPage1* driverPage = wizard.driverPage;
  // The driver page controller lives only in this stack frame. PushedHandler pops it before the
  // controller is destroyed, even when Run throws.
  DriverPageController driverPageController(driverPage, driverPage->drivers);
  PushedHandler pushed(driverPage, &driverPageController);
  return wizard.Run();
}

std::wstring CreatePrinterWizardController::GetPrinterName() const { return wizard.namePage->printerName; }

std::wstring CreatePrinterWizardController::GetDriverName() const {
  return wizard.driverPage->drivers->GetStringSelection().ToStdWstring();
}

Actions& CreatePrinterWizardController::GetActions() { return wizard.actionsPage->actions->GetActions(); }

void CreatePrinterWizardController::OnWizardHelp(wxWizardEvent&) {
  try {
    Help().Show(&wizard, kHelpTopic);
  } catch (...) {
    wxMessageBox(L"Problem launching help file", L"Message", wxOK | wxCENTRE, nullptr);
  }
}

void CreatePrinterWizardController::OnWizardPageChanged(wxWizardEvent& event) {
  // Only a forward move onto the actions page updates the context. Going back, or changing to
  // another page, leaves the context as it is.
  if (!event.GetDirection() || event.GetPage() != wizard.actionsPage) return;
  const std::wstring driver = wizard.driverPage->drivers->GetValue().ToStdWstring();
  EditContext& context = wizard.actionsPage->actions->GetEditContext();
  context.printerName = GetPrinterName();
  // The action editors pick defaults by the kind of driver. When the driver list file cannot
  // answer, they are told of no kind, and the wizard goes on.
  context.isTextDriver = context.isXpsDriver = context.isPdfDriver = false;
  std::wstring problem;
  try {
    // The three answers are read into locals before any flag is set, so an exception partway
    // through leaves all three flags false.
    const DriverInformation drivers;
    const bool isText = drivers.IsText(driver);
    const bool isXps = drivers.IsXPS(driver);
    const bool isPdf = drivers.IsPDF(driver);
    context.isTextDriver = isText;
    context.isXpsDriver = isXps;
    context.isPdfDriver = isPdf;
    return;
  } catch (const Exception& error) {
    problem = error.GetMessage();
  } catch (const std::exception& error) {
    problem = wxString(error.what()).ToStdWstring();
  }
  // This is reached only when DriverInformation threw. The problem is logged, and the actions page
  // still shows.
  Log::Instance().Error(problem, false, nullptr);
}
