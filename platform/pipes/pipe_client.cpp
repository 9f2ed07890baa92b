#include "platform/pipes/pipe_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe_end.h"

namespace platform {

UniqueFd ConnectPipeSocket(const std::string& socketPath, int type) {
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

// A client opens the pipe in byte read mode, as on Windows, whatever the pipe's type.
HANDLE OpenPipeClient(const std::wstring& pipePath, DWORD, DWORD) {
  std::string socketPath;
  if (!PipeSocketPath(pipePath, socketPath)) return INVALID_HANDLE_VALUE;
  // The socket's type tells a message pipe from a byte pipe: a socket of the other type
  // refuses the connection with EPROTOTYPE.
  bool messageType = true;
  UniqueFd connection = ConnectPipeSocket(socketPath, SOCK_SEQPACKET | SOCK_NONBLOCK);
  if (!connection.Valid() && errno == EPROTOTYPE) {
    messageType = false;
    connection = ConnectPipeSocket(socketPath, SOCK_STREAM | SOCK_NONBLOCK);
  }
  if (!connection.Valid()) {
    switch (errno) {
      case ENOENT:
      case ECONNREFUSED:  // a socket file left by a server that has gone
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
      case EAGAIN:  // the queue of waiting clients is full
        return Fail(ERROR_PIPE_BUSY, INVALID_HANDLE_VALUE);
      default:
        FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(std::make_shared<PipeEnd>(std::move(connection), messageType, false, false));
}

}  // namespace platform
