/*
 * Accepts the control's text only when it names an existing file, and stores it only then.
 */
#include "console/controls/file_exists_validator.h"

#include "base/files.h"
#include "console/controls/untitled_box.h"
#include "platform/shell/message_box.h"

bool FileExistsValidator::Validate(wxWindow* parent) {
  if (Entry() == nullptr) {
    platform::MessageBoxW(parent, L"Can't find control.", kUntitledBoxCaption, platform::MB_OK);
    // A missing control is reported, but validation still passes, so the dialog is not blocked.
    return true;
  }
  const std::wstring path = ControlValue();
  // The existence check uses the Windows form of the path, but the bound string gets the text as
  // typed.
  if (!FileExists(TypedPathAsWindowsPath(path))) {
    platform::MessageBoxW(parent, L"File does not exist.", kUntitledBoxCaption, platform::MB_OK);
    return false;
  }
  *bound = path;
  return true;
}
