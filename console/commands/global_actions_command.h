#pragma once
// The main window's Before Actions and After Actions commands: the global list is edited in
// the Actions dialog with its name fixed, and saved only when the dialog was confirmed.
class MainFrameController;

enum class GlobalActions { Before, After };

void EditGlobalActionsCommand(MainFrameController& controller, GlobalActions which);
