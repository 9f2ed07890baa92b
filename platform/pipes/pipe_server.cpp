// Server ends of named pipes: the names this process serves and their instances.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/files/file.h"
#include "platform/files/machine_folder.h"
#include "platform/files/path_map.h"
#include "platform/kernel/security.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/pipes/first_clients.h"
#include "platform/pipes/pipe.h"
#include "platform/pipes/pipe_acceptor.h"
#include "platform/pipes/pipe_end.h"
#include "platform/pipes/pipe_name_lock.h"
#include "platform/pipes/pipe_opening.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr DWORD kKnownOpenModes =
    PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED | FILE_FLAG_WRITE_THROUGH;
constexpr DWORD kKnownPipeModes = PIPE_NOWAIT | PIPE_READMODE_MESSAGE | PIPE_TYPE_MESSAGE | PIPE_REJECT_REMOTE_CLIENTS;

// Makes the folders between the pipe folder and the socket. The pipe folder itself must not
// be writable by other accounts: whoever could write it could stand in for any server. Each
// folder is looked at before it is made: making a folder that exists waits for the lock of the
// folder above, for which the starts of a thousand ports would queue (the ports' sockets share
// one folder of the pipe folder).
bool MakeSocketFolders(const std::string& socketPath) {
  const std::string pipeFolder = MachinePath("pipe");
  struct stat status {};
  if (lstat(pipeFolder.c_str(), &status) != 0) {
    if (!MakeFolder(pipeFolder, 0755)) return false;
    if (lstat(pipeFolder.c_str(), &status) != 0) return FailWithErrno(), false;
  }
  if (!IsProtectedFolder(status)) return Fail(ERROR_ACCESS_DENIED, false);
  for (std::size_t slash = socketPath.find('/', pipeFolder.size() + 1); slash != std::string::npos;
       slash = socketPath.find('/', slash + 1)) {
    const std::string folder = socketPath.substr(0, slash);
    if (lstat(folder.c_str(), &status) != 0 && !MakeFolder(folder, 0755)) return false;
  }
  return true;
}

class PipeInstance;

// A name served by this process: its listening socket, the lock that keeps other processes from
// serving it too, and its instances, to one of which the acceptor gives each client.
class PipeName : public ServedName {
 public:
  PipeName(std::string socketPath, PipeNameLock lock, UniqueFd listener, DWORD access, bool messageType,
           DWORD maxInstances, DWORD defaultTimeOut)
      : socketPath_(std::move(socketPath)),
        lock_(std::move(lock)),
        listener_(std::move(listener)),
        defaultTimeOut_(defaultTimeOut),
        access(access),
        messageType(messageType),
        maxInstances(maxInstances) {}

  // The socket goes while the lock is still held, so that no new server can lose it to us.
  ~PipeName() override {
    StopAnswering(token_);
    unlink(socketPath_.c_str());
  }
  PipeName(const PipeName&) = delete;
  PipeName& operator=(const PipeName&) = delete;

