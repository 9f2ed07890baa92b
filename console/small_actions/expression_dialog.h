#pragma once
// The layout in which the condition of an action is edited: one free text, never checked here.
#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class ExpressionDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(ExpressionDialog);

 public:
  static constexpr wxWindowID ID_DIALOG = 10069;
  static constexpr wxWindowID ID_EXPRESSION = 10070;

  ExpressionDialog() = default;
  ExpressionDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                   const wxSize& size, long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxTextCtrl* expressionText = nullptr;
  // Moved to and from the text by its validator.
  std::wstring expression;

 private:
  void CreateControls();
};
