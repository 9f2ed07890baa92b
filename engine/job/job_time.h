#pragma once
// The time a job is stamped with.

// The current local time as an OLE date (the job's JobTime).
double LocalTimeNow();
