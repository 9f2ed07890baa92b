#pragma once
// Whether a printer can take a job now, for the actions that pass over printers that cannot.
#include "platform/win_types.h"

// False when the printer reports a status that stops printing (paused, error, offline, paper
// out or jammed, no toner, door open ...; not busy, printing, warming up or low on toner), or
// when a job in its queue is in error, offline, out of paper or waits for the user. Throws
// Win32Exception when the printer or its queue cannot be read.
bool IsPrinterReady(platform::HANDLE printer);
