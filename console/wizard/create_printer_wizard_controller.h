#pragma once
// Owns the create-printer wizard for one printer command: presets it for an edit, runs it and
// hands out the answers. It also answers the wizard's Help button and tells the action editors
// which kind of driver will feed the printer.
#include <wx/event.h>

#include <string>

#include "console/wizard/create_printer_wizard.h"
#include "engine/actions/actions.h"

class wxWizardEvent;

class CreatePrinterWizardController : public wxEvtHandler {
 public:
  // Throws what building the driver list throws; no wizard is shown then.
  explicit CreatePrinterWizardController(wxWindow* parent);
  ~CreatePrinterWizardController() override;

  void SetActions(const Actions& actions);
  // The printer's present name: the name page shows it, and it passes the name check unchanged.
  void SetPrinterName(const std::wstring& name);
  // The printer's present driver. A driver that the driver list does not offer is added to the
  // choice, so that an edit keeps it unless the user chooses another.
  void SetDriverName(const std::wstring& name);
  void SetTitle(const std::wstring& title);

  // True when the user pressed Finish.
  bool RunWizard();

  std::wstring GetPrinterName() const;
  std::wstring GetDriverName() const;
  Actions& GetActions();

  CreatePrinterWizard& GetWizard() { return wizard; }

 private:
  void OnWizardHelp(wxWizardEvent& event);
  void OnWizardPageChanged(wxWizardEvent& event);

  CreatePrinterWizard wizard;

  wxDECLARE_EVENT_TABLE();
};
