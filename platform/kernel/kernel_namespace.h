#pragma once
// Named kernel objects ("Global\..."), shared by every process of the machine through files in
// <machine root>/kernel/. The folder is writable by its owner only (root on a real machine) and
// its files are readable and writable by their owner only: no other account can create, hold,
// lock or change the objects.
//
// Each name has a presence file, NAME.obj, holding the object's kind; every process that has
// the object open holds a shared flock on it, so the object exists exactly while some process
// has it open. Its state lives in a data file of its kind (NAME.evt, NAME.mtx).
#include <functional>
#include <memory>
#include <string>

#include "platform/handle.h"
#include "platform/unique_fd.h"

namespace platform {

enum class ObjectKind : char { Event = 'E', Mutex = 'M' };

// The files of one named object, open in this process.
class NamedObjectFiles {
 public:
  NamedObjectFiles(UniqueFd presence, UniqueFd data, std::string dataPath)
      : presence_(std::move(presence)), data_(std::move(data)), dataPath_(std::move(dataPath)) {}

  int DataFd() const { return data_.Get(); }
  const std::string& DataPath() const { return dataPath_; }

 private:
  UniqueFd presence_;
  UniqueFd data_;
  std::string dataPath_;
};

// Makes the object of this process for newly opened files.
using NamedObjectFactory = std::function<std::shared_ptr<KernelObject>(std::unique_ptr<NamedObjectFiles> files)>;

// Opens the named object, or creates it when no process has it open: `initialise` then writes
// the new object's data file. Handles to one name in one process share one object. Sets the
// last error to ERROR_ALREADY_EXISTS when the object existed, else to 0. Fails (null, with the
// last error) with ERROR_INVALID_HANDLE when the name belongs to an object of another kind.
std::shared_ptr<KernelObject> OpenNamedObject(const std::wstring& name, ObjectKind kind,
                                              const std::function<bool(int dataFd)>& initialise,
                                              const NamedObjectFactory& factory);

// Reads and writes the whole data record of an object's file; false when the file is short.
bool ReadRecord(int fd, void* record, std::size_t size);
bool WriteRecord(int fd, const void* record, std::size_t size);

// Holds an exclusive flock on a descriptor for one scope. It excludes other processes only:
// threads that share the descriptor share its lock.
class FileLock {
 public:
  explicit FileLock(int fd);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace platform
