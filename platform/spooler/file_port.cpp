#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/machine.h"
#include "platform/path_component.h"
#include "platform/spooler/port_output.h"

namespace platform::spooler {

namespace {

// Folder names stay well inside the 255 bytes a file name may have.
constexpr std::size_t kMaxFolderName = 200;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The port's name as one folder name; a name too long is cut and ends in a hash of the whole.
std::string PortFolderName(const std::wstring& port) {
  const std::string name = EncodePathComponent(port);
  if (name.size() <= kMaxFolderName) return name;
  const std::string hash = HashedPathComponent(WideToUtf8(port));
  return name.substr(0, kMaxFolderName - hash.size()) + hash;
}

// The folder inside the parent, made when missing; never followed through a link.
int OpenFolder(int parent, const std::string& name) {
  if (mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  return openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool CopyData(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
  }
}

}  // namespace

bool WriteToFilePort(const std::wstring& port, DWORD jobId, int dataFd, std::wstring& problem) {
  const auto fail = [&](int err) {
    problem = L"The output of port " + port + L" cannot be written: " + ErrnoText(err);
    return false;
  };
  const Descriptor root(open(MachineRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.Fd() < 0) return fail(errno);
  const Descriptor ports(OpenFolder(root.Fd(), "ports"));
  if (ports.Fd() < 0) return fail(errno);
  const Descriptor folder(OpenFolder(ports.Fd(), PortFolderName(port)));
  if (folder.Fd() < 0) return fail(errno);
  const std::string name = std::to_string(jobId) + ".prn";
  const std::string partial = name + ".part";
  {
    const Descriptor file(
        openat(folder.Fd(), partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.Fd() < 0) return fail(errno);
    if (!CopyData(dataFd, file.Fd()) || fsync(file.Fd()) != 0) {
      const int err = errno;
      unlinkat(folder.Fd(), partial.c_str(), 0);
      return fail(err);
    }
  }
  if (renameat(folder.Fd(), partial.c_str(), folder.Fd(), name.c_str()) != 0) {
    const int err = errno;
    unlinkat(folder.Fd(), partial.c_str(), 0);
    return fail(err);
  }
  return true;
}

}  // namespace platform::spooler
