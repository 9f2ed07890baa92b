#pragma once
// How the service moves its listening from one configuration to the next: a port whose record
// did not change keeps its listeners (a reload that changes nothing makes and ends no thread,
// and no connection waiting on an unchanged port is dropped); the others stop, and the new or
// changed ones start.
#include <memory>

#include "engine/config/settings.h"

// Makes every port of next listen, taking over the listening ports of current (none at the
// start) whose record is the same; the rest of current's ports stop, waiting for the jobs they
// are processing. A port that cannot start is logged and the others start.
void HandOverPorts(Settings* current, const std::shared_ptr<Settings>& next);

// Stops every port of the configuration, waiting for the jobs being processed.
void StopPorts(Settings& current);
