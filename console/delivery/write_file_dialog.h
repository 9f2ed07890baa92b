#pragma once
// The layout in which a write-file action is edited: the destination path, with the field
// menu, and whether to append. The action's editor puts its own validator on the path.
#include <wx/dialog.h>

class wxTextCtrl;

class WriteFileDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(WriteFileDialog);

 public:
  static constexpr wxWindowID ID_PATH = 10001;
  static constexpr wxWindowID ID_APPEND = 10003;
  static constexpr wxWindowID ID_INSERT_FIELD = 10048;
  static constexpr wxWindowID ID_HELP_BUTTON = 10050;

  WriteFileDialog() = default;
  WriteFileDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
                  long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxTextCtrl* pathText = nullptr;
  bool append = false;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
