#pragma once
// The console's editor of the mail action: opens its dialog on the stack with a validator bound
// to each setting, so the settings change only when the dialog is confirmed with OK.

// Installs the editor as that of the mail kind, so that the kind's Edit opens it.
void InstallSendMailEditor();
