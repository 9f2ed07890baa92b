#include "platform/pipes/pipe_acceptor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/last_error.h"
#include "platform/pipes/pipe_opening.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A client asks as soon as it has connected; one that says nothing for this long is dropped, so
// that silent connections cannot pile up in the serving process.
constexpr std::chrono::seconds kAskBound{10};
// A listening socket that cannot hand out a connection now (the process has no descriptor
// left) is tried again after this pause rather than at once.
constexpr std::chrono::milliseconds kAcceptPause{10};
constexpr std::uint64_t kWakeToken = 0;
// A waiting client told that an instance listens comes for it at once; when it has not taken it
// after this long (it ended, or its machine is that busy), the next one is told as well.
constexpr std::chrono::milliseconds kTellNextAfter{20};
// Of the process's descriptors, the share that clients not yet answered may hold: all together,
// and those of one name. Beyond it a connection is refused at once (closed unanswered, which its
// client reads as all instances taken), so that a flood of connections to one name leaves
// descriptors for the instances, the jobs' files and the other names.
constexpr rlim_t kHeldShareDivisor = 2;
constexpr rlim_t kHeldShareOfANameDivisor = 8;
constexpr std::size_t kFewestHeld = 16;
constexpr int kEventsPerWait = 64;
// The connections taken from one listening socket before the thread looks at its other work: a
// flood that reconnects as fast as it is refused keeps the socket's queue full, and would
// otherwise keep the clients already held from being heard.
constexpr int kAcceptsPerTurn = 256;

bool Say(int fd, const void* words, std::size_t size) {
  return send(fd, words, size, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(size);
}

// A client connected to a name and not yet answered.
struct Client {
  UniqueFd connection;
  std::uint64_t nameToken;
  std::weak_ptr<ServedName> name;
  Clock::time_point askBy;
  bool waiting = false;       // asked to wait until an instance listens
  std::optional<bool> first;  // whether its process comes first (ServedName::ComesFirst), once asked
};

struct WatchedName {
  std::weak_ptr<ServedName> name;
  int listenFd;
};

class Acceptor {
 public:
  // False with the last error set when the thread cannot be started.
  bool Start();
  std::uint64_t Watch(const std::shared_ptr<ServedName>& name);
  void Forget(std::uint64_t token);
  void Wake();
  pid_t Process() const { return process_; }

 private:
  void Run();
  std::shared_ptr<ServedName> NameOf(std::uint64_t token);
  int WaitTimeout() const;
  void AcceptAll(std::uint64_t nameToken, const std::shared_ptr<ServedName>& name);
  // Whether the client's process comes before those that bring nothing; asked of its name once.
  bool ComesFirst(Client& client, ServedName& name);
  // Whether the name's listening instance is kept a moment for a client that comes first and was
  // told of it, and this client is not one.
  bool KeptForAnother(Client& client, ServedName& name);
  // The client now waits for an instance of its name to listen.
  void StartWaiting(Client& client);
  void Hear(std::uint64_t token);
  // Tells the longest waiting client of each name whose instance listens, of those that come
  // first when any do: once woken (an instance began to listen), else only where the last one
  // told has not come meanwhile.
  void TellWaiting(bool woken);
  // Whether a name's last waiter told has had its moment to come.
  bool TellingNextIsDue() const;
  void DropSilent();
  // Stops watching the client's connection and hands it out.
  UniqueFd Detach(std::uint64_t token);

  const pid_t process_ = getpid();
  UniqueFd epoll_;
  UniqueFd wake_;
  std::atomic<std::uint64_t> nextToken_{kWakeToken + 1};
  std::mutex lock_;
  std::map<std::uint64_t, WatchedName> names_;       // guarded by lock_
  std::map<std::uint64_t, Client> clients_;          // the thread's own
  std::map<std::uint64_t, std::size_t> held_;        // clients by their name's token; the thread's own
  std::map<std::uint64_t, std::size_t> waiting_;     // waiting clients by their name's token; the thread's own
  std::map<std::uint64_t, Clock::time_point> told_;  // when a name's last waiter was told; the thread's own
  // Until when a name's listening instance is kept for a waiter told that comes first; the thread's own.
  std::map<std::uint64_t, Clock::time_point> keptUntil_;
};

// How many clients may be held, all together and of one name, under the process's descriptor
// limit as it is now (an administrator may change it while the process runs).
struct HeldBounds {
  HeldBounds() {
    rlimit limit{};
    const rlim_t descriptors =
        std::min<rlim_t>(getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024, 1u << 20);
    all = std::max<std::size_t>(kFewestHeld, descriptors / kHeldShareDivisor);
    ofAName = std::max<std::size_t>(kFewestHeld, descriptors / kHeldShareOfANameDivisor);
  }
  std::size_t all;
  std::size_t ofAName;
};

bool Acceptor::Start() {
  epoll_.Reset(epoll_create1(EPOLL_CLOEXEC));
  wake_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kWakeToken;
  if (!epoll_.Valid() || !wake_.Valid() || epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, wake_.Get(), &event) != 0)
    return FailWithErrno(), false;
  try {
    std::thread([this] { Run(); }).detach();
  } catch (const std::system_error&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, false);
  }
  return true;
}

