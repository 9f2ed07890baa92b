#include "console/logview/log_line_format.h"

#include <wx/regex.h>

namespace {

const wxString kErrorMarker = "[Error]";
const wxString kFileScheme = "file://";

// An entry line of the log: date, time, the build text (possibly empty), then the entry text.
// Only the file-writing entries of the program name a file behind "file://".
const wxRegEx& FileEntryPattern() {
  static const wxRegEx pattern("^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2} [^ ]* ?(Writing|Appending) to file://.",
                               wxRE_ADVANCED);
  return pattern;
}

}  // namespace

wxString EscapeHtml(const wxString& text) {
  wxString escaped;
  escaped.reserve(text.size());
  for (const auto ch : text) {
    switch (static_cast<wxChar>(ch)) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += ch;
    }
  }
  return escaped;
}

LogViewLine FormatLogLine(const wxString& text) {
  LogViewLine line;
  const size_t schemeAt = text.find(kFileScheme);
  if (schemeAt != wxString::npos && FileEntryPattern().Matches(text)) {
    line.linkTarget = text.substr(schemeAt + kFileScheme.size());
    const wxString shown = EscapeHtml(line.linkTarget);
    line.markup = EscapeHtml(text.substr(0, schemeAt)) + "<a href='" + kFileScheme + shown + "'>" + shown + "</a>";
  } else {
    line.markup = EscapeHtml(text);
  }
  if (text.find(kErrorMarker) != wxString::npos) line.markup = "<font color='red'>" + line.markup + "</font>";
  return line;
}
