/*
 * Builds the run-program dialog in a single "Program Details" box: a program row with a browse
 * button, a parameters row with the insert-field button, a timeout field and two output check
 * boxes, then the dialog buttons with the help id and context. Validators bind programText,
 * parametersText and timeout; the check boxes get none here.
 */
#include "console/delivery/run_program_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "console/controls/browse_button.h"
#include "console/controls/dialog_buttons.h"
#include "console/controls/insert_field_button.h"
#include "console/groups/group_dialog_parts.h"

namespace {
constexpr int kHelpContext = 85;
constexpr int kProgramWidth = 300;
// Programs here are this machine's own, which carry no extension.
const wchar_t* const kProgramFiles = L"Program Files (*)|*";
}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(RunProgramDialog, wxDialog);

wxBEGIN_EVENT_TABLE(RunProgramDialog, wxDialog)
wxEND_EVENT_TABLE()

RunProgramDialog::RunProgramDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                   const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool RunProgramDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                              const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void RunProgramDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBox(this, wxID_ANY, L"Program Details");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  top->Add(boxSizer, 0, wxGROW | wxALL, 5);
  // Every label gets the same ID_LABEL.
  const auto addLabel = [&](const wchar_t* text) {
    boxSizer->Add(new wxStaticText(box, ID_LABEL, text), 0, wxLEFT | wxRIGHT | wxTOP, 5);
  };

  addLabel(L"Program:");
  auto* programRow = new wxBoxSizer(wxHORIZONTAL);
  boxSizer->Add(programRow, 1, wxGROW | wxALL, 0);
  // The fixed width sets the row's starting width; the height stays the default.
  programCtrl = new wxTextCtrl(box, ID_PROGRAM, wxEmptyString, wxDefaultPosition, wxSize(kProgramWidth, -1), 0,
                               wxTextValidator(wxFILTER_NONE, &programText));
  programRow->Add(programCtrl, 1, wxALL, 5);
  // The browse button is given the program control's id and the file filter.
  programRow->Add(new BrowseButton(box, ID_BROWSE, ID_PROGRAM, kProgramFiles), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

  addLabel(L"Parameters:");
  auto* parametersRow = new wxBoxSizer(wxHORIZONTAL);
  boxSizer->Add(parametersRow, 1, wxGROW | wxALL, 0);
  parametersRow->Add(new wxTextCtrl(box, ID_PARAMETERS, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                    wxTextValidator(wxFILTER_NONE, &parametersText)),
                     1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The insert button finds its target under box when it is built, so it has to come after the
  // parameters control, which has the same parent.
  parametersRow->Add(new InsertFieldButton(box, ID_INSERT_FIELD, ID_PARAMETERS), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

  addLabel(L"Timeout (seconds):");
  // wxGenericValidator on an int shows the timeout when the dialog opens and converts the typed
  // text back to a number on OK.
  boxSizer->Add(
      new wxTextCtrl(box, ID_TIMEOUT, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxGenericValidator(&timeout)),
      1, wxGROW | wxALL, 5);
  stdoutBox = new wxCheckBox(box, ID_STDOUT, L"Pipe STDOUT to log");
  boxSizer->Add(stdoutBox, 0, wxALL, 5);
  stderrBox = new wxCheckBox(box, ID_STDERR, L"Pipe STDERR to log");
  boxSizer->Add(stderrBox, 0, wxALL, 5);
  AddDialogButtons(*this, *top, ID_HELP_BUTTON, kHelpContext, true);
}
