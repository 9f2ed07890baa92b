#pragma once
// How a log line becomes a row of the log view. Log lines carry text that printing users
// choose (document and user names), so the text is always escaped: only the view's own markup
// is markup. A link is made only where the program itself names a file it wrote.
#include <wx/string.h>

struct LogViewLine {
  wxString markup;      // the row as HTML
  wxString linkTarget;  // the file the row's link names (Windows path), empty when it has none
  wxString text;        // the log line it was made from
  wxString shown;       // the row as the user reads it: no markup, no entities
};

// The row for one log line: escaped, red when it holds "[Error]", with a link for the file of
// a "Writing to file://" or "Appending to file://" entry.
LogViewLine FormatLogLine(const wxString& text);

// Whether the line reports that a Write File action failed writing the file that its entry just
// before names (not one that failed before it named a file).
bool ReportsFailedWrite(const wxString& text);

// The row without its link, as for a line that names no file.
LogViewLine WithoutLink(const LogViewLine& line);

// The text with &, <, >, ' and " replaced by their entities.
wxString EscapeHtml(const wxString& text);
