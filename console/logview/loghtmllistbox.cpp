#include "console/logview/loghtmllistbox.h"

#include "console/app/shell.h"

LogHtmlListBox::LogHtmlListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxHtmlListBox(parent, id, pos, size, style, name), openFolder_(&OpenFolderOfFile) {}

void LogHtmlListBox::AddLine(wxString text) {
  const bool following = ShowsLastRow();
  const bool dropsOldest = lines_.size() >= kMaxLines;
  if (dropsOldest) lines_.pop_front();
  if (text == "." && !lines_.empty()) {
    lines_.back().markup += ".";
    lines_.back().shown += ".";
  } else {
    // A file that could not be written is no place to go to.
    if (ReportsFailedWrite(text) && !lines_.empty() && !lines_.back().linkTarget.empty()) {
      lines_.back() = WithoutLink(lines_.back());
    }
    lines_.push_back(FormatLogLine(text));
  }
  const size_t firstInView = GetVisibleRowsBegin();
  RefreshLines();
  if (following) {
    ShowLastRow();
  } else if (dropsOldest && firstInView > 0) {
    // The rows in view moved up by one with the oldest gone; they stay where the reader had them.
    ScrollToRow(firstInView - 1);
  }
}

void LogHtmlListBox::Clear() {
  lines_.clear();
  RefreshLines();
}

wxString LogHtmlListBox::GetText() const {
  wxString text;
  for (const auto& line : lines_) text += line.shown + "\r\n";
  return text;
}

wxString LogHtmlListBox::OnGetItem(size_t n) const { return n < lines_.size() ? lines_[n].markup : wxString("*"); }

void LogHtmlListBox::OnLinkClicked(size_t n, const wxHtmlLinkInfo& link) {
  // The target comes from the row itself, never from the markup, so nothing in the text can
  // redirect a click; and the click shows the file in its folder rather than running it.
  if (!link.GetHref().StartsWith("file://") || n >= lines_.size()) return;
  const wxString& target = lines_[n].linkTarget;
  if (!target.empty() && openFolder_) openFolder_(target);
}

bool LogHtmlListBox::ShowsLastRow() const {
  // A view with no room for a row shows nothing to keep in place.
  const size_t begin = GetVisibleRowsBegin();
  const size_t end = GetVisibleRowsEnd();
  return begin == end || end >= lines_.size();
}

void LogHtmlListBox::RefreshLines() {
  SetItemCount(lines_.size());
  RefreshAll();
}

void LogHtmlListBox::ShowLastRow() {
  if (lines_.empty()) return;
  const int last = static_cast<int>(lines_.size()) - 1;
  SetSelection(last);
  ScrollToRow(last);
}
