#pragma once
// The console's editors of the grouping actions (action group, load balancing, failover, run
// as): each opens its kind's dialog on the stack, fills it from the action, and takes the
// dialog's settings back only when it was confirmed with OK.

// Installs the four editors as those of their kinds, so that the kinds' Edit opens them.
void InstallGroupActionEditors();