std::uint64_t Acceptor::Watch(const std::shared_ptr<ServedName>& name) {
  const std::uint64_t token = nextToken_++;
  {
    const std::lock_guard guard(lock_);
    names_[token] = WatchedName{name, name->ListenFd()};
  }
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = token;
  if (epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, name->ListenFd(), &event) == 0) return token;
  FailWithErrno();
  const std::lock_guard guard(lock_);
  names_.erase(token);
  return 0;
}

void Acceptor::Forget(std::uint64_t token) {
  int listenFd = -1;
  {
    const std::lock_guard guard(lock_);
    const auto found = names_.find(token);
    if (found == names_.end()) return;
    listenFd = found->second.listenFd;
    names_.erase(found);
  }
  epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, listenFd, nullptr);
  Wake();
}

void Acceptor::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(wake_.Get(), &one, sizeof one);
}

// The name is held only while its clients are served: the thread must never be what keeps a
// name that its server has given up.
std::shared_ptr<ServedName> Acceptor::NameOf(std::uint64_t token) {
  const std::lock_guard guard(lock_);
  const auto found = names_.find(token);
  return found == names_.end() ? nullptr : found->second.name.lock();
}

void Acceptor::Run() {
  for (;;) {
    epoll_event events[kEventsPerWait];
    const int count = epoll_wait(epoll_.Get(), events, kEventsPerWait, WaitTimeout());
    bool woken = false;
    for (int i = 0; i < count; ++i) {
      const std::uint64_t token = events[i].data.u64;
      if (token == kWakeToken) {
        std::uint64_t wakes = 0;
        [[maybe_unused]] const auto drained = read(wake_.Get(), &wakes, sizeof wakes);
        woken = true;
      } else if (const auto name = NameOf(token)) {
        AcceptAll(token, name);
      } else {
        Hear(token);
      }
    }
    if (woken || TellingNextIsDue()) TellWaiting(woken);
    DropSilent();
  }
}

int Acceptor::WaitTimeout() const {
  auto first = Clock::time_point::max();
  for (const auto& [token, client] : clients_) {
    if (!client.waiting) first = std::min(first, client.askBy);
  }
  for (const auto& [nameToken, when] : told_) first = std::min(first, when + kTellNextAfter);
  if (first == Clock::time_point::max()) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1000 * kAskBound.count()));
}

