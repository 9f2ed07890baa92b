#include "platform/pipes/pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/file.h"
#include "platform/files/path_map.h"
#include "platform/kernel/event.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/pipes/pipe_opening.h"
#include "platform/unique_fd.h"
#include "support/temp_machine.h"

namespace platform {
namespace {

const std::wstring kName = L"\\\\.\\pipe\\test.pipe";

using Record = std::array<char, 512>;

Record MakeRecord(const char* text) {
  Record record{};
  std::strncpy(record.data(), text, record.size() - 1);
  return record;
}

class PipeTest : public ::testing::Test {
 protected:
  HANDLE CreateServer(DWORD openMode, DWORD pipeMode, DWORD maxInstances = 1) {
    return CreateNamedPipeW(kName, openMode, pipeMode, maxInstances, 4096, 4096, 0, nullptr);
  }
  HANDLE OpenClient(DWORD access, DWORD flags = 0) {
    return CreateFileW(kName, access, 0, nullptr, OPEN_EXISTING, flags, nullptr);
  }
  // ConnectNamedPipe's result as the last error (0 for success).
  DWORD Connect(HANDLE server, OVERLAPPED* overlapped = nullptr) {
    return ConnectNamedPipe(server, overlapped) ? ERROR_SUCCESS : GetLastError();
  }

  TempMachine machine_;
};

// The log pipe's way of serving: a message pipe in no-wait mode, connected on every send.
TEST_F(PipeTest, NoWaitServerFollowsAReaderComingAndGoing) {
  const HANDLE server = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_NOWAIT);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Connect(server), ERROR_PIPE_LISTENING);

  const HANDLE client = OpenClient(GENERIC_READ);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Connect(server), ERROR_PIPE_CONNECTED);
  EXPECT_EQ(Connect(server), ERROR_PIPE_CONNECTED);

  const Record sent = MakeRecord("hello");
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(server, sent.data(), sent.size(), &written, nullptr));
  EXPECT_EQ(written, 512u);
  Record received{};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(client, received.data(), received.size(), &read, nullptr));
  EXPECT_EQ(read, 512u);
  EXPECT_STREQ(received.data(), "hello");

  CloseHandle(client);
  EXPECT_EQ(Connect(server), ERROR_NO_DATA);
  EXPECT_FALSE(WriteFile(server, sent.data(), sent.size(), &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NO_DATA);
  ASSERT_TRUE(DisconnectNamedPipe(server));
  EXPECT_EQ(Connect(server), ERROR_PIPE_LISTENING);
  CloseHandle(server);
}

// An open whose name has no instance listening fails busy, and WaitNamedPipeW waits for one.
class PipeInstanceTest : public PipeTest {
 protected:
  // Whether an open now fails with ERROR_PIPE_BUSY (an open that succeeds is closed again).
  bool OpenIsBusy() {
    const HANDLE client = OpenClient(GENERIC_READ);
    if (client == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_PIPE_BUSY;
    CloseHandle(client);
    return false;
  }
  // WaitNamedPipeW's result as the last error (0 for success), on a thread of its own.
  static std::future<DWORD> WaitAside(DWORD timeOut) {
    return std::async(std::launch::async, [timeOut] { return WaitNamedPipeW(kName, timeOut) ? 0 : GetLastError(); });
  }
};

// An instance is taken from its client's open until the server lets the client go, also when
// the client has gone; a new instance, or the disconnect, makes room for the next client.
TEST_F(PipeInstanceTest, AnInstanceTakesOneClientUntilItsServerLetsItGo) {
  const HANDLE server = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_NOWAIT, 2);
  const HANDLE reader = OpenClient(GENERIC_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(OpenIsBusy()) << "a second client while the first holds the only instance";
  EXPECT_EQ(Connect(server), ERROR_PIPE_CONNECTED);

  const HANDLE second = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_NOWAIT, 2);
  const HANDLE other = OpenClient(GENERIC_READ);
  EXPECT_NE(other, INVALID_HANDLE_VALUE) << "a new instance listens";
  EXPECT_EQ(Connect(second), ERROR_PIPE_CONNECTED);
  CloseHandle(other);
  CloseHandle(second);

