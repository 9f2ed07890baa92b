#pragma once
// Writing a job's data to its port. Each returns false with a text that tells the user what
// went wrong; the text becomes the job's status text.
#include <string>

#include "platform/win_types.h"

namespace platform::spooler {

// A pipe port: connects as a client of the pipe, hands the data over (the open spool file on a
// byte pipe, its bytes on a message pipe), closes the writing side and returns true once the
// server has confirmed that it keeps the job; a server that closes without confirming has not
// taken it.
bool SendToPipePort(const std::wstring& port, int dataFd, std::wstring& problem);

// Any other port: the data becomes <machine root>/ports/<encoded port>/<job id>.prn, whole or
// not at all: the job's spool file itself where it can (dataFd is then not read), a copy of
// dataFd's bytes elsewhere.
bool WriteToFilePort(const std::wstring& port, DWORD jobId, int dataFd, std::wstring& problem);

// The system's text for an errno value, for the problem texts.
std::wstring ErrnoText(int err);

}  // namespace platform::spooler