void Acceptor::AcceptAll(std::uint64_t nameToken, const std::shared_ptr<ServedName>& name) {
  const HeldBounds most;
  // The socket stays readable while connections wait in its queue: the thread comes back to it.
  for (int accepted = 0; accepted < kAcceptsPerTurn; ++accepted) {
    UniqueFd connection(accept4(name->ListenFd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!connection.Valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) std::this_thread::sleep_for(kAcceptPause);
      return;
    }
    Client client{std::move(connection), nameToken, name, Clock::now() + kAskBound, false, std::nullopt};
    std::size_t& heldOfName = held_[nameToken];
    const bool beyondBounds = clients_.size() >= most.all || heldOfName >= most.ofAName;
    if (beyondBounds && !ComesFirst(client, *name)) continue;  // refused
    const std::uint64_t token = nextToken_++;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.u64 = token;
    if (epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, client.connection.Get(), &event) != 0) continue;  // dropped
    clients_.emplace(token, std::move(client));
    ++heldOfName;
  }
}

bool Acceptor::ComesFirst(Client& client, ServedName& name) {
  if (!client.first) {
    ucred peer{};
    socklen_t size = sizeof peer;
    client.first = getsockopt(client.connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                   name.ComesFirst(static_cast<DWORD>(peer.pid));
  }
  return *client.first;
}

bool Acceptor::KeptForAnother(Client& client, ServedName& name) {
  const auto kept = keptUntil_.find(client.nameToken);
  if (kept == keptUntil_.end()) return false;
  if (Clock::now() >= kept->second) {
    keptUntil_.erase(kept);
    return false;
  }
  return !ComesFirst(client, name);
}

void Acceptor::StartWaiting(Client& client) {
  client.waiting = true;
  if (++waiting_[client.nameToken] != 1) return;
  if (const auto name = client.name.lock()) name->SetClientsWaiting(true);
}

void Acceptor::Hear(std::uint64_t token) {
  const auto found = clients_.find(token);
  if (found == clients_.end()) return;
  Client& client = found->second;
  unsigned char question = 0;
  const ssize_t got = recv(client.connection.Get(), &question, 1, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  const std::shared_ptr<ServedName> name = client.name.lock();
  // A waiting client says nothing more: what comes from it is its leaving.
  if (got != 1 || client.waiting || !name || (question != kAskInstance && question != kAskWait)) {
    Detach(token);
    return;
  }
  if (question == kAskInstance) {
    const bool keptForAnother = KeptForAnother(client, *name);
    const bool first = client.first.value_or(false);
    const std::uint64_t nameToken = client.nameToken;
    UniqueFd connection = Detach(token);
    if (keptForAnother || !name->GiveToListeningInstance(connection)) {
      Say(connection.Get(), &kAllBusy, 1);
    } else if (first) {
      keptUntil_.erase(nameToken);
    }
    return;
  }
  const DWORD timeOut = name->DefaultTimeOut();
  const unsigned char words[4] = {static_cast<unsigned char>(timeOut), static_cast<unsigned char>(timeOut >> 8),
                                  static_cast<unsigned char>(timeOut >> 16), static_cast<unsigned char>(timeOut >> 24)};
  if (!Say(client.connection.Get(), words, sizeof words)) {
    Detach(token);
  } else if (!KeptForAnother(client, *name) && name->HasListeningInstance()) {
    Say(client.connection.Get(), &kInstanceListening, 1);
    Detach(token);
  } else {
    StartWaiting(client);
  }
}

void Acceptor::TellWaiting(bool woken) {
  const auto now = Clock::now();
  std::erase_if(told_, [&](const auto& told) { return waiting_.count(told.first) == 0; });
  std::erase_if(keptUntil_, [&](const auto& kept) { return kept.second <= now; });
  std::vector<std::uint64_t> answered;
  // One waiter told per name and listening instance rather than all of them, of whom all but one
  // would find every instance taken again and come back to wait: of the clients in the order they
  // came, the first whose process comes first, else the first.
  std::map<std::uint64_t, std::uint64_t> next;  // client tokens by their name's token
  for (auto& [token, client] : clients_) {
    if (!client.waiting) continue;
    const auto name = client.name.lock();
    if (!name) {
      answered.push_back(token);  // a name that has gone closes the connection unanswered
      continue;
    }
    const auto [chosen, firstOfName] = next.emplace(client.nameToken, token);
    if (!firstOfName && !ComesFirst(clients_.at(chosen->second), *name) && ComesFirst(client, *name))
      chosen->second = token;
  }
  for (const auto& [nameToken, token] : next) {
    Client& client = clients_.at(token);
    const auto name = client.name.lock();
    if (!name) continue;  // gone meanwhile: closed at the next look
    const auto last = told_.find(nameToken);
    if (!woken && last != told_.end() && now < last->second + kTellNextAfter) continue;
    if (!name->HasListeningInstance()) {
      // Nobody to tell after the one told: the next instance that listens wakes the thread.
      if (last != told_.end()) told_.erase(last);
      continue;
    }
    Say(client.connection.Get(), &kInstanceListening, 1);
    answered.push_back(token);
    told_[nameToken] = now;
    if (client.first.value_or(false)) keptUntil_[nameToken] = now + kTellNextAfter;
  }
  for (const std::uint64_t token : answered) Detach(token);
}

bool Acceptor::TellingNextIsDue() const {
  const auto now = Clock::now();
  return std::any_of(told_.begin(), told_.end(), [&](const auto& told) { return now >= told.second + kTellNextAfter; });
}

void Acceptor::DropSilent() {
  const auto now = Clock::now();
  std::vector<std::uint64_t> silent;
  for (const auto& [token, client] : clients_) {
    if (!client.waiting && client.askBy <= now) silent.push_back(token);
  }
  for (const std::uint64_t token : silent) Detach(token);
}

UniqueFd Acceptor::Detach(std::uint64_t token) {
  const auto found = clients_.find(token);
  if (found == clients_.end()) return UniqueFd();
  const Client& client = found->second;
  if (--held_[client.nameToken] == 0) held_.erase(client.nameToken);
  if (client.waiting && --waiting_[client.nameToken] == 0) {
    waiting_.erase(client.nameToken);
    if (const auto name = client.name.lock()) name->SetClientsWaiting(false);
  }
  UniqueFd connection = std::move(found->second.connection);
  clients_.erase(found);
  epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, connection.Get(), nullptr);
  return connection;
}

std::mutex& AcceptorLock() {
  static auto* lock = new std::mutex;  // never destroyed: pipes may close while statics end
  return *lock;
}

// This process's acceptor, started when asked to be; none when it has none. A child forked from
// a serving process has none of its parent's threads, so it starts one of its own.
Acceptor* TheAcceptor(bool start) {
  // Read without the lock once it is made: every instance of every pipe asks for it.
  static std::atomic<Acceptor*> current{nullptr};
  const auto ours = [] {
    Acceptor* made = current.load(std::memory_order_acquire);
    return made != nullptr && made->Process() == getpid() ? made : nullptr;
  };
  if (Acceptor* made = ours()) return made;
  const std::lock_guard guard(AcceptorLock());
  if (Acceptor* made = ours()) return made;
  if (!start) return nullptr;
  auto started = std::make_unique<Acceptor>();
  if (!started->Start()) return nullptr;
  Acceptor* made = started.release();  // never destroyed: its thread runs to the process's end
  current.store(made, std::memory_order_release);
  return made;
}

}  // namespace

std::uint64_t AnswerClientsOf(const std::shared_ptr<ServedName>& name) {
  Acceptor* acceptor = TheAcceptor(true);
  return acceptor == nullptr ? 0 : acceptor->Watch(name);
}

void StopAnswering(std::uint64_t token) {
  if (Acceptor* acceptor = TheAcceptor(false)) acceptor->Forget(token);
}

void InstanceListens() {
  if (Acceptor* acceptor = TheAcceptor(false)) acceptor->Wake();
}

}  // namespace platform
