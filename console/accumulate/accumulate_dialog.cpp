/*
 * Lays out the accumulate dialog: a "Triggers:" box of three rows, each a check box followed by
 * that trigger's value controls, then the shared actions box and button row. Every control gets a
 * validator bound to one of the dialog's public fields, so transfers to or from the window move
 * values between controls and fields. The created controls are stored in the dialog's pointer
 * members for the controller to read. Create hands CreateControls to group_dialog::Create as the
 * step that builds them.
 */
#include "console/accumulate/accumulate_dialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <initializer_list>

#include "console/actions/actions_box.h"
#include "console/controls/text_validators.h"
#include "console/groups/group_dialog_parts.h"

namespace {

constexpr int kHelpContext = 145;
// Every label is created with this one id.
constexpr wxWindowID kLabelId = 5105;
const int kRowFlags = wxALIGN_CENTER_VERTICAL | wxALL;

// One row of the triggers box: its check box, laid out with the controls that the caller adds.
wxBoxSizer* AddTriggerRow(wxStaticBox& box, wxSizer& boxSizer, wxWindowID id, const wxString& label, bool* enabled,
                          wxCheckBox*& check) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  boxSizer.Add(row, 0, wxGROW | wxALL, 5);
  // Like every control in the rows, the check box is a child of the static box. Its pointer
  // reaches the dialog's member through check, and it stays unchecked until a transfer to the
  // window shows the bound flag.
  check = new wxCheckBox(&box, id, label, wxDefaultPosition, wxDefaultSize, 0, wxGenericValidator(enabled));
  check->SetValue(false);
  row->Add(check, 0, kRowFlags, 5);
  return row;
}

wxTextCtrl* AddNumber(wxStaticBox& box, wxSizer& row, wxWindowID id, int width, int* bound) {
  // The generic validator converts between the control's text and the bound int.
  auto* text =
      new wxTextCtrl(&box, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1), 0, wxGenericValidator(bound));
  row.Add(text, 0, kRowFlags, 5);
  return text;
}

wxChoice* AddChoice(wxStaticBox& box, wxSizer& row, wxWindowID id, std::initializer_list<const wchar_t*> items,
                    int* bound) {
  wxArrayString texts;
  for (const wchar_t* item : items) texts.Add(item);
  // The bound value is the choice's selection index, so the order of items fixes what each number
  // means.
  auto* choice = new wxChoice(&box, id, wxDefaultPosition, wxDefaultSize, texts, 0, wxGenericValidator(bound));
  row.Add(choice, 0, kRowFlags, 5);
  return choice;
}

void AddLabel(wxStaticBox& box, wxSizer& row, const wxString& text) {
  row.Add(new wxStaticText(&box, kLabelId, text), 0, kRowFlags, 5);
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(AccumulateDialog, wxDialog);

bool AccumulateDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                              const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void AccumulateDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);

  auto* box = new wxStaticBox(this, wxID_ANY, L"Triggers:");
  auto* triggers = new wxStaticBoxSizer(box, wxVERTICAL);
  top->Add(triggers, 0, wxGROW | wxALL, 5);

  wxSizer* row = AddTriggerRow(*box, *triggers, ID_TIMEOUT_CHECK, L"Timeout of", &timeoutTriggerEnabled, timeoutCheck);
  timeoutText = AddNumber(*box, *row, ID_TIMEOUT_TEXT, 70, &timeoutSeconds);
  AddLabel(*box, *row, L"seconds");

  row = AddTriggerRow(*box, *triggers, ID_SIZE_CHECK, L"File size of", &fileSizeTriggerEnabled, sizeCheck);
  sizeText = AddNumber(*box, *row, ID_SIZE_TEXT, 50, &fileSize);
  // Index 0 "Pages" and index 1 "MB" match the 0 and 1 of fileSizeUnit.
  unitChoice = AddChoice(*box, *row, ID_UNIT_CHOICE, {L"Pages", L"MB"}, &fileSizeUnit);

  row = AddTriggerRow(*box, *triggers, ID_SEARCH_CHECK, L"Trigger text", &searchTriggerEnabled, searchCheck);
  searchText = new wxTextCtrl(box, ID_SEARCH_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              TextValidator(&searchTriggerText));
  // Proportion 1, unlike the other controls, lets the search text take the row's spare width.
  row->Add(searchText, 1, kRowFlags, 5);
  AddLabel(*box, *row, L"in");
  searchTypeChoice = AddChoice(*box, *row, ID_SEARCH_TYPE_CHOICE, {L"Document Name", L"Document Content"}, &searchType);

  actionsBox = group_dialog::AddActionsBox(*this, *top, L"Actions:", wxStaticBoxNameStr, wxVERTICAL);
  group_dialog::AddButtonRow(*this, *top, kHelpContext);
}
