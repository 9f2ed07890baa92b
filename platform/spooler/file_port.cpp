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
#include "platform/spooler/private_files.h"
#include "platform/spooler/spool_files.h"
#include "platform/unique_fd.h"

namespace platform::spooler {

namespace {

// Folder names stay well inside the 255 bytes a file name may have.
constexpr std::size_t kMaxFolderName = 200;

// The port's name as one folder name; a name too long is cut and ends in a hash of the whole.
std::string PortFolderName(const std::wstring& port) { return BoundedPathComponent(port, kMaxFolderName); }

// Makes the job's data the file of that name in the port's folder: the spool file itself, which
// reached the disk when its document ended, where both folders are on one file system (a large
// job is then written once); a copy that reaches the disk elsewhere. False with errno set.
bool PlaceJobData(int folder, const std::string& name, DWORD jobId, int dataFd) {
  unlinkat(folder, name.c_str(), 0);  // left by a delivery that did not end
  const UniqueFd spool = OpenSpoolFolder();
  if (spool.Valid() && linkat(spool.Get(), SpoolFileName(jobId).c_str(), folder, name.c_str(), 0) == 0) return true;
  const UniqueFd file = CreatePrivateFile(folder, name);
  if (!file.Valid()) return false;
  if (CopyDescriptor(dataFd, file.Get()) && fsync(file.Get()) == 0) return true;
  const int err = errno;
  unlinkat(folder, name.c_str(), 0);
  errno = err;
  return false;
}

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
  const std::string name = std::to_string(jobId) + ".prn";
  const std::string partial = name + ".part";
  if (!PlaceJobData(folder.Get(), partial, jobId, dataFd)) return fail(errno);
  if (renameat(folder.Get(), partial.c_str(), folder.Get(), name.c_str()) != 0) {
    const int err = errno;
    unlinkat(folder.Get(), partial.c_str(), 0);
    return fail(err);
  }
  // The new name survives a crash only once its folder is on the disk.
  if (fsync(folder.Get()) != 0) return fail(errno);
  return true;
}

}  // namespace platform::spooler
