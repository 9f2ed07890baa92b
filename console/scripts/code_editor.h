#pragma once
// The text editor of a script: syntax colouring for VBScript (the lexer for JScript is the
// styled text control's ESCRIPT one), line numbers in the margin, a fixed-width font.
#include <wx/stc/stc.h>

class CodeEditor : public wxStyledTextCtrl {
 public:
  CodeEditor(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& position, const wxSize& size,
             long style);

  // "VBScript" (exactly) colours as VBScript, any other language as JScript; the whole text is
  // coloured again.
  void SetLanguage(const std::wstring& language);

 private:
  // The font of every style and the colours of the lexers' first nine styles.
  void SetStyles();
};
