/*
 * Sets up a styled text editor for scripts: line numbers in the first margin, VBScript lexing by
 * default, and a monospaced font with colours for a few of the lexer's styles.
 */
#include "console/scripts/code_editor.h"

#include <wx/colour.h>
#include <wx/font.h>

namespace {

// Default text, comment, number, keyword, string, preprocessor, operator, identifier and date
// literal, as the VBScript lexer numbers its styles.
wxColour StyleColour(int style) {
  // Following the numbering above, comments (1) are green, keywords (3) orange and strings (4)
  // blue; every other style is black.
  switch (style) {
    case 1:
      return wxColour(35, 124, 8);
    case 3:
      return wxColour(L"Orange");
    case 4:
      return wxColour(L"Blue");
    default:
      return wxColour(L"Black");
  }
}

constexpr int kColouredStyles = 9;

}  // namespace

CodeEditor::CodeEditor(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& position,
                       const wxSize& size, long style)
    : wxStyledTextCtrl(parent, id, position, size, style, name) {
  SetLexer(wxSTC_LEX_VBSCRIPT);
  SetTabWidth(4);
  SetMarginType(0, wxSTC_MARGIN_NUMBER);
  SetMarginWidth(0, 30);
  // Margin 1 gets no width, which hides it.
  SetMarginWidth(1, 0);
  SetStyles();
}

void CodeEditor::SetStyles() {
  StyleSetFont(wxSTC_STYLE_DEFAULT,
               wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, L"Courier New"));
  // StyleClearAll copies the default style to all styles, so it must come after the font is set
  // and before the colours, or it would wipe them.
  StyleClearAll();
  for (int style = 0; style < kColouredStyles; ++style) StyleSetForeground(style, StyleColour(style));
}

void CodeEditor::SetLanguage(const std::wstring& language) {
  // Any language name other than exactly "VBScript" gets the other lexer; the styles are then set
  // again and the whole text is recoloured with it.
  SetLexer(language == L"VBScript" ? wxSTC_LEX_VBSCRIPT : wxSTC_LEX_ESCRIPT);
  SetStyles();
  Colourise(0, GetLength() - 1);
}
