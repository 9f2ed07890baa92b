#pragma once
// The console's editors of the delivery actions (write file, reprint, run program): each opens
// its kind's dialog on the stack, fills it from the action, and takes the dialog's settings
// back only when it was confirmed with OK.

// Installs the three editors as those of their kinds, so that the kinds' Edit opens them.
void InstallDeliveryActionEditors();
