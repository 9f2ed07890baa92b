#pragma once
// The jobs whose data outlives them: a job that ended failed, the jobs held by an Accumulate
// whose release ended failed, and a job that a service which died left in the raw folder, are
// kept in the machine's kept folder ("<machine root>/kept", for its administrators only) under
// their file's own name, until an administrator removes them (once printed again, say). Each is
// logged once, with the path it is kept under.
#include <string>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

// The file of a job that ended failed, while the path still names the held file (its actions may
// have moved it away, and another job been given its name since), or the file the path names
// when none is held (no action has run on it): "The job <id> of the printer "<printer>" failed;
// its data is kept in <path>". A file that is no longer there logs nothing; one that cannot be
// moved now for want of a descriptor or memory is tried again for a few seconds, and then stays
// where it is, and the entry says so.
void KeepFailedJob(const std::wstring& path, const platform::UniqueFd* held, const std::wstring& jobId,
                   const std::wstring& printer);

// A job file that a service which died left in the raw folder: "Spool file left in the raw
// folder: <path><job>; it is kept in <path>", where job is how the entry names its job
// (" (job 12 of the printer "P", document "D")"), or empty. Of a job that the spooler sends to
// its port again, the entry says so ("...; it is delivered again; the copy is kept in <path>"),
// so that whoever prints kept files again leaves that one out.
void KeepLeftSpoolFile(const std::wstring& path, const std::wstring& job, bool deliveredAgain);

// The store of held jobs whose release ended failed, before it is cleared: "The release of <n>
// jobs held for the printer "<printer>" failed; the data is kept in <path>". A store that
// is no longer there logs nothing; one that cannot be moved stays where it is, and the entry
// says so.
void KeepFailedRelease(const std::wstring& storePath, const std::wstring& printer, platform::DWORD jobs);
