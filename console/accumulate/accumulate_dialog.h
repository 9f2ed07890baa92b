#pragma once
// The layout in which an accumulate action is edited: the triggers that release its held jobs,
// their values, and the children that receive the accumulated job. Its controller greys out the
// controls of unchecked triggers and refuses OK until the settings hold together.
#include <wx/dialog.h>

#include <cstdint>
#include <string>

class ActionsBox;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class AccumulateDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(AccumulateDialog);

 public:
  static constexpr wxWindowID ID_DIALOG = 10078;
  static constexpr wxWindowID ID_TIMEOUT_CHECK = 10079;
  static constexpr wxWindowID ID_TIMEOUT_TEXT = 10080;
  static constexpr wxWindowID ID_SIZE_CHECK = 10081;
  static constexpr wxWindowID ID_SIZE_TEXT = 10082;
  static constexpr wxWindowID ID_UNIT_CHOICE = 10083;
  static constexpr wxWindowID ID_SEARCH_CHECK = 10084;
  static constexpr wxWindowID ID_SEARCH_TEXT = 10085;
  static constexpr wxWindowID ID_SEARCH_TYPE_CHOICE = 10086;

  AccumulateDialog() = default;

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxCheckBox* timeoutCheck = nullptr;
  wxTextCtrl* timeoutText = nullptr;
  wxCheckBox* sizeCheck = nullptr;
  wxTextCtrl* sizeText = nullptr;
  wxChoice* unitChoice = nullptr;
  wxCheckBox* searchCheck = nullptr;
  wxTextCtrl* searchText = nullptr;
  wxChoice* searchTypeChoice = nullptr;
  ActionsBox* actionsBox = nullptr;

  // Moved to and from the controls by their validators.
  bool fileSizeTriggerEnabled = false;
  // 0 pages, 1 mebibytes.
  int fileSizeUnit = 0;
  bool searchTriggerEnabled = false;
  std::wstring searchTriggerText;
  // 0 the document name, 1 the document's content.
  int searchType = 0;
  bool timeoutTriggerEnabled = false;
  int timeoutSeconds = 0;
  int fileSize = 0;

 private:
  void CreateControls();
};
