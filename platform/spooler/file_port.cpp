#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/path_component.h"
#include "platform/machine.h"
#include "platform/spooler/port_output.h"
#include "platform/unique_fd.h"

namespace platform::spooler {

namespace {

// Folder names stay well inside the 255 bytes a file name may have.
constexpr std::size_t kMaxFolderName = 200;

// The port's name as one folder name; a name too long is cut and ends in a hash of the whole.
std::string PortFolderName(const std::wstring& port) { return BoundedPathComponent(port, kMaxFolderName); }

// The folder inside the parent, made when missing; never followed through a link.
UniqueFd OpenFolder(int parent, const std::string& name) {
  if (mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return UniqueFd();
  return UniqueFd(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

bool WriteToFilePort(const std::wstring& port, DWORD jobId, int dataFd, std::wstring& problem) {
  const auto fail = [&](int err) {
    problem = L"The output of port " + port + L" cannot be written: " + ErrnoText(err);
    return false;
  };
  const UniqueFd root(open(MachineRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.Valid()) return fail(errno);
  const UniqueFd ports = OpenFolder(root.Get(), "ports");
  if (!ports.Valid()) return fail(errno);
  const UniqueFd folder = OpenFolder(ports.Get(), PortFolderName(port));
  if (!folder.Valid()) return fail(errno);
  const std::string name = std::to_string(jobId) + ".prn";
  const std::string partial = name + ".part";
  {
    const UniqueFd file(
        openat(folder.Get(), partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.Valid()) return fail(errno);
    if (!CopyDescriptor(dataFd, file.Get()) || fsync(file.Get()) != 0) {
      const int err = errno;
      unlinkat(folder.Get(), partial.c_str(), 0);
      return fail(err);
    }
  }
  if (renameat(folder.Get(), partial.c_str(), folder.Get(), name.c_str()) != 0) {
    const int err = errno;
    unlinkat(folder.Get(), partial.c_str(), 0);
    return fail(err);
  }
  return true;
}

}  // namespace platform::spooler
