/*
 * Delivers a job's data to a pipe port through a socket. SendToPipePort turns the port into a
 * socket path and opens a pipe instance as its client. It then passes the open spool file over the
 * socket, or copies its bytes with SendBytes and SendAll when the file is not handed over. Finally
 * it closes its writing side and waits for the server to confirm. Every failure leaves a
 * user-facing text in problem, and the PipeOffer separates an unserved pipe, a busy one and a
 * refusal.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/pipes/pipe_client.h"
#include "platform/pipes/pipe_handover.h"
#include "platform/spooler/port_output.h"
#include "platform/unique_fd.h"

namespace platform::spooler {

namespace {

// send may write fewer bytes than asked, so it loops. MSG_NOSIGNAL turns a peer that has closed
// into a failed send rather than a SIGPIPE that would end the process.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool SendBytes(int connection, int dataFd, const std::wstring& port, std::wstring& problem) {
  // Copies in chunks of 64 KiB on the stack, so the job's size does not affect memory use.
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(dataFd, buffer, sizeof buffer);
    // End of file ends the copy with success, so an empty spool file sends nothing and still
    // succeeds.
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      problem = L"The job's data cannot be read: " + ErrnoText(errno);
      return false;
    }
    // Any send failure is reported as the server closing its pipe, whatever errno says.
    if (!SendAll(connection, buffer, static_cast<std::size_t>(got))) {
      problem = L"The program that serves port " + port + L" closed its pipe before it had read the whole job.";
      return false;
    }
  }
}

}  // namespace

PipeOffer SendToPipePort(const std::wstring& port, int dataFd, std::wstring& problem) {
  std::string socketPath;
  if (!PipeSocketPath(port, socketPath)) {
    problem = L"The pipe name of port " + port + L" is not valid.";
    return PipeOffer::NotServed;
  }
  bool messageType = false;
  DWORD error = ERROR_SUCCESS;
  // On failure the connection is invalid and error holds the Win32 code that the switch below maps
  // to an outcome.
  const UniqueFd connection = OpenPipeInstance(socketPath, messageType, error);
  if (!connection.Valid()) {
    switch (error) {
      case ERROR_FILE_NOT_FOUND:
        problem = L"No program serves port " + port + L": nothing reads its pipe.";
        return PipeOffer::NotServed;
      case ERROR_PIPE_BUSY:
        problem = L"The program that serves port " + port + L" has every instance of its pipe taken.";
        return PipeOffer::Busy;
      default:
        problem = L"Port " + port + L" cannot be reached: " + ErrorText(error);
        return PipeOffer::NotKept;
    }
  }
  // A byte pipe gets the spool file itself; a message pipe its bytes.
  const bool handed = !messageType && HandFileOver(connection.Get(), dataFd);
  // Bytes are copied only when the file was not handed over, whether because the pipe is a message
  // pipe or because the handover failed.
  if (!handed && !SendBytes(connection.Get(), dataFd, port, problem)) return PipeOffer::NotKept;
  // The half-close marks the end of the data while the socket stays readable for the server's
  // answer.
  shutdown(connection.Get(), SHUT_WR);
  std::string refusal;
  if (!WaitUntilKept(connection.Get(), refusal)) {
    // An empty refusal means the server ended without a word; otherwise its own UTF-8 text is
    // shown to the user.
    problem = refusal.empty()
                  ? L"The program that serves port " + port + L" did not confirm that it has kept the job."
                  : L"The program that serves port " + port + L" did not keep the job: " + Utf8ToWide(refusal);
    return PipeOffer::NotKept;
  }
  return PipeOffer::Kept;
}

}  // namespace platform::spooler
