#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/files/path_component.h"
#include "platform/files/placed_file.h"
#include "platform/machine.h"
#include "platform/spooler/port_output.h"
#include "platform/spooler/private_files.h"
#include "platform/unique_fd.h"

namespace platform::spooler {

namespace {

// Folder names stay well inside the 255 bytes a file name may have.
constexpr std::size_t kMaxFolderName = 200;

// The port's name as one folder name; a name too long is cut and ends in a hash of the whole.
std::string PortFolderName(const std::wstring& port) { return BoundedPathComponent(port, kMaxFolderName); }

}  // namespace

bool WriteToFilePort(const std::wstring& port, DWORD jobId, int dataFd, std::wstring& problem) {
  const auto fail = [&](int err) {
    problem = L"The output of port " + port + L" cannot be written: " + ErrnoText(err);
    return false;
  };
  const UniqueFd root(open(MachineRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.Valid()) return fail(errno);
  const UniqueFd ports = OpenPrivateFolder(root.Get(), "ports");
  if (!ports.Valid()) return fail(errno);
  const UniqueFd folder = OpenPrivateFolder(ports.Get(), PortFolderName(port));
  if (!folder.Valid()) return fail(errno);
  // The spool file itself where it can be (it reached the disk when its document ended): a
  // large job is then written once.
  if (!PlaceFileAt(folder.Get(), std::to_string(jobId) + ".prn", dataFd)) return fail(errno);
  return true;
}

}  // namespace platform::spooler
