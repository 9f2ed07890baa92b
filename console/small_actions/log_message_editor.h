#pragma once
// The console's editor of the log-message action: opens its dialog with the action's message
// and error flag, and takes them back only on OK.

// Installs the editor as that of the LogMessage kind.
void InstallLogMessageEditor();
