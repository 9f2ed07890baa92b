/*
 * A button labelled Help, with H as its mnemonic, that opens the help at the context number it was
 * built with whenever it is clicked.
 */
#include "console/controls/help_button.h"

#include "base/exception.h"
#include "base/help.h"
#include "console/controls/untitled_box.h"
#include "platform/shell/message_box.h"

HelpButton::HelpButton(wxWindow* parent, wxWindowID id, int helpContext)
    : wxButton(parent, id, L"&Help", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, L"button"),
      helpContext(helpContext) {
  Bind(wxEVT_BUTTON, &HelpButton::OnClick, this);
}

void HelpButton::OnClick(wxCommandEvent&) {
  try {
    Help().Show(this, static_cast<unsigned>(helpContext));
  } catch (const Exception& problem) {
    // Only Exception is caught: its message goes to a warning box titled kUntitledBoxCaption
    // instead of escaping the click handler.
    platform::MessageBoxW(this, problem.GetMessage(), kUntitledBoxCaption, platform::MB_ICONEXCLAMATION);
  }
}
