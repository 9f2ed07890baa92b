#pragma once
// The job files that a service which ended while it processed them left in the raw folder: the
// spooler counted those jobs printed, so their data is only there.
#include <string>

// Keeps each one with the kept jobs (kept_jobs.h), logged once, without running its actions
// again (they may have run in part: a second mail or print would duplicate what went out), and
// deletes what holds no job: files being placed there for jobs never confirmed, which the
// spooler sends again, and empty ones. Call before any port listens, so that no job being taken
// in is touched.
void KeepLeftSpoolFiles();
