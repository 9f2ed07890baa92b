#pragma once
// The spool folder: the data of each job, <machine root>/spool/<job id>.spl, written while the
// document is open and read when the job goes to its port. Only the spooler's administrators
// may print, so the folder and its files are theirs alone: nobody else can read a job's data
// or take the name of a job to come. A thread that acts as another account works on them as its
// process.
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

namespace platform::spooler {

// The spool folder, made when missing; none with the last error set.
UniqueFd OpenSpoolFolder();
// The name of the job's file in the spool folder.
std::string SpoolFileName(DWORD jobId);
// A new spool file open for writing, or none with the last error. The file is marked as being
// written (a shared lock) for as long as it is open, so that no sweep takes it for a leftover.
UniqueFd CreateSpoolFile(DWORD jobId);
// The job's spool file open for reading, or none with the last error (errno kept).
UniqueFd OpenSpoolFile(DWORD jobId);
void RemoveSpoolFiles(const std::vector<DWORD>& jobIds);
// The jobs that files of the spool folder are named after.
std::vector<DWORD> SpoolFolderJobs();
// Removes the job's spool file unless a process writes it.
void RemoveUnwrittenSpoolFile(DWORD jobId);
// Whether the open file is the job's spool file and has no other name, so that nothing but the
// spooler reaches it.
bool IsSoleSpoolFile(DWORD jobId, int fd);
// The job whose sole spool file (IsSoleSpoolFile) the open file is; 0 when it is none.
DWORD SpoolFileJob(int fd);

}  // namespace platform::spooler
