#pragma once
// The layout that the action group and the failover group share: a "Name" box with one text
// field, the box of the group's children, and the OK, Cancel and Help row. What tells the two
// apart is data, their Shape: the field's tool tip, the string a validator binds the field to
// (none for a failover group, whose editor moves the text itself) and the help topic.
#include <wx/dialog.h>

#include <string>

class ActionsBox;
class wxStaticBox;
class wxTextCtrl;

class NamedGroupDialog : public wxDialog {
 public:
  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxStaticBox* nameBox = nullptr;
  wxTextCtrl* nameText = nullptr;
  ActionsBox* actionsBox = nullptr;

 protected:
  struct Shape {
    const wchar_t* nameToolTip;
    std::wstring* boundName;  // null: the field has no validator
    int helpContext;
  };

  explicit NamedGroupDialog(const Shape& shape) : shape_(shape) {}

  // Refuses, with a box, a name of blanks alone (no list would show it) and a group without
  // actions (a job given to it would end with nothing done); true when it has both.
  bool HasNameAndActions(const wchar_t* noActionsProblem);

 private:
  void CreateControls();

  Shape shape_;
};