  // othersToo: accounts other than the administrators may connect, as the name's security
  // attributes allow.
  static std::shared_ptr<PipeName> Serve(const std::string& socketPath, DWORD access, bool messageType,
                                         DWORD maxInstances, DWORD defaultTimeOut, bool othersToo) {
    if (!MakeSocketFolders(socketPath)) return nullptr;
    PipeNameLock lock = PipeNameLock::Take(MachinePath("pipe/.names.lock"), socketPath);
    if (!lock.Held()) return nullptr;
    const int type = messageType ? SOCK_SEQPACKET : SOCK_STREAM;
    UniqueFd listener(socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const auto bound = [&] {
      return bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    // A socket in the way was left by a server that died (the name's lock is ours): removed only
    // then, since every removal waits for the folder that all the names share.
    const auto boundOverLeftSocket = [&] {
      return bound() || (errno == EADDRINUSE && unlink(socketPath.c_str()) == 0 && bound());
    };
    if (!listener.Valid() || !boundOverLeftSocket() || chmod(socketPath.c_str(), othersToo ? 0666 : 0600) != 0 ||
        // An administrators' socket belongs to the owner of the machine root, who administers the
        // machine as root does: root serving a machine that another made lets it connect.
        (!othersToo && !GiveToMachineOwner(socketPath)) || listen(listener.Get(), SOMAXCONN) != 0) {
      FailWithErrno();
      unlink(socketPath.c_str());
      return nullptr;
    }
    auto served = std::make_shared<PipeName>(socketPath, std::move(lock), std::move(listener), access, messageType,
                                             maxInstances, defaultTimeOut);
    served->token_ = AnswerClientsOf(served);
    return served->token_ != 0 ? served : nullptr;
  }

  int ListenFd() const override { return listener_.Get(); }
  DWORD DefaultTimeOut() const override { return defaultTimeOut_; }
  bool HasListeningInstance() override;
  bool GiveToListeningInstance(UniqueFd& connection) override;
  void SetClientsWaiting(bool waiting) override { clientsWaiting_ = waiting; }
  bool ClientsWaiting() const { return clientsWaiting_; }
  bool ComesFirst(DWORD processId) override { return firstClients.Include(processId); }
  FirstClients firstClients;

  void Join(PipeInstance* instance) {
    const std::lock_guard guard(membersLock_);
    members_.push_back(instance);
  }
  void Leave(PipeInstance* instance) {
    const std::lock_guard guard(membersLock_);
    std::erase(members_, instance);
  }

 private:
  const std::string socketPath_;
  const PipeNameLock lock_;
  const UniqueFd listener_;
  const DWORD defaultTimeOut_;
  std::uint64_t token_ = 0;
  std::atomic<bool> clientsWaiting_{false};
  std::mutex membersLock_;  // taken before an instance's own lock
  std::vector<PipeInstance*> members_;

 public:
  const DWORD access;
  const bool messageType;
  const DWORD maxInstances;
  DWORD instances = 0;  // guarded by the registry's lock
};

struct Registry {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<PipeName>> names;  // by socket path
  // The names given up are swept when the map has grown to this size, so that serving a
  // thousand names costs no pass over all of them per instance.
  std::size_t sweepAt = 0;
  // Names whose files a thread is making without the lock (it takes the most time of all, and
  // other names are made meanwhile); another instance of such a name waits until they are made.
  std::set<std::string> making;
  std::condition_variable made;
};

Registry& Names() {
  static Registry* registry = new Registry;  // never destroyed: pipes may close during exit
  return *registry;
}

// An instance listens, free for a client, while it has none: from its creation, and from each
// disconnect. A client that has gone keeps it taken until the server disconnects or closes it.
class PipeInstance : public PipeEnd {
 public:
  PipeInstance(std::shared_ptr<PipeName> name, bool messageRead, bool noWait)
      : PipeEnd(UniqueFd(), name->messageType, messageRead, noWait), name_(std::move(name)) {
    name_->Join(this);
    InstanceListens();
  }

  ~PipeInstance() override {
    name_->Leave(this);
    std::lock_guard guard(Names().lock);
    --name_->instances;
  }

  BOOL Connect(OVERLAPPED* overlapped) {
    std::unique_lock guard(lock_);
    if (HasPendingLocked()) return Fail(ERROR_INVALID_PARAMETER, 0);
    BeginOperationLocked();
    // A client given before this call connected before it, as Windows reports it.
    if (fd_.Valid()) return Fail(PeerGoneLocked() ? ERROR_NO_DATA : ERROR_PIPE_CONNECTED, 0);
    if (noWait_) return Fail(ERROR_PIPE_LISTENING, 0);
    if (overlapped != nullptr) return StartPendingLocked(OperationKind::Connect, -1, overlapped, nullptr, 0);
    given_.wait(guard, [this] { return fd_.Valid(); });
    SignalLocked();
    return 1;
  }

  bool Listening() {
    std::lock_guard guard(lock_);
    return !fd_.Valid();
  }

  // Takes the connection for this instance when it listens, greeting its client first, so that
  // the greeting comes before anything the server writes; a client that has gone by then is
  // dropped and the instance listens on. False when the instance does not listen.
  bool Take(UniqueFd& connection) {
    std::lock_guard guard(lock_);
    if (fd_.Valid()) return false;
    if (send(connection.Get(), &kInstanceGiven, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
      connection.Reset();
      return true;
    }
    fd_ = std::move(connection);
    if (HasPendingLocked()) FinishPendingLocked(ERROR_SUCCESS, 0);
    given_.notify_all();
    return true;
  }

  BOOL ClientProcessId(DWORD* processId) {
    std::lock_guard guard(lock_);
    if (!fd_.Valid()) return Fail(ERROR_PIPE_LISTENING, 0);
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd_.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return FailWithErrno(), 0;
    *processId = static_cast<DWORD>(peer.pid);
    return 1;
  }

  bool ClientsWaitForInstance() const { return name_->ClientsWaiting(); }
  void SetFirstClients(std::function<bool(DWORD)> comesFirst) { name_->firstClients.Set(std::move(comesFirst)); }

  BOOL Disconnect() {
    std::lock_guard guard(lock_);
    CloseConnectionLocked(ERROR_PIPE_NOT_CONNECTED);
    InstanceListens();
    return 1;
  }

 protected:
  DWORD NotConnectedError() const override { return ERROR_PIPE_LISTENING; }

 private:
  const std::shared_ptr<PipeName> name_;
  std::condition_variable given_;
};

bool PipeName::HasListeningInstance() {
  const std::lock_guard guard(membersLock_);
  return std::any_of(members_.begin(), members_.end(), [](PipeInstance* instance) { return instance->Listening(); });
}

bool PipeName::GiveToListeningInstance(UniqueFd& connection) {
  const std::lock_guard guard(membersLock_);
  return std::any_of(members_.begin(), members_.end(),
                     [&](PipeInstance* instance) { return instance->Take(connection); });
}

}  // namespace

HANDLE CreateNamedPipeW(const std::wstring& name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD, DWORD,
                        DWORD defaultTimeOut, const SECURITY_ATTRIBUTES* securityAttributes) {
  const DWORD access = openMode & PIPE_ACCESS_DUPLEX;
  if (access == 0 || (openMode & ~kKnownOpenModes) != 0 || (pipeMode & ~kKnownPipeModes) != 0 || maxInstances == 0 ||
      maxInstances > PIPE_UNLIMITED_INSTANCES) {
    return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  const bool messageType = (pipeMode & PIPE_TYPE_MESSAGE) != 0;
  const bool messageRead = (pipeMode & PIPE_READMODE_MESSAGE) != 0;
  if (messageRead && !messageType) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::string socketPath;
  if (!IsPipePath(name)) return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
  if (!PipeSocketPath(name, socketPath)) return INVALID_HANDLE_VALUE;

  Registry& registry = Names();
  // The name that the new instance joins, its place counted under the registry's lock; the
  // instance itself is made without that lock, which every pipe of the process takes.
  std::shared_ptr<PipeName> joined;
  const auto addInstance = [&](const std::shared_ptr<PipeName>& served) {
    ++served->instances;
    joined = served;
  };
  {
    std::unique_lock guard(registry.lock);
    registry.made.wait(guard, [&] { return !registry.making.contains(socketPath); });
    if (registry.names.size() >= registry.sweepAt) {
      std::erase_if(registry.names, [](const auto& entry) { return entry.second.expired(); });
      registry.sweepAt = 2 * registry.names.size() + 16;
    }
    const auto found = registry.names.find(socketPath);
    if (const std::shared_ptr<PipeName> served = found == registry.names.end() ? nullptr : found->second.lock()) {
      if ((openMode & FILE_FLAG_FIRST_PIPE_INSTANCE) != 0 || served->access != access ||
          served->messageType != messageType) {
        return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
      }
      if (served->instances >= served->maxInstances) return Fail(ERROR_PIPE_BUSY, INVALID_HANDLE_VALUE);
      addInstance(served);
    } else {
      registry.making.insert(socketPath);
    }
  }
  if (!joined) {
    std::shared_ptr<PipeName> served;
    // The name stops being made also when making it throws, or its other instances would wait
    // for ever.
    const auto done = [&] {
      {
        const std::lock_guard guard(registry.lock);
        registry.making.erase(socketPath);
        if (served) {
          registry.names[socketPath] = served;
          addInstance(served);
        }
      }
      registry.made.notify_all();
    };
    try {
      served = PipeName::Serve(socketPath, access, messageType, maxInstances, defaultTimeOut,
                               GrantsOtherAccounts(securityAttributes));
    } catch (...) {
      done();
      throw;
    }
    done();
    if (!served) {
      // Another process serves the name: its first instance exists.
      if ((openMode & FILE_FLAG_FIRST_PIPE_INSTANCE) != 0 && GetLastError() == ERROR_PIPE_BUSY) {
        SetLastError(ERROR_ACCESS_DENIED);
      }
      return INVALID_HANDLE_VALUE;
    }
  }
  std::shared_ptr<PipeInstance> instance;
  try {
    instance = std::make_shared<PipeInstance>(joined, messageRead, (pipeMode & PIPE_NOWAIT) != 0);
  } catch (...) {
    const std::lock_guard guard(registry.lock);
    --joined->instances;
    throw;
  }
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(instance);
}

BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped) {
  const auto instance = LookupHandleAs<PipeInstance>(pipe);
  return instance ? instance->Connect(overlapped) : 0;
}

BOOL GetNamedPipeClientProcessId(HANDLE pipe, DWORD* clientProcessId) {
  if (clientProcessId == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  const auto instance = LookupHandleAs<PipeInstance>(pipe);
  return instance ? instance->ClientProcessId(clientProcessId) : 0;
}

BOOL NamedPipeClientsWaiting(HANDLE pipe) {
  const auto instance = LookupHandleAs<PipeInstance>(pipe);
  if (!instance) return 0;
  SetLastError(ERROR_SUCCESS);
  return instance->ClientsWaitForInstance() ? 1 : 0;
}

BOOL SetNamedPipeFirstClients(HANDLE pipe, std::function<bool(DWORD)> comesFirst) {
  const auto instance = LookupHandleAs<PipeInstance>(pipe);
  if (!instance) return 0;
  instance->SetFirstClients(std::move(comesFirst));
  return 1;
}

BOOL DisconnectNamedPipe(HANDLE pipe) {
  const auto instance = LookupHandleAs<PipeInstance>(pipe);
  return instance ? instance->Disconnect() : 0;
}

}  // namespace platform
