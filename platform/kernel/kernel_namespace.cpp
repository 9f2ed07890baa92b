#include "platform/kernel/kernel_namespace.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "platform/codepage.h"
#include "platform/files/machine_folder.h"
#include "platform/files/path_component.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr std::size_t kMaxFileStem = 160;

struct LiveObject {
  ObjectKind kind;
  std::weak_ptr<KernelObject> object;
};

// This process's named objects. Keyed by machine root too, so tests with machines of their
// own never share objects.
struct ProcessObjects {
  std::mutex lock;
  std::map<std::pair<std::string, std::wstring>, LiveObject> objects;
};

ProcessObjects* processObjects = nullptr;
std::once_flag processObjectsOnce;

ProcessObjects& Objects() {
  std::call_once(processObjectsOnce, [] {
    processObjects = new ProcessObjects;  // never destroyed: handles may close during exit
    // A forked child must not share the parent's objects (their flocks belong to the parent's
    // open files): it starts with none and opens its own. The parent's are left alone.
    pthread_atfork(nullptr, nullptr, [] { processObjects = new ProcessObjects; });
  });
  return *processObjects;
}

// A file name for an object name: no name can climb out of the folder, a long one is cut and hashed.
std::string FileStem(const std::wstring& name) { return BoundedPathComponent(name, kMaxFileStem); }

// Opens the kernel folder, making it when missing. Refuses a folder that another account could
// write into or that belongs to another account than root or this process's.
UniqueFd OpenKernelFolder(std::string& path) {
  path = MachinePath("kernel");
  if (!MakeFolder(path, 0755)) return UniqueFd();
  UniqueFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.Valid()) return FailWithErrno(), UniqueFd();
  struct stat status {};
  if (fstat(folder.Get(), &status) != 0 || !IsProtectedFolder(status)) return Fail(ERROR_ACCESS_DENIED, UniqueFd());
  return folder;
}

// The files are for their owner alone: flock needs no more than read access, so a file that
// another account could read would let that account hold a lock and block every program.
UniqueFd OpenObjectFile(int folder, const std::string& name) {
  UniqueFd file(openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.Valid()) return FailWithErrno(), UniqueFd();
  struct stat status {};
  if (fstat(file.Get(), &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 0777) != 0600)
    fchmod(file.Get(), 0600);
  return file;
}

int LockFile(int fd, int operation) {
  int result;
  do {
    result = flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

const char* DataSuffix(ObjectKind kind) { return kind == ObjectKind::Event ? ".evt" : ".mtx"; }

// Opens the files of a named object; `created` tells whether no process had it open.
std::unique_ptr<NamedObjectFiles> OpenFiles(const std::wstring& name, ObjectKind kind,
                                            const std::function<bool(int)>& initialise, bool& created) {
  std::string folderPath;
  const UniqueFd folder = OpenKernelFolder(folderPath);
  if (!folder.Valid()) return nullptr;
  const std::string stem = FileStem(name);

  // Creators take the namespace lock, so that the test "does anyone have it open" and the
  // making of the object are one step for every process.
  const UniqueFd namespaceLock = OpenObjectFile(folder.Get(), ".namespace");
  if (!namespaceLock.Valid() || LockFile(namespaceLock.Get(), LOCK_EX) != 0) return nullptr;

  UniqueFd presence = OpenObjectFile(folder.Get(), stem + ".obj");
  if (!presence.Valid()) return nullptr;
  const char kindByte = static_cast<char>(kind);
  created = LockFile(presence.Get(), LOCK_EX | LOCK_NB) == 0;
  if (!created && errno != EWOULDBLOCK) {
    FailWithErrno();
    return nullptr;
  }
  if (!created) {
    char existing = 0;
    if (pread(presence.Get(), &existing, 1, 0) != 1 || existing != kindByte) {
      return Fail<std::unique_ptr<NamedObjectFiles>>(ERROR_INVALID_HANDLE, nullptr);
    }
  }

  const std::string dataName = stem + DataSuffix(kind);
  UniqueFd data = OpenObjectFile(folder.Get(), dataName);
  if (!data.Valid()) return nullptr;
  if (created) {
    if (pwrite(presence.Get(), &kindByte, 1, 0) != 1 || ftruncate(data.Get(), 0) != 0 || !initialise(data.Get())) {
      FailWithErrno();
      return nullptr;
    }
  }
  // Held for as long as this process has the object open. Converting the creator's exclusive
  // lock cannot let another creator in: they all wait for the namespace lock that we hold.
  if (LockFile(presence.Get(), LOCK_SH) != 0) {
    FailWithErrno();
    return nullptr;
  }
  return std::make_unique<NamedObjectFiles>(std::move(presence), std::move(data), folderPath + "/" + dataName);
}

}  // namespace

std::shared_ptr<KernelObject> OpenNamedObject(const std::wstring& name, ObjectKind kind,
                                              const std::function<bool(int)>& initialise,
                                              const NamedObjectFactory& factory) {
  ProcessObjects& table = Objects();
  std::lock_guard guard(table.lock);
  const auto key = std::make_pair(MachineRoot(), name);
  if (const auto found = table.objects.find(key); found != table.objects.end()) {
    if (auto live = found->second.object.lock()) {
      if (found->second.kind != kind) return Fail<std::shared_ptr<KernelObject>>(ERROR_INVALID_HANDLE, nullptr);
      SetLastError(ERROR_ALREADY_EXISTS);
      return live;
    }
  }
  bool created = false;
  auto files = OpenFiles(name, kind, initialise, created);
  if (!files) return nullptr;
  auto object = factory(std::move(files));
  if (!object) return nullptr;
  table.objects[key] = LiveObject{kind, object};
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return object;
}

bool ReadRecord(int fd, void* record, std::size_t size) {
  return pread(fd, record, size, 0) == static_cast<ssize_t>(size);
}

bool WriteRecord(int fd, const void* record, std::size_t size) {
  return pwrite(fd, record, size, 0) == static_cast<ssize_t>(size);
}

FileLock::FileLock(int fd) : fd_(fd) { LockFile(fd_, LOCK_EX); }

FileLock::~FileLock() { flock(fd_, LOCK_UN); }

}  // namespace platform
