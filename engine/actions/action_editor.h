#pragma once
// What an action does in the console only: its dialog. The console installs an editor for
// each kind of action at start-up; the service installs none, and an action's Edit then fails
// with a clear error.
#include <memory>

#include "engine/actions/action.h"

class Tag;

class IActionEditor {
 public:
  virtual ~IActionEditor() = default;
  // Opens the dialog of the action (of the kind the editor was installed for) modally; true
  // when the user confirmed with OK and the settings were taken over.
  virtual bool Edit(IActionObject& action, wxWindow* parent, const EditContext& context) = 0;
};

// Installs the editor of the kind whose element is the tag; null removes it.
void InstallActionEditor(const Tag& kind, std::shared_ptr<IActionEditor> editor);
// The editor of the kind, or null when none is installed.
std::shared_ptr<IActionEditor> FindActionEditor(const Tag& kind);
