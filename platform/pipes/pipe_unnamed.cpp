// Unnamed pipes: a connected pair of stream sockets, one end for each side.
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "platform/pipes/pipe_end.h"
#include "platform/unique_fd.h"

namespace platform {

BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe) {
  if (readPipe == nullptr || writePipe == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return FailWithErrno(), 0;
  // Each side only reads or only writes: the other direction is shut.
  shutdown(ends[0], SHUT_WR);
  shutdown(ends[1], SHUT_RD);
  *readPipe = RegisterHandle(std::make_shared<PipeEnd>(UniqueFd(ends[0]), false, false, false));
  *writePipe = RegisterHandle(std::make_shared<PipeEnd>(UniqueFd(ends[1]), false, false, false));
  return 1;
}

}  // namespace platform
