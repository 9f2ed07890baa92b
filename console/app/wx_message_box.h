#pragma once
// The console's message boxes: the platform's one message-box hook, answered by toolkit dialogs.

// Installs the toolkit's boxes as the process's message-box hook.
void InstallWxMessageBox();