  CloseHandle(reader);
  EXPECT_TRUE(OpenIsBusy()) << "the client has gone, but the server has not let it go";
  EXPECT_EQ(Connect(server), ERROR_NO_DATA);
  ASSERT_TRUE(DisconnectNamedPipe(server));
  const HANDLE next = OpenClient(GENERIC_READ);
  EXPECT_NE(next, INVALID_HANDLE_VALUE) << "the disconnect makes the instance listen";
  EXPECT_EQ(Connect(server), ERROR_PIPE_CONNECTED);
  CloseHandle(next);
  CloseHandle(server);
}

TEST_F(PipeInstanceTest, WaitNamedPipeWaitsUntilAnInstanceListens) {
  EXPECT_FALSE(WaitNamedPipeW(kName, NMPWAIT_USE_DEFAULT_WAIT));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(WaitNamedPipeW(L"C:\\not-a-pipe", NMPWAIT_USE_DEFAULT_WAIT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

  const HANDLE server = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE);  // default time-out 0: 50 ms
  EXPECT_TRUE(WaitNamedPipeW(kName, NMPWAIT_USE_DEFAULT_WAIT)) << "a new instance listens";
  const HANDLE client = OpenClient(GENERIC_WRITE);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitNamedPipeW(kName, NMPWAIT_USE_DEFAULT_WAIT));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_FALSE(WaitNamedPipeW(kName, 200));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));

  // The server hears of a waiting client, and of its leaving, a moment later.
  const auto clientsWaiting = [&](bool expected) {
    for (int look = 0; look < 100 && (NamedPipeClientsWaiting(server) != 0) != expected; ++look)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return NamedPipeClientsWaiting(server) != 0;
  };
  EXPECT_FALSE(clientsWaiting(false));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  auto freed = WaitAside(NMPWAIT_WAIT_FOREVER);
  EXPECT_EQ(freed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_TRUE(clientsWaiting(true)) << "its server may end a connection that brings nothing sooner";
  CloseHandle(client);
  EXPECT_EQ(freed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
      << "a client that has gone keeps its instance until the server lets it go";
  ASSERT_TRUE(DisconnectNamedPipe(server));
  ASSERT_EQ(freed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(freed.get(), ERROR_SUCCESS);
  EXPECT_FALSE(clientsWaiting(false));
  const HANDLE next = OpenClient(GENERIC_WRITE);
  ASSERT_NE(next, INVALID_HANDLE_VALUE);

  // A name whose server stops serving it ends the wait.
  auto abandoned = WaitAside(NMPWAIT_WAIT_FOREVER);
  EXPECT_EQ(abandoned.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  CloseHandle(server);
  ASSERT_EQ(abandoned.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(abandoned.get(), ERROR_FILE_NOT_FOUND);
  CloseHandle(next);
}

// An instance that begins to listen is told to the client that has waited longest, not to every
// waiting client (all but one of whom would find it taken and wait again); the next is told when
// another instance listens, or when the one told has not come for the instance after a moment.
TEST_F(PipeInstanceTest, AListeningInstanceIsToldToTheClientThatWaitedLongest) {
  const HANDLE server = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES);
  const HANDLE holder = OpenClient(GENERIC_WRITE);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  // Started a while apart, so that each asks before the next.
  std::vector<std::future<DWORD>> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.push_back(WaitAside(NMPWAIT_WAIT_FOREVER));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto told = [&](std::size_t waiter) {
    return waiters[waiter].wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
  };
  // Which of the waiters from `first` on is told first (the one that waited longest, or a later
  // one, when it is told before the longest waiting one could come).
  const auto firstTold = [&](std::size_t first) {
    for (int look = 0; look < 10000; ++look) {
      for (std::size_t waiter = first; waiter < waiters.size(); ++waiter)
        if (told(waiter)) return waiter;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return waiters.size();
  };

  const HANDLE second = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES);
  ASSERT_EQ(firstTold(0), 0u);
  EXPECT_EQ(waiters[0].get(), ERROR_SUCCESS);
  const HANDLE firstCome = OpenClient(GENERIC_WRITE);
  ASSERT_NE(firstCome, INVALID_HANDLE_VALUE) << "the instance told of is there for the one told";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(told(1) || told(2)) << "no instance listens for the others: nobody else is told";

  const HANDLE third = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES);
  ASSERT_EQ(firstTold(1), 1u);
  EXPECT_EQ(waiters[1].get(), ERROR_SUCCESS);
  // The one told never comes: after a moment the instance is told to the next.
  ASSERT_EQ(waiters[2].wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(waiters[2].get(), ERROR_SUCCESS);
  for (const HANDLE handle : {firstCome, third, second, holder, server}) CloseHandle(handle);
}

// The process's soft limit of descriptors, lowered for a test and put back after it: the share
// of connections that a served name holds follows it.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t most) {
    EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &before_), 0);
    rlimit limit = before_;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, most);
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    current_ = limit.rlim_cur;
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &before_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

  rlim_t Current() const { return current_; }

 private:
  rlimit before_{};
  rlim_t current_ = 0;
};

