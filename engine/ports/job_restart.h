#pragma once
// The jobs that the spooler still holds for a port because their delivery was not confirmed
// (the service was stopped, reloading or killed while they were printed): they are sent again
// once the port's pipe is served, the delivery then running in this process.
#include <string>

// Restarts every job that failed at the port, of the printers that print on it first; jobs that
// are paused, spooling or on their way are left alone. Failures are logged.
void RestartUndeliveredJobs(const std::wstring& pipeName);
