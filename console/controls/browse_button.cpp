#include "console/controls/browse_button.h"

#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "console/controls/target_lookup.h"
#include "platform/files/path_map.h"

BrowseButton::BrowseButton(wxWindow* parent, wxWindowID id, int targetId, const std::wstring& wildcard)
    : wxButton(parent, id, L"&Browse ...", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, L"button"),
      target(FindTargetText(parent, targetId)),
      wildcard(wildcard) {
  Bind(wxEVT_BUTTON, &BrowseButton::OnClick, this);
}

void BrowseButton::OnClick(wxCommandEvent&) {
  // The file need not exist, and the process keeps its current folder.
  wxFileDialog dialog(this, L"Choose a file", wxEmptyString, wxEmptyString, wildcard, wxFD_OPEN);
  // The chooser names files as this machine does; the program names them in Windows form, which
  // maps back onto the same file whatever folder drive C stands for.
  if (dialog.ShowModal() == wxID_OK && target != nullptr) {
    target->SetValue(platform::ToWindowsPath(dialog.GetPath().utf8_string()));
  }
}
