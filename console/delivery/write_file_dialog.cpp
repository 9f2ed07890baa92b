/*
 * Builds the write-file dialog: a "Path" box with the path control and an insert-field button on
 * one row, the append check box below, then the dialog buttons with the help id and context. The
 * path control gets no validator here, so its text only moves once an editor attaches one; append
 * is bound to its member.
 */
#include "console/delivery/write_file_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "console/controls/dialog_buttons.h"
#include "console/controls/insert_field_button.h"
#include "console/groups/group_dialog_parts.h"

namespace {
constexpr int kHelpContext = 80;
constexpr int kPathWidth = 300;
}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(WriteFileDialog, wxDialog);

wxBEGIN_EVENT_TABLE(WriteFileDialog, wxDialog)
wxEND_EVENT_TABLE()

WriteFileDialog::WriteFileDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                 const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool WriteFileDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                             const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void WriteFileDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBox(this, wxID_ANY, L"Path");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  top->Add(boxSizer, 1, wxGROW | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  boxSizer->Add(row, 0, wxGROW | wxALL, 0);
  // Created before the insert button, which must find it already present.
  pathText = new wxTextCtrl(box, ID_PATH, wxEmptyString, wxDefaultPosition, wxSize(kPathWidth, -1));
  row->Add(pathText, 1, wxALL, 5);
  // Under the same box, since the button looks up ID_PATH among box's descendants only once, when
  // it is constructed.
  row->Add(new InsertFieldButton(box, ID_INSERT_FIELD, ID_PATH), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // Bound to append: set the member before ShowModal and read it after OK.
  auto* appendBox = new wxCheckBox(box, ID_APPEND, L"Append File", wxDefaultPosition, wxDefaultSize, wxCHK_2STATE,
                                   wxGenericValidator(&append));
  boxSizer->Add(appendBox, 0, wxALL, 5);
  AddDialogButtons(*this, *top, ID_HELP_BUTTON, kHelpContext, true);
}
