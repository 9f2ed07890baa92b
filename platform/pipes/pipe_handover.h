#pragma once
// How the spooler hands a job to the server of a byte pipe and learns that the server keeps it.
// The spooler passes its open spool file with one marker byte (SCM_RIGHTS) in place of the
// job's bytes, so that the server can keep the very file rather than a second copy; the server
// answers with one byte once what it received is safe on its disk, or with another byte and the
// reason (UTF-8 text, to the end of the connection) when it cannot keep it. A server that only
// reads still gets the bytes: its reads take them from the handed file (pipe_end.h).
#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace platform {

inline constexpr unsigned char kFileHanded = 0x1C;
inline constexpr unsigned char kDataKept = 0x06;
inline constexpr unsigned char kDataNotKept = 0x15;

// One non-blocking receive on a stream socket that also takes a file handed with the bytes.
// As recv; the file, when one came, in `file` (further ones are closed).
ssize_t ReceiveWithFile(int socket, void* buffer, size_t size, UniqueFd& file);

// The client's side: hands the open file over on the connected socket. False with errno set.
bool HandFileOver(int socket, int dataFd);
// The client's side: reads until the server confirms (true) or closes its end (false), with the
// reason it gave for not keeping the data, when it gave one.
bool WaitUntilKept(int socket, std::string& refusal);

}  // namespace platform
