#pragma once
// The spool folder: the data of each job, <machine root>/spool/<job id>.spl, written while the
// document is open and read when the job goes to its port. The folder is shared by every user
// who prints: anyone may add a file, nobody may list it, only its owner may remove one.
#include <vector>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

namespace platform::spooler {

// A new spool file open for writing, or none with the last error.
UniqueFd CreateSpoolFile(DWORD jobId);
// The job's spool file open for reading, or none with the last error (errno kept).
UniqueFd OpenSpoolFile(DWORD jobId);
void RemoveSpoolFiles(const std::vector<DWORD>& jobIds);

}  // namespace platform::spooler
