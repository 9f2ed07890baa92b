#pragma once
// The console's editor of the Script action: the script editor, opened on the action's code,
// language and sample values, which it takes back only when the editor is confirmed with OK.

// Installs the editor as that of the Script kind, so that the kind's Edit opens it.
void InstallScriptEditor();
