/*
 * Floods a Unix socket with connections from forked processes that share two counters in anonymous
 * shared memory. The constructor maps the counters, then forks each process into Flood, which
 * loops forever. Each process fills its slots with non-blocking connections, polls them, and
 * reopens any connection the server closes, updating both counters as it goes. The parent only
 * reads the counters, and the destructor kills and reaps each process before unmapping.
 */
#include "support/connection_flood.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// A connection to the socket, made at once or not at all; -1 when the socket's queue is full.
int ConnectNow(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), std::min(socketPath.size() + 1, sizeof address.sun_path));
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

// The body of a flooding process: it never returns.
[[noreturn]] void Flood(const std::string& socketPath, int connections, std::atomic<std::uint64_t>& opened,
                        std::atomic<std::uint64_t>& open) {
  // The process dies with its parent, so a test that crashes leaves no flood running.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // Raises the soft descriptor limit to the connections plus 64, capped by the hard limit and
  // never lowered. For example, 1000 connections with limits of 1024 soft and 4096 hard give
  // max(1024, min(4096, 1064)) = 1064.
  limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, connections + 64));
  setrlimit(RLIMIT_NOFILE, &limit);
  std::vector<pollfd> held(static_cast<std::size_t>(connections), pollfd{-1, POLLIN | POLLRDHUP, 0});
  for (;;) {
    for (pollfd& connection : held) {
      if (connection.fd >= 0) continue;
      connection.fd = ConnectNow(socketPath);
      if (connection.fd < 0) break;  // the queue is full: the server's turn
      ++opened;
      ++open;
    }
    // Waits at most 20 ms, so empty slots are tried again even when no held connection hears
    // anything.
    poll(held.data(), held.size(), 20);
    for (pollfd& connection : held) {
      if (connection.fd < 0 || connection.revents == 0) continue;
      // Silent connections hear nothing: whatever comes is the server closing them.
      close(connection.fd);
      connection.fd = -1;
      connection.revents = 0;
      --open;
    }
  }
}

}  // namespace

ConnectionFlood::ConnectionFlood(const std::string& socketPath, int processes, int connectionsEach) {
  void* shared =
      mmap(nullptr, 2 * sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) throw std::runtime_error("no memory to share with the flood");
  // Both counters live in the shared mapping, so increments made in the forked processes show in
  // the parent.
  opened_ = new (shared) std::atomic<std::uint64_t>(0);
  open_ = new (opened_ + 1) std::atomic<std::uint64_t>(0);
  for (int process = 0; process < processes; ++process) {
    const pid_t flooding = fork();
    if (flooding == 0) Flood(socketPath, connectionsEach, *opened_, *open_);
    if (flooding > 0) processes_.push_back(flooding);
  }
}

ConnectionFlood::~ConnectionFlood() {
  for (const pid_t process : processes_) kill(process, SIGKILL);
  for (const pid_t process : processes_) waitpid(process, nullptr, 0);
  munmap(opened_, 2 * sizeof(std::atomic<std::uint64_t>));
}
