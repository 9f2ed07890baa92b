#pragma once
// The console's side of the small actions: the log-message editor, and the support with which
// an action list puts an action under a condition and edits that condition.

// Installs the log-message editor and the condition support for the whole console.
void InstallSmallActionEditors();
