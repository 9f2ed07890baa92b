#pragma once
// The console's editor of the accumulate action: opens its dialog beside the window that holds
// the parent, with the action's triggers and children, and takes them back only on OK. The
// action's UID, which names its store of held jobs, is never changed.

// Installs the editor as that of the Accumulate kind.
void InstallAccumulateEditor();
