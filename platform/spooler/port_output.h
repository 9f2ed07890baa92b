#pragma once
// Writing a job's data to its port. Each returns false with a text that tells the user what
// went wrong; the text becomes the job's status text.
#include <string>

#include "platform/win_types.h"

namespace platform::spooler {

// How a job's offer to a pipe port ended.
enum class PipeOffer {
  Kept,       // the server confirmed that it keeps the job
  NotServed,  // nothing serves the pipe
  Busy,       // every instance of the pipe is taken
  NotKept,    // the server was reached and did not take the job
};

// A pipe port: takes an instance of the pipe as its client, hands the data over (the open spool
// file on a byte pipe, its bytes on a message pipe), closes the writing side and waits for the
// server's confirmation; a server that closes without confirming has not taken the job. The
// problem text is set for every outcome but Kept.
PipeOffer SendToPipePort(const std::wstring& port, int dataFd, std::wstring& problem);

// Any other port: the data becomes <machine root>/ports/<encoded port>/<job id>.prn, whole or
// not at all: the job's spool file itself where it can (dataFd is then not read), a copy of
// dataFd's bytes elsewhere.
bool WriteToFilePort(const std::wstring& port, DWORD jobId, int dataFd, std::wstring& problem);

// The system's text for a Win32 error, and for an errno value, for the problem texts.
std::wstring ErrorText(DWORD error);
std::wstring ErrnoText(int err);

}  // namespace platform::spooler
