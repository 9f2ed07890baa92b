#include "base/NamedPipe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "base/security_attributes.h"
#include "platform/clock.h"
#include "platform/files/file.h"
#include "platform/files/path_map.h"
#include "platform/handle.h"
#include "platform/pipes/pipe.h"
#include "support/temp_machine.h"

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

// Any account may connect to a port's pipe to deliver a job; only root owns it.
TEST_F(NamedPipeTest, APortPipeAdmitsEveryAccountAndAPlainOneOnlyItsOwner) {
  std::string socketPath;
  ASSERT_TRUE(PipeSocketPath(kPortPipe, socketPath));
  struct stat status {};
  {
    const SecurityAttributes attributes;
    NamedPipe pipe;
    Create(pipe, kFirstInstance, attributes.Get());
    ASSERT_EQ(stat(socketPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666u);
    EXPECT_EQ(status.st_uid, geteuid());
  }
  SECURITY_DESCRIPTOR adminsOnly;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;BA)", SDDL_REVISION_1, &adminsOnly));
  SECURITY_ATTRIBUTES attributes;
  attributes.lpSecurityDescriptor = &adminsOnly;
  NamedPipe pipe;
  Create(pipe, kFirstInstance, &attributes);
  ASSERT_EQ(stat(socketPath.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
