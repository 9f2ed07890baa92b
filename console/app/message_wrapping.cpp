/*
 * Adds invisible line-break chances to long unbroken runs of text; the modal hook applies them to
 * each message box's text just before it shows.
 */
#include "console/app/message_wrapping.h"

#include <cwctype>

#include <wx/msgdlg.h>

namespace {

constexpr wchar_t kZeroWidthSpace = L'\u200B';

bool IsLineBreakChance(wchar_t c) { return c == kZeroWidthSpace || c == L'-' || std::iswspace(c); }

}  // namespace

std::wstring WithLineBreakChances(const std::wstring& text) {
  std::wstring broken;
  broken.reserve(text.size() + text.size() / kLongestUnbrokenRun);
  std::size_t run = 0;
  for (wchar_t c : text) {
    broken += c;
    if (IsLineBreakChance(c)) {
      run = 0;
    } else if (++run == kLongestUnbrokenRun) {
      broken += kZeroWidthSpace;
      run = 0;
    }
  }
  return broken;
}

int MessageWrapping::Enter(wxDialog* dialog) {
  if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
    box->SetMessage(WithLineBreakChances(box->GetMessage().ToStdWstring()));
  }
  return wxID_NONE;
}