// A connection to the socket, answered or not yet (it waits in the socket's queue), or none.
UniqueFd ConnectToSocket(const std::string& socketPath) {
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return UniqueFd();
  return fd;
}

// Connections that ask nothing are held up to a share of the process's descriptors, those of one
// name up to a smaller share: the rest are refused at once (closed unanswered), so that a flood
// cannot take every descriptor. Once the flood has gone, a client gets its instance.
TEST_F(PipeTest, SilentConnectionsBeyondTheShareOfANameAreRefusedAtOnce) {
  const DescriptorLimit limit(2048);  // 256 held of one name
  const HANDLE server = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  std::string socketPath;
  ASSERT_TRUE(PipeSocketPath(kName, socketPath));
  std::vector<UniqueFd> silent;
  for (int connection = 0; connection < 800; ++connection) {
    silent.push_back(ConnectToSocket(socketPath));
    ASSERT_TRUE(silent.back().Valid()) << std::strerror(errno);
  }
  // The last one is refused; by then every other has been held or refused. A held one hears
  // nothing for seconds.
  pollfd last{silent.back().Get(), POLLIN, 0};
  ASSERT_EQ(poll(&last, 1, 5000), 1);
  std::size_t refused = 0;
  for (const auto& fd : silent) {
    char byte = 0;
    if (recv(fd.Get(), &byte, 1, MSG_DONTWAIT) == 0) ++refused;
  }
  EXPECT_EQ(refused, silent.size() - limit.Current() / 8);
  silent.clear();

  HANDLE client = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && client == INVALID_HANDLE_VALUE; ++attempt) {
    client = OpenClient(GENERIC_WRITE);
    if (client == INVALID_HANDLE_VALUE) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(Connect(server), ERROR_PIPE_CONNECTED);
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(PipeTest, AFullNoWaitPipeDropsWholeRecordsWithoutBlocking) {
  const HANDLE server = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_NOWAIT);
  const HANDLE client = OpenClient(GENERIC_READ);
  ASSERT_EQ(Connect(server), ERROR_PIPE_CONNECTED);
  int accepted = 0;
  for (int i = 0; i < 5000; ++i) {
    const Record record = MakeRecord(std::to_string(i).c_str());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(server, record.data(), record.size(), &written, nullptr));
    ASSERT_TRUE(written == 0 || written == 512u);
    if (written == 0) break;
    ++accepted;
  }
  ASSERT_GT(accepted, 0);
  ASSERT_LT(accepted, 5000) << "the pipe never filled";
  for (int i = 0; i < accepted; ++i) {
    Record received{};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(client, received.data(), received.size(), &read, nullptr));
    ASSERT_EQ(read, 512u);
    ASSERT_EQ(std::string(received.data()), std::to_string(i));
  }
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(PipeTest, OpeningAPipeNobodyServesFails) {
  EXPECT_EQ(OpenClient(GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // A socket left by a server that died is not served either, and a new server takes it over.
  std::string socketPath;
  ASSERT_TRUE(PipeSocketPath(kName, socketPath));
  const HANDLE first = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  CloseHandle(first);
  {
    const UniqueFd stale(socket(AF_UNIX, SOCK_SEQPACKET, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(stale.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  EXPECT_EQ(OpenClient(GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  const HANDLE server = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const HANDLE client = OpenClient(GENERIC_READ);
  EXPECT_NE(client, INVALID_HANDLE_VALUE);
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(PipeTest, InstancesAreLimitedAndTheFirstInstanceFlagRefusesAnExistingName) {
  const DWORD openMode = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED;
  const HANDLE first = CreateServer(openMode | FILE_FLAG_FIRST_PIPE_INSTANCE, PIPE_TYPE_BYTE, 2);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateServer(openMode | FILE_FLAG_FIRST_PIPE_INSTANCE, PIPE_TYPE_BYTE, 2), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  const HANDLE second = CreateServer(openMode, PIPE_TYPE_BYTE, 2);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateServer(openMode, PIPE_TYPE_BYTE, 2), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
  CloseHandle(second);
  const HANDLE again = CreateServer(openMode, PIPE_TYPE_BYTE, 2);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
  CloseHandle(first);
}

// Threads of one process that make the first instances of a name at the same time: one makes
// the name, the others get instances of it up to the limit or are refused as one after the
// other would be, never with the error of a name that another process serves.
TEST_F(PipeTest, ThreadsMakingOneNameAtOnceShareItUpToItsInstances) {
  constexpr int kThreads = 8;
  constexpr DWORD kInstances = 3;
  for (const bool firstFlag : {false, true}) {
    SCOPED_TRACE(firstFlag ? "every thread asks for the first instance" : "no thread asks for the first instance");
    std::promise<void> go;
    const std::shared_future<void> ready = go.get_future().share();
    std::vector<std::future<std::pair<HANDLE, DWORD>>> made;
    for (int thread = 0; thread < kThreads; ++thread) {
      made.push_back(std::async(std::launch::async, [&] {
        ready.wait();
        const DWORD openMode = PIPE_ACCESS_INBOUND | (firstFlag ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
        const HANDLE server = CreateServer(openMode, PIPE_TYPE_BYTE, kInstances);
        return std::make_pair(server, GetLastError());
      }));
    }
    go.set_value();
    std::vector<HANDLE> servers;
    std::vector<DWORD> refusals;
    for (auto& result : made) {
      const auto [server, error] = result.get();
      if (server != INVALID_HANDLE_VALUE) {
        servers.push_back(server);
      } else {
        refusals.push_back(error);
      }
    }
    EXPECT_EQ(servers.size(), firstFlag ? 1u : kInstances);
    const DWORD refusal = firstFlag ? ERROR_ACCESS_DENIED : ERROR_PIPE_BUSY;
    EXPECT_EQ(std::count(refusals.begin(), refusals.end(), refusal), kThreads - static_cast<int>(servers.size()));
    const HANDLE client = OpenClient(GENERIC_WRITE);
    EXPECT_NE(client, INVALID_HANDLE_VALUE);
    CloseHandle(client);
    for (const HANDLE server : servers) CloseHandle(server);
  }
}

// Threads that serve and give up a few names over and over at once: a name is never served by
// two of them at a time, and once they have all ended every name is free again, in this process
// and in the kernel: no byte of the names' lock file is held then.
TEST_F(PipeTest, NamesServedAndGivenUpByManyThreadsAtOnceAreAllFreeAfterwards) {
  constexpr int kThreads = 8;
  constexpr int kNames = 4;
  constexpr int kRounds = 200;
  const auto nameOf = [](int number) { return L"\\\\.\\pipe\\churn." + std::to_wstring(number); };
  const auto serve = [&](int number) {
    return CreateNamedPipeW(nameOf(number), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE, PIPE_TYPE_BYTE, 1,
                            4096, 4096, 0, nullptr);
  };
  std::array<std::atomic<int>, kNames> servers{};
  std::atomic<bool> servedTwice{false};
  std::atomic<int> served{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      for (int round = 0; round < kRounds; ++round) {
        const int number = (thread + round) % kNames;
        const HANDLE server = serve(number);
        if (server == INVALID_HANDLE_VALUE) continue;
        if (servers[number]++ != 0) servedTwice = true;
        ++served;
        --servers[number];  // before the close: the next server may come at once after it
        CloseHandle(server);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(servedTwice);
  EXPECT_GE(served.load(), kNames);

  // Another open description of the lock file locks all of it only while this process holds no
  // byte of it.
  const auto lockFileFree = [] {
    const UniqueFd file(open(MachinePath("pipe/.names.lock").c_str(), O_RDWR | O_CLOEXEC));
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return file.Valid() && fcntl(file.Get(), F_OFD_SETLK, &whole) == 0;
  };
  EXPECT_TRUE(lockFileFree());
  std::vector<HANDLE> again;
  for (int number = 0; number < kNames; ++number) {
    again.push_back(serve(number));
    EXPECT_NE(again.back(), INVALID_HANDLE_VALUE) << number;
  }
  EXPECT_FALSE(lockFileFree());
  for (const HANDLE server : again) CloseHandle(server);
  EXPECT_TRUE(lockFileFree());
}

TEST_F(PipeTest, ANameServedByAnotherProcessIsBusyUntilThatProcessEnds) {
  FdPipe toParent;
  FdPipe toChild;
  ASSERT_TRUE(MakePipe(toParent, 0));
  ASSERT_TRUE(MakePipe(toChild, 0));
  const pid_t child = fork();
  if (child == 0) {
    toChild.write.Reset();
    const HANDLE server = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE);
    const char state = server == INVALID_HANDLE_VALUE ? 'n' : 'y';
    (void)!write(toParent.write.Get(), &state, 1);
    char ignored;
    (void)!read(toChild.read.Get(), &ignored, 1);  // until the parent closes its end
    _exit(0);
  }
  toChild.read.Reset();
  toParent.write.Reset();
  char state = 0;
  ASSERT_EQ(read(toParent.read.Get(), &state, 1), 1);
  ASSERT_EQ(state, 'y');

  EXPECT_EQ(CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
  const HANDLE client = OpenClient(GENERIC_READ);
  EXPECT_NE(client, INVALID_HANDLE_VALUE);
  CloseHandle(client);

  toChild.write.Reset();
  waitpid(child, nullptr, 0);
  const HANDLE server = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE);
  EXPECT_NE(server, INVALID_HANDLE_VALUE);
  CloseHandle(server);
}

// Every name's socket lies in the one pipe folder, which a service starting a thousand ports
// fills at once: serving a name makes its socket there and no file of its own beside it, and
// giving the name up leaves the folder as it was.
TEST_F(PipeTest, ServingNamesMakesOnlyTheirSocketsInThePipeFolder) {
  const std::wstring names[] = {L"\\\\.\\pipe\\first", L"\\\\.\\pipe\\second", L"\\\\.\\pipe\\third"};
  std::vector<HANDLE> servers;
  for (const std::wstring& name : names) {
    servers.push_back(CreateNamedPipeW(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr));
    ASSERT_NE(servers.back(), INVALID_HANDLE_VALUE);
  }
  const auto visibleEntries = [] {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(MachinePath("pipe"))) {
      const std::string name = entry.path().filename().string();
      if (name.front() != '.') entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  EXPECT_EQ(visibleEntries(), (std::vector<std::string>{"first", "second", "third"}));
  for (const HANDLE server : servers) CloseHandle(server);
  EXPECT_TRUE(visibleEntries().empty());
}

// The port listener's way: an overlapped connect whose event is waited on with a stop event.
TEST_F(PipeTest, OverlappedConnectCompletesThroughItsEvent) {
  const HANDLE server = CreateServer(PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 2);
  const HANDLE connected = CreateEventW(nullptr, 0, 0, nullptr);
  const HANDLE stop = CreateEventW(nullptr, 1, 0, nullptr);
  OVERLAPPED overlapped{};
  overlapped.hEvent = connected;
  ASSERT_EQ(Connect(server, &overlapped), ERROR_IO_PENDING);
  const HANDLE both[] = {stop, connected};
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_TIMEOUT);

  const HANDLE client = OpenClient(GENERIC_WRITE);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 5000), WAIT_OBJECT_0 + 1);
  DWORD transferred = 99;
  EXPECT_TRUE(GetOverlappedResult(server, &overlapped, &transferred, 0));

  DWORD written = 0;
  ASSERT_TRUE(WriteFile(client, "job:", 4, &written, nullptr));
  CloseHandle(client);
  std::string received;
  std::array<char, 16384> buffer{};
  DWORD read = 0;
  while (ReadFile(server, buffer.data(), buffer.size(), &read, nullptr)) received.append(buffer.data(), read);
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  EXPECT_EQ(received, "job:");
  CloseHandle(server);
  CloseHandle(connected);
  CloseHandle(stop);
}

TEST_F(PipeTest, AClientThatCameAndWentBeforeTheConnectReadsAsGone) {
  const HANDLE server = CreateServer(PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 2);
  CloseHandle(OpenClient(GENERIC_WRITE));
  OVERLAPPED overlapped{};
  EXPECT_EQ(Connect(server, &overlapped), ERROR_NO_DATA);

  // One that left data behind is served: the data is still there to read.
  ASSERT_TRUE(DisconnectNamedPipe(server));
  const HANDLE client = OpenClient(GENERIC_WRITE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(client, "abc", 3, &written, nullptr));
  CloseHandle(client);
  EXPECT_EQ(Connect(server, &overlapped), ERROR_PIPE_CONNECTED);
  char buffer[8] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(server, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "abc");
  CloseHandle(server);
}

// The console's way: an overlapped read waited on through the pipe handle and a stop event.
TEST_F(PipeTest, OverlappedReadCompletesThroughTheHandleOrIsCancelled) {
  const HANDLE server = CreateServer(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_NOWAIT);
  const HANDLE client = OpenClient(GENERIC_READ, FILE_FLAG_OVERLAPPED);
  ASSERT_EQ(Connect(server), ERROR_PIPE_CONNECTED);
  const HANDLE stop = CreateEventW(nullptr, 0, 0, nullptr);
  const HANDLE both[] = {client, stop};

  Record buffer{};
  OVERLAPPED overlapped{};
  ASSERT_FALSE(ReadFile(client, buffer.data(), buffer.size(), nullptr, &overlapped));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_TIMEOUT);
  const Record sent = MakeRecord("line");
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(server, sent.data(), sent.size(), &written, nullptr));
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 5000), WAIT_OBJECT_0);
  DWORD read = 0;
  ASSERT_TRUE(GetOverlappedResult(client, &overlapped, &read, 0));
  EXPECT_EQ(read, 512u);
  EXPECT_STREQ(buffer.data(), "line");

  // A record already there completes the read at once.
  ASSERT_TRUE(WriteFile(server, sent.data(), sent.size(), &written, nullptr));
  overlapped = OVERLAPPED{};
  EXPECT_TRUE(ReadFile(client, buffer.data(), buffer.size(), nullptr, &overlapped));
  EXPECT_EQ(WaitForSingleObject(client, 0), WAIT_OBJECT_0);

  overlapped = OVERLAPPED{};
  ASSERT_FALSE(ReadFile(client, buffer.data(), buffer.size(), nullptr, &overlapped));
  SetEvent(stop);
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 5000), WAIT_OBJECT_0 + 1);
  EXPECT_FALSE(GetOverlappedResult(client, &overlapped, &read, 0));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  ASSERT_TRUE(CancelIo(client));
  EXPECT_FALSE(GetOverlappedResult(client, &overlapped, &read, 0));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);

  // The server going away ends a pending read with a broken pipe.
  overlapped = OVERLAPPED{};
  ASSERT_FALSE(ReadFile(client, buffer.data(), buffer.size(), nullptr, &overlapped));
  CloseHandle(server);
  EXPECT_EQ(WaitForSingleObject(client, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(GetOverlappedResult(client, &overlapped, &read, 0));
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  CloseHandle(client);
  CloseHandle(stop);
}

TEST_F(PipeTest, AShortReadOfARecordKeepsItsRest) {
  const HANDLE server = CreateServer(PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE);
  const HANDLE client = OpenClient(GENERIC_READ | GENERIC_WRITE);
  ASSERT_EQ(Connect(server), ERROR_PIPE_CONNECTED);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(client, "abcdef", 6, &done, nullptr));
  ASSERT_TRUE(WriteFile(client, "gh", 2, &done, nullptr));
  char buffer[4] = {};
  EXPECT_FALSE(ReadFile(server, buffer, 4, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(std::string(buffer, done), "abcd");
  EXPECT_TRUE(ReadFile(server, buffer, 4, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "ef");
  EXPECT_TRUE(ReadFile(server, buffer, 4, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "gh");
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(PipeTest, ABlockingReadEndsWhenAnotherThreadDisconnectsTheEnd) {
  const HANDLE server = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const HANDLE client = OpenClient(GENERIC_WRITE);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Connect(server), ERROR_PIPE_CONNECTED);
  auto read = std::async(std::launch::async, [server] {
    Record record{};
    DWORD got = 0;
    return ReadFile(server, record.data(), static_cast<DWORD>(record.size()), &got, nullptr);
  });
  // Let the read block first; the disconnect must wake it whenever it comes.
  EXPECT_EQ(read.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_TRUE(DisconnectNamedPipe(server));
  const bool ended = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended) CloseHandle(client);  // unblocks a read that the disconnect did not end
  ASSERT_TRUE(ended);
  EXPECT_FALSE(read.get());
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(PipeTest, BadArgumentsAreRefused) {
  EXPECT_EQ(CreateNamedPipeW(L"C:\\not-a-pipe", PIPE_ACCESS_INBOUND, 0, 1, 0, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_EQ(CreateServer(0, PIPE_TYPE_BYTE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Another process that connects to the pipe as the test tells it: what it does runs once the
// test writes a byte, and it ends, closing the connections it holds, once the test closes its end.
class OtherClient {
 public:
  using Body = std::function<char(const std::string& socketPath, std::vector<UniqueFd>& held)>;
  explicit OtherClient(const Body& body) {
    std::string socketPath;
    EXPECT_TRUE(PipeSocketPath(kName, socketPath));
    EXPECT_TRUE(MakePipe(toChild_, 0) && MakePipe(toParent_, 0));
    process_ = fork();
    if (process_ == 0) {
      toChild_.write.Reset();
      toParent_.read.Reset();
      char go = 0;
      if (read(toChild_.read.Get(), &go, 1) != 1) _exit(1);
      std::vector<UniqueFd> held;
      const char result = body(socketPath, held);
      (void)!write(toParent_.write.Get(), &result, 1);
      (void)!read(toChild_.read.Get(), &go, 1);  // until the parent closes its end
      _exit(0);
    }
    toChild_.read.Reset();
    toParent_.write.Reset();
  }
  ~OtherClient() {
    toChild_.write.Reset();
    waitpid(process_, nullptr, 0);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  void Go() { EXPECT_EQ(write(toChild_.write.Get(), "g", 1), 1); }
  // Whether the body has returned.
  bool Returned() {
    pollfd returned{toParent_.read.Get(), POLLIN, 0};
    return poll(&returned, 1, 0) == 1;
  }
  // What the body returned.
  char Result() {
    char result = 0;
    return read(toParent_.read.Get(), &result, 1) == 1 ? result : '?';
  }

 private:
  FdPipe toChild_;
  FdPipe toParent_;
  pid_t process_ = -1;
};

// The server answers its own process first: the clients of the test come first, another
// process's do not.
void AnswerThisProcessFirst(HANDLE server) {
  ASSERT_TRUE(SetNamedPipeFirstClients(
      server, [self = static_cast<DWORD>(getpid())](DWORD process) { return process == self; }));
}

// A client whose process the server answers first gets its instance while silent connections of
// another process fill all that the name may hold, however many more that process makes.
TEST_F(PipeTest, AClientThatComesFirstIsAnsweredWhileOthersFillWhatItsNameMayHold) {
  OtherClient flood([](const std::string& socketPath, std::vector<UniqueFd>& silent) {
    for (int connection = 0; connection < 400; ++connection) silent.push_back(ConnectToSocket(socketPath));
    return 'f';
  });
  const DescriptorLimit limit(1024);  // 128 held of one name
  const HANDLE server = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  AnswerThisProcessFirst(server);
  flood.Go();
  ASSERT_EQ(flood.Result(), 'f');

  const HANDLE client = OpenClient(GENERIC_WRITE);
  EXPECT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(Connect(server), ERROR_PIPE_CONNECTED);
  CloseHandle(client);
  CloseHandle(server);
}

// Of the clients waiting for an instance, one that comes first is told before those of another
// process that began to wait before it, and the instance is kept for it meanwhile.
TEST_F(PipeTest, AWaitingClientThatComesFirstIsToldBeforeThoseWhoWaitedLonger) {
  const HANDLE server = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 2);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  AnswerThisProcessFirst(server);
  const HANDLE holder = OpenClient(GENERIC_WRITE);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  // Told that an instance listens within a second: 't', else 'w'.
  OtherClient earlier([](const std::string& socketPath, std::vector<UniqueFd>&) {
    const UniqueFd waiting = ConnectToSocket(socketPath);
    unsigned char timeOut[4];
    unsigned char told = 0;
    pollfd answer{waiting.Get(), POLLIN, 0};
    if (send(waiting.Get(), &kAskWait, 1, MSG_NOSIGNAL) != 1 || recv(waiting.Get(), timeOut, 4, MSG_WAITALL) != 4)
      return '?';
    return poll(&answer, 1, 1000) == 1 && recv(waiting.Get(), &told, 1, 0) == 1 && told == kInstanceListening ? 't'
                                                                                                              : 'w';
  });
  earlier.Go();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // it waits before the test's own client
  auto told = std::async(std::launch::async, [] { return WaitNamedPipeW(kName, 5000) ? 0 : GetLastError(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const HANDLE second = CreateServer(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 2);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  ASSERT_EQ(told.get(), ERROR_SUCCESS);
  EXPECT_FALSE(earlier.Returned()) << "the client that waited longer was told first";
  const HANDLE client = OpenClient(GENERIC_WRITE);
  EXPECT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(earlier.Result(), 'w') << "the client that waited longer was told of an instance taken";
  for (const HANDLE handle : {client, holder, second, server}) CloseHandle(handle);
}

}  // namespace
}  // namespace platform
