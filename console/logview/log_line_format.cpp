#include "console/logview/log_line_format.h"

#include <wx/regex.h>

namespace {

const wxString kErrorMarker = "[Error]";
const wxString kFileScheme = "file://";
const wxString kFailedWrite = "[Error]The Write File action failed for the printer ";
// The failure's own throw site when the file's folder cannot be made, a folder on its way is
// another account's, or the file system does not take its path: the action fails before it names
// the file it writes, so the entry before is about another file.
const wxString kFailedBeforeWriting = "(path.cpp-56)";

// An entry line of the log: date, time, the build text (possibly empty), then the entry text.
// Only the file-writing entries of the program name a file behind "file://".
const wxRegEx& FileEntryPattern() {
  static const wxRegEx pattern("^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2} [^ ]* ?(Writing|Appending) to file://.",
                               wxRE_ADVANCED);
  return pattern;
}

// Error entries are shown in red.
wxString MarkError(const wxString& text, const wxString& markup) {
  return text.find(kErrorMarker) != wxString::npos ? "<font color='red'>" + markup + "</font>" : markup;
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
  line.text = text;
  line.shown = text;
  const size_t schemeAt = text.find(kFileScheme);
  if (schemeAt != wxString::npos && FileEntryPattern().Matches(text)) {
    line.linkTarget = text.substr(schemeAt + kFileScheme.size());
    line.shown = text.substr(0, schemeAt) + line.linkTarget;
    const wxString shown = EscapeHtml(line.linkTarget);
    line.markup = EscapeHtml(text.substr(0, schemeAt)) + "<a href='" + kFileScheme + shown + "'>" + shown + "</a>";
  } else {
    line.markup = EscapeHtml(text);
  }
  line.markup = MarkError(text, line.markup);
  return line;
}

bool ReportsFailedWrite(const wxString& text) {
  return text.find(kFailedWrite) != wxString::npos && text.find(kFailedBeforeWriting) == wxString::npos;
}

LogViewLine WithoutLink(const LogViewLine& line) {
  LogViewLine plain;
  plain.text = line.text;
  plain.shown = line.text;
  plain.markup = MarkError(line.text, EscapeHtml(line.text));
  return plain;
}
