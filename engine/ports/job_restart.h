#pragma once
// The jobs that the spooler still holds for the service's ports because their delivery was not
// confirmed (the service was stopped, reloading or killed while they were printed): they are
// sent again once the ports are served, the delivery then running in this process.
class Ports;

// Restarts every job that failed at one of the ports, of the printers that print on it first;
// jobs that are paused, spooling or on their way are left alone. One pass over the printers,
// whatever the number of ports. Failures are logged.
void RestartUndeliveredJobs(const Ports& served);
