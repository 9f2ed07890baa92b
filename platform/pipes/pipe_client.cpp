#include "platform/pipes/pipe_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "platform/pipes/pipe_end.h"
#include "platform/pipes/pipe_opening.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The serving process answers at once from a thread of its own; one that says nothing for this
// long is stuck, and its instances count as taken.
constexpr int kAnswerBoundMs = 10000;
// A pipe made with a default time-out of 0 has this one, as on Windows.
constexpr DWORD kDefaultOfNoTimeOut = 50;

UniqueFd ConnectSocket(const std::string& socketPath, int type) {
  UniqueFd connection(socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
  if (!connection.Valid()) return connection;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  while (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINTR) return UniqueFd();
  }
  return connection;
}

// Connects to the pipe's socket, whichever its type, and asks the question: the connection, or
// none with the error of a socket that cannot be reached.
UniqueFd Ask(const std::string& socketPath, unsigned char question, bool& messageType, DWORD& error) {
  // The socket's type tells a message pipe from a byte pipe: a socket of the other type refuses
  // the connection with EPROTOTYPE.
  UniqueFd connection = ConnectSocket(socketPath, SOCK_STREAM);
  messageType = !connection.Valid() && errno == EPROTOTYPE;
  if (messageType) connection = ConnectSocket(socketPath, SOCK_SEQPACKET);
  if (connection.Valid() && send(connection.Get(), &question, 1, MSG_NOSIGNAL) == 1) return connection;
  // A socket file left by a server that has gone refuses the connection.
  error = errno == ENOENT || errno == ECONNREFUSED ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno);
  return UniqueFd();
}

// Reads exactly size bytes of the server's answer within timeoutMs (INFINITE for no limit):
// false at the end of the connection, on a failure, or with errno ETIMEDOUT at the time-out.
bool ReceiveAnswer(int fd, void* buffer, std::size_t size, DWORD timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t got = 0;
  while (got < size) {
    int wait = -1;
    if (timeoutMs != INFINITE) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        errno = ETIMEDOUT;
        return false;
      }
      wait = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, wait) < 0 && errno != EINTR) return false;
    const ssize_t received = recv(fd, bytes + got, size - got, MSG_DONTWAIT);
    if (received == 0) {
      errno = ECONNRESET;
      return false;
    }
    if (received < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(received);
  }
  return true;
}

}  // namespace

UniqueFd OpenPipeInstance(const std::string& socketPath, bool& messageType, DWORD& error) {
  UniqueFd connection = Ask(socketPath, kAskInstance, messageType, error);
  if (!connection.Valid()) return connection;
  // Told that all are taken, or not answered (the server is closing the name): busy.
  unsigned char answer = 0;
  if (!ReceiveAnswer(connection.Get(), &answer, 1, kAnswerBoundMs) || answer != kInstanceGiven) {
    error = ERROR_PIPE_BUSY;
    return UniqueFd();
  }
  return connection;
}

// A client opens the pipe in byte read mode, as on Windows, whatever the pipe's type.
HANDLE OpenPipeClient(const std::wstring& pipePath, DWORD, DWORD) {
  std::string socketPath;
  if (!PipeSocketPath(pipePath, socketPath)) return INVALID_HANDLE_VALUE;
  bool messageType = false;
  DWORD error = ERROR_SUCCESS;
  UniqueFd connection = OpenPipeInstance(socketPath, messageType, error);
  if (!connection.Valid()) return Fail(error, INVALID_HANDLE_VALUE);
  // A pipe end never blocks in the socket: it waits in poll, where a close can wake it.
  const int flags = fcntl(connection.Get(), F_GETFL);
  if (flags < 0 || fcntl(connection.Get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    FailWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(std::make_shared<PipeEnd>(std::move(connection), messageType, false, false));
}

BOOL WaitNamedPipeW(const std::wstring& name, DWORD timeOut) {
  std::string socketPath;
  if (!PipeSocketPath(name, socketPath)) return 0;
  bool messageType = false;
  DWORD error = ERROR_SUCCESS;
  const UniqueFd connection = Ask(socketPath, kAskWait, messageType, error);
  if (!connection.Valid()) return Fail(error, 0);
  unsigned char words[4] = {};
  // A server that closes without an answer has stopped serving the name.
  if (!ReceiveAnswer(connection.Get(), words, sizeof words, kAnswerBoundMs)) return Fail(ERROR_FILE_NOT_FOUND, 0);
  if (timeOut == NMPWAIT_USE_DEFAULT_WAIT) {
    timeOut = words[0] | (words[1] << 8) | (words[2] << 16) | (static_cast<DWORD>(words[3]) << 24);
    if (timeOut == 0) timeOut = kDefaultOfNoTimeOut;
  }
  unsigned char answer = 0;
  if (ReceiveAnswer(connection.Get(), &answer, 1, timeOut) && answer == kInstanceListening) {
    SetLastError(ERROR_SUCCESS);
    return 1;
  }
  return Fail(errno == ETIMEDOUT ? ERROR_SEM_TIMEOUT : ERROR_FILE_NOT_FOUND, 0);
}

}  // namespace platform
