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

  void AddLine(wxString text);
  void Clear();
  // Every held row followed by CR LF, oldest first, markup included.
  wxString GetText() const;
  size_t GetLineCount() const { return lines_.size(); }

  void SetFolderOpener(FolderOpener opener) { openFolder_ = std::move(opener); }

 protected:
  wxString OnGetItem(size_t n) const override;
  void OnLinkClicked(size_t n, const wxHtmlLinkInfo& link) override;

 private:
  void RefreshLines();

  std::deque<LogViewLine> lines_;
  FolderOpener openFolder_;
};
