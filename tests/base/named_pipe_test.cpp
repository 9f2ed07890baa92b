#include "base/NamedPipe.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "base/security_attributes.h"
#include "platform/clock.h"
#include "platform/files/file.h"
#include "platform/files/path_map.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "support/child_process.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"

namespace {

using namespace platform;

const std::wstring kPortPipe = L"\\\\.\\pipe\\com.velloran.port\\Test";
constexpr DWORD kFirstInstance = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE;

class NamedPipeTest : public ::testing::Test {
 protected:
  NamedPipeTest() {
    previousSleep_ = SetSleepHook([this](DWORD milliseconds) {
      sleeps_.push_back(milliseconds);
      if (onSleep_) onSleep_();
    });
  }
  ~NamedPipeTest() override { SetSleepHook(previousSleep_); }

  void Create(NamedPipe& pipe, DWORD openMode, const SECURITY_ATTRIBUTES* attributes = nullptr) {
    pipe.Create(kPortPipe, openMode, PIPE_REJECT_REMOTE_CLIENTS, 2, 16384, 16384, INFINITE, attributes);
  }

  // The message and code of what Create throws.
  std::pair<std::wstring, DWORD> CreateFailure(NamedPipe& pipe, const std::wstring& name, DWORD openMode) {
    try {
      pipe.Create(name, openMode, 0, 2, 16384, 16384, INFINITE, nullptr);
    } catch (const Win32Exception& e) {
      return {e.GetMessage(), e.GetErrorCode()};
    }
    return {};
  }

  TempMachine machine_;
  std::vector<DWORD> sleeps_;
  std::function<void()> onSleep_;

 private:
  SleepHook previousSleep_;
};

TEST_F(NamedPipeTest, ANameWhoseInstancesAreAllBusyIsTriedFourteenTimesWithDoublingPauses) {
  NamedPipe first;
  Create(first, kFirstInstance);
  NamedPipe second;
  Create(second, kFirstInstance & ~FILE_FLAG_FIRST_PIPE_INSTANCE);
  NamedPipe third;
  const auto [message, code] = CreateFailure(third, kPortPipe, kFirstInstance & ~FILE_FLAG_FIRST_PIPE_INSTANCE);
  EXPECT_EQ(code, ERROR_PIPE_BUSY);
  EXPECT_NE(message.find(L"(NamedPipe.cpp - 49)"), std::wstring::npos);
  std::vector<DWORD> expected;
  for (DWORD pause = 2; pause <= 16384; pause *= 2) expected.push_back(pause);
  EXPECT_EQ(sleeps_, expected);
  EXPECT_EQ(third.Get(), INVALID_HANDLE_VALUE);
}

// A first instance is refused while the name exists; it is created once the name is free.
TEST_F(NamedPipeTest, APipeFreedDuringThePausesIsCreated) {
  auto holder = std::make_unique<NamedPipe>();
  Create(*holder, kFirstInstance);
  onSleep_ = [&] {
    if (sleeps_.size() == 3) holder.reset();
  };
  NamedPipe pipe;
  Create(pipe, kFirstInstance);
  EXPECT_NE(pipe.Get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(sleeps_, (std::vector<DWORD>{2, 4, 8}));
}

TEST_F(NamedPipeTest, AnotherErrorIsThrownAtOnce) {
  NamedPipe pipe;
  const auto [message, code] = CreateFailure(pipe, L"C:\\not-a-pipe", PIPE_ACCESS_INBOUND);
  EXPECT_EQ(code, ERROR_INVALID_NAME);
  EXPECT_NE(message.find(L"(NamedPipe.cpp - 43)"), std::wstring::npos);
  EXPECT_TRUE(sleeps_.empty());
}

TEST_F(NamedPipeTest, CloseWithoutAPipeAndASecondCloseDoNothing) {
  NamedPipe never;
  never.Close();
  NamedPipe pipe;
  Create(pipe, kFirstInstance);
  pipe.Close();
  EXPECT_EQ(pipe.Get(), INVALID_HANDLE_VALUE);
  pipe.Close();
  // The name is free again once the pipe is closed.
  NamedPipe again;
  Create(again, kFirstInstance);
  EXPECT_TRUE(sleeps_.empty());
}

// A port's pipe is for the accounts that may print, the administrators, as every other pipe
// whose descriptor grants nothing to everyone; only a grant to everyone opens one to all.
TEST_F(NamedPipeTest, APortPipeAdmitsAdministratorsOnlyAndAnOpenOneEveryAccount) {
  std::string socketPath;
  ASSERT_TRUE(PipeSocketPath(kPortPipe, socketPath));
  struct stat status {};
  {
    const SecurityAttributes attributes;
    NamedPipe pipe;
    Create(pipe, kFirstInstance, attributes.Get());
    ASSERT_EQ(stat(socketPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, geteuid());
  }
  const SecurityAttributes everyone(L"D:(A;;GRGW;;;WD)");
  NamedPipe pipe;
  Create(pipe, kFirstInstance, everyone.Get());
  ASSERT_EQ(stat(socketPath.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666u);
}

// An account that is no administrator cannot reach a port's pipe, so it can neither hold the
// printer nor send data; root serving a machine that another account owns gives that
// administrator the pipe.
TEST_F(NamedPipeTest, OnlyTheAdministratorsOfTheMachineConnectToAPortPipe) {
  SKIP_UNLESS_ROOT();
  // Open to every account, as the machine's usual root is, so that only the pipe keeps them out.
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
  const ThrowawayAccount stranger("p0rt stranger");
  const ThrowawayAccount owner("p0rt owner");
  const auto connects = [](const ThrowawayAccount& account) {
    return WaitChild(ForkChild([&] {
      if (setgroups(0, nullptr) != 0 || setgid(account.Gid()) != 0 || setuid(account.Uid()) != 0) return 99;
      const HANDLE client = CreateFileW(kPortPipe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (client != INVALID_HANDLE_VALUE) return 0;
      return GetLastError() == ERROR_ACCESS_DENIED ? 1 : 2;
    }));
  };
  {
    const SecurityAttributes attributes;
    NamedPipe pipe;
    Create(pipe, kFirstInstance, attributes.Get());
    EXPECT_EQ(connects(stranger), 1);
    EXPECT_EQ(connects(owner), 1);
  }
  ASSERT_EQ(chown(machine_.Root().c_str(), owner.Uid(), owner.Gid()), 0);
  const SecurityAttributes attributes;
  NamedPipe pipe;
  Create(pipe, kFirstInstance, attributes.Get());
  EXPECT_EQ(connects(stranger), 1);
  EXPECT_EQ(connects(owner), 0);
}

}  // namespace
