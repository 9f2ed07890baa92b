#pragma once
// The lower pane of the main window: the most recent lines of the routing service's log.
#include <deque>
#include <functional>

#include <wx/htmllbox.h>

#include "console/logview/log_line_format.h"

class LogHtmlListBox : public wxHtmlListBox {
 public:
  static constexpr size_t kMaxLines = 101;

  // Opens the folder of a file the log names (a Windows path); replaceable for tests.
  using FolderOpener = std::function<void(const wxString& windowsFilePath)>;

  LogHtmlListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxSIMPLE_BORDER,
                 const wxString& name = "htmlListBox");

  // Adds the line as the newest row. The rows added while the window's queue of events is
  // worked through are shown together once it is done, so that a burst of entries is laid out
  // once. The view follows them only when it showed the last row before them, so that an older
  // row being read stays in view.
  void AddLine(wxString text);
  void Clear();
  // Every held row as shown, followed by CR LF, oldest first: plain text, without the markup.
  wxString GetText() const;
  size_t GetLineCount() const { return lines_.size(); }

  void SetFolderOpener(FolderOpener opener) { openFolder_ = std::move(opener); }

  // The row as the HTML that the view draws; "*" beyond the rows.
  wxString OnGetItem(size_t n) const override;

 protected:
  void OnLinkClicked(size_t n, const wxHtmlLinkInfo& link) override;

 private:
  bool ShowsLastRow() const;
  // Whether the last row began within that height, the rows laid out as they are now.
  bool LastRowBeginsWithin(int height) const;
  void ShowAddedLines();
  void ShowLastRow();
  void OnSize(wxSizeEvent& event);

  std::deque<LogViewLine> lines_;
  FolderOpener openFolder_;
  // Rows added since the view last showed its rows, and how the view stood before them.
  bool showPending_ = false;
  bool followsAdded_ = false;
  size_t firstInViewBefore_ = 0;
  size_t droppedSinceShown_ = 0;
  // The height the rows in view were laid out for.
  int laidOutHeight_ = 0;
};
