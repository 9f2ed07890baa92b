#pragma once
// A restore's question for each printer of a backup whose driver is not installed here.
class Settings;
class wxWindow;

// Asks, port by port, for a driver in the place of each one that the installed drivers (as
// they were when the questions began) do not hold; an answer for all cases also sets every
// later port that names the same driver. False when the administrator cancelled; the ports'
// driver names may have been changed.
bool ResolveMissingDrivers(Settings& settings, wxWindow* parent);
