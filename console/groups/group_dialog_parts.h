#pragma once
// What the dialogs of the grouping actions share: their creation, the name field, the box of
// child actions, the OK, Cancel and Help row, and where their editors open them.
#include <wx/dialog.h>

#include <functional>
#include <string>

class ActionsBox;
class wxSizer;
class wxStaticBox;
class wxTextCtrl;
class wxValidator;

namespace group_dialog {

// What every group editor opens its dialog with.
constexpr wxWindowID kDialogId = 10000;
constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
inline const wxSize kSize(400, 300);

constexpr wxWindowID kNameId = 10007;
constexpr wxWindowID kHelpButtonId = 10053;

// Creates the dialog with its controls, sized to fit them and no smaller, centred.
bool Create(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
            const wxSize& size, long style, const std::function<void()>& createControls);

struct NameField {
  wxStaticBox* box;
  wxTextCtrl* text;
};

// The "Name" box with its text control; the validator, when there is one, binds the text.
NameField AddNameField(wxDialog& dialog, wxSizer& top, const wxString& toolTip, const wxValidator* validator);

// A labelled box holding the box of the group's children: by default a row in which the child
// box is centred; a column (wxVERTICAL) lets the child box grow across it.
ActionsBox* AddActionsBox(wxDialog& dialog, wxSizer& top, const wxString& label, const wxString& boxWindowName,
                          int orientation = wxHORIZONTAL);

// OK and Cancel, handled by the dialog's standard handling, and Help at the dialog's topic.
void AddButtonRow(wxDialog& dialog, wxSizer& top, int helpContext);

// Tells why the dialog cannot be confirmed as it is, in a box over it; false, for its check.
bool Refuse(wxDialog& dialog, const std::wstring& problem);

// Closes the dialog as confirmed: ends it with wxID_OK when it is modal, else sets that as its
// return code and hides it.
void EndWithOk(wxDialog& dialog);

// Moves the dialog 25 pixels right of and below the window that holds the parent (the parent
// itself when it is a window of its own), so that a nested group opens beside its owner.
void MoveBesideOwner(wxDialog& dialog, wxWindow* parent);

}  // namespace group_dialog
