#pragma once
// The jobs that the spooler still holds for the service's ports because their delivery failed or
// was not confirmed (the raw folder was full, the print process was killed, the service was
// stopped, reloading or killed while they were printed): they are sent again while the ports
// are served, the delivery then running in this process. Each goes once at most, as any restart:
// a job on its way already, or taken, is left alone.
#include <set>
#include <string>

class Ports;

// Which of the failed jobs go again: every one (when the ports start to be served), or those
// whose next try is due (platform::JOB_RETRY) and every one of the ports that took a job since.
struct JobsToRestart {
  bool all = false;
  std::set<std::wstring> portsThatTook;  // their pipes
};

// Restarts the chosen jobs that failed at one of the served ports, of the printers that print on
// it first; jobs that are paused, spooling or on their way are left alone. One pass over the
// printers with jobs, whatever the number of ports. Returns the pipes of the served ports that
// have failed jobs: waiting for a later try, or sent again now. Failures are logged.
std::set<std::wstring> RestartUndeliveredJobs(const Ports& served, const JobsToRestart& which);
