#include <set>
#include <vector>

#include "platform/spooler/job_table.h"
#include "platform/spooler/spool_files.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_store.h"

void platform::RemoveOrphanSpoolFiles() {
  // The folder is listed before the jobs are read: a file listed was made after its job's row,
  // so the jobs read name it unless its job has gone.
  const std::vector<DWORD> files = spooler::SpoolFolderJobs();
  if (files.empty()) return;
  std::set<DWORD> named;
  if (!spooler::SpoolerLookup([&](sqlite3* db) { named = spooler::JobIds(db); })) return;
  for (const DWORD jobId : files) {
    if (named.count(jobId) == 0) spooler::RemoveUnwrittenSpoolFile(jobId);
  }
}
