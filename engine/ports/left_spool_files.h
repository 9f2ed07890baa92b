#pragma once
// The job files that a service which ended while it processed them left in the raw folder: the
// spooler counted those jobs printed, so their data is only there.
#include <string>

// Logs each one ("Spool file left in the raw folder: " and its path), and deletes what was being
// placed there for jobs never confirmed. Call before any port listens, so that no job being
// taken in is touched.
void LogLeftSpoolFiles();

// The entry for one such file.
void LogLeftSpoolFile(const std::wstring& path);
