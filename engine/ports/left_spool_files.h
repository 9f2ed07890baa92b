#pragma once
// The job files that a service which ended while it processed them left in the raw folder: the
// spooler counted those jobs printed, so their data is only there.
#include <string>

// The free name in the raw folder that takes the job's data: "TAVJ<job id>.TMP", or
// "TAVJ<job id>-<n>.TMP" while that name is taken, so that a file left there names its job. The
// file is made by whoever places the data, and only where the name is still free. Empty with
// the last error when there is none.
std::wstring FreeJobFileName(const std::wstring& folder, const std::wstring& jobId);

// Keeps each one with the kept jobs (kept_jobs.h), logged once, without running its actions
// again (they may have run in part: a second mail or print would duplicate what went out), and
// names its job with its printer and document where the spooler still knows it (its service
// died before the spooler heard that the job was taken, and the job goes again), and deletes
// what holds no job: files being placed there for jobs never confirmed, which the
// spooler sends again, and empty ones. Call before any port listens, so that no job being taken
// in is touched.
void KeepLeftSpoolFiles();
