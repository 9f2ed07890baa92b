#pragma once
// The job files that a service which ended while it processed them left in the raw folder: the
// spooler counted those jobs printed, so their data is only there.
#include <string>

// Makes the new, empty file that takes the job's data in the raw folder, for its maker only:
// "TAVJ<job id>.TMP", or "TAVJ<job id>-<n>.TMP" while that name is taken, so that a file left
// there names its job. Empty with the last error when none can be made.
std::wstring MakeJobFile(const std::wstring& folder, const std::wstring& jobId);

// Keeps each one with the kept jobs (kept_jobs.h), logged once, without running its actions
// again (they may have run in part: a second mail or print would duplicate what went out), and
// names its job with its printer and document where the spooler still knows it (its service
// died before the spooler heard that the job was taken, and the job goes again), and deletes
// what holds no job: files being placed there for jobs never confirmed, which the
// spooler sends again, and empty ones. Call before any port listens, so that no job being taken
// in is touched.
void KeepLeftSpoolFiles();
