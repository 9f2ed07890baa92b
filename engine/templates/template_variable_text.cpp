/*
 * Copies one template variable verbatim, so that a caller splitting the surrounding text keeps it
 * whole.
 */
#include "engine/templates/template_variable_text.h"

bool CopyTemplateVariable(const std::wstring& text, std::size_t& position, std::wstring& out) {
  if (text[position] != L'?') return false;
  out += text[position++];
  bool inFilters = false;
  while (position < text.size()) {
    const wchar_t c = text[position++];
    out += c;
    if (c == L'?') break;
    if (c == L'|') inFilters = true;
    // Quotes hide text only after a '|': "?DN|replace '?' 'x'?" stays one variable.
    if (inFilters && (c == L'\'' || c == L'"')) {
      const std::size_t close = text.find(c, position);
      const std::size_t end = close == std::wstring::npos ? text.size() : close + 1;
      out.append(text, position, end - position);
      position = end;
    }
  }
  return true;
}
