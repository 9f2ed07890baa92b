#include "console/logview/loghtmllistbox.h"

#include "console/app/shell.h"

LogHtmlListBox::LogHtmlListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxHtmlListBox(parent, id, pos, size, style, name), openFolder_(&OpenFolderOfFile) {
  laidOutHeight_ = GetClientSize().y;
  Bind(wxEVT_SIZE, &LogHtmlListBox::OnSize, this);
}

void LogHtmlListBox::AddLine(wxString text) {
  if (!showPending_) {
    followsAdded_ = ShowsLastRow();
    firstInViewBefore_ = GetVisibleRowsBegin();
    droppedSinceShown_ = 0;
    showPending_ = true;
    CallAfter(&LogHtmlListBox::ShowAddedLines);
  }
  if (text == "." && !lines_.empty()) {
    lines_.back().markup += ".";
    lines_.back().shown += ".";
    return;
  }
  // A file that could not be written is no place to go to.
  if (ReportsFailedWrite(text) && !lines_.empty() && !lines_.back().linkTarget.empty()) {
    lines_.back() = WithoutLink(lines_.back());
  }
  if (lines_.size() >= kMaxLines) {
    lines_.pop_front();
    ++droppedSinceShown_;
  }
  lines_.push_back(FormatLogLine(text));
}

void LogHtmlListBox::ShowAddedLines() {
  showPending_ = false;
  SetItemCount(lines_.size());
  RefreshAll();
  if (followsAdded_) {
    ShowLastRow();
  } else if (droppedSinceShown_ > 0 && firstInViewBefore_ > 0) {
    // The rows in view moved up with the oldest gone; they stay where the reader had them.
    ScrollToRow(firstInViewBefore_ > droppedSinceShown_ ? firstInViewBefore_ - droppedSinceShown_ : 0);
  }
}

void LogHtmlListBox::Clear() {
  lines_.clear();
  droppedSinceShown_ = 0;
  SetItemCount(0);
  RefreshAll();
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
  return begin == end || end >= GetItemCount();
}

bool LogHtmlListBox::LastRowBeginsWithin(int height) const {
  const size_t count = GetItemCount();
  const size_t begin = GetVisibleRowsBegin();
  return height <= 0 || count == 0 || begin >= count || GetRowsHeight(begin, count - 1) < height;
}

void LogHtmlListBox::ShowLastRow() {
  if (GetItemCount() == 0) return;
  const int last = static_cast<int>(GetItemCount()) - 1;
  SetSelection(last);
  ScrollToRow(last);
}

// The window or the divider changed the view's height. The toolkit keeps the first row in view,
// so a view made lower would lose the last row and stop following new entries: one that showed
// it at the height before shows it again.
void LogHtmlListBox::OnSize(wxSizeEvent& event) {
  event.Skip();
  const bool showedLastRow = LastRowBeginsWithin(laidOutHeight_);
  laidOutHeight_ = GetClientSize().y;
  if (!showedLastRow) return;
  if (showPending_) {
    followsAdded_ = true;
  } else {
    // After the toolkit has laid the rows out for the new height.
    CallAfter(&LogHtmlListBox::ShowLastRow);
  }
}
