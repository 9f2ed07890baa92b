// The log thread: connection attempts shown as dots, each log record a line, a broken pipe
// reported, and a stop that ends the thread at once wherever it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "base/server_pipe.h"
#include "console/servicelink/pipecontrolmessenger.h"
#include "console_machine.h"
#include "event_collector.h"
#include "platform/clock.h"
#include "platform/files/file.h"
#include "platform/handle.h"
#include "platform/pipes/pipe.h"

namespace {

// Far above any pause of the workers, far below their waits: a stop that waits for a service,
// a record or a time-out instead of ending at once fails.
constexpr auto kPromptly = std::chrono::seconds(10);

using Clock = std::chrono::steady_clock;

bool Has(const std::vector<wxString>& lines, const wxString& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class PipeMessengerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pause between attempts takes no real time; the attempts are counted.
    previousSleep_ = platform::SetSleepHook([this](platform::DWORD) { ++pauses_; });
  }
  void TearDown() override {
    platform::SetSleepHook(previousSleep_);
    if (!platform::IsNoHandle(server_)) platform::CloseHandle(server_);
  }

  void Serve() {
    server_ = platform::CreateNamedPipeW(
        kLogPipeName, platform::PIPE_ACCESS_OUTBOUND,
        platform::PIPE_TYPE_MESSAGE | platform::PIPE_READMODE_MESSAGE | platform::PIPE_NOWAIT, 1, 0, 0, 0, nullptr);
    ASSERT_FALSE(platform::IsNoHandle(server_));
  }

  // Serves the log pipe and starts the messenger; whether it said it is connected.
  bool StartConnected(PipeControlMessenger& messenger) {
    Serve();
    if (HasFatalFailure()) return false;
    messenger.Start(&events_);
    return events_.DeliverUntil([&] { return Has(events_.lines, "Connected to Velloran service"); });
  }

  // Stops the messenger and tells how long the thread took to end.
  static Clock::duration StopTime(PipeControlMessenger& messenger) {
    const auto start = Clock::now();
    messenger.StopAndWait();
    return Clock::now() - start;
  }

  ConsoleMachine machine_;
  EventCollector events_;
  platform::SleepHook previousSleep_;
  std::atomic<int> pauses_{0};
  platform::HANDLE server_ = nullptr;
};

TEST_F(PipeMessengerTest, WithoutAServerEachAttemptAddsADot) {
  PipeControlMessenger messenger;
  messenger.Start(&events_);
  ASSERT_TRUE(events_.DeliverUntil([&] { return events_.lines.size() >= 4; }));
  messenger.StopAndWait();
  EXPECT_EQ(events_.lines[0], "Connecting to Velloran service");
  EXPECT_EQ(events_.lines[1], ".");
  EXPECT_EQ(events_.lines[3], ".");
  EXPECT_GE(pauses_.load(), 10);  // ten short pauses between two attempts
}

TEST_F(PipeMessengerTest, EveryRecordBecomesALineAndABrokenPipeIsReported) {
  PipeControlMessenger messenger;
  ASSERT_TRUE(StartConnected(messenger));
  LogPipeServer pipe(server_);
  pipe.Send(L"2026/03/07 09:05 0001 first\n");
  pipe.Send(L"");
  pipe.Send(L"second\r\n");
  ASSERT_TRUE(events_.DeliverUntil([&] { return Has(events_.lines, "second\r"); }));
  platform::CloseHandle(server_);
  server_ = nullptr;
  ASSERT_TRUE(events_.DeliverUntil([&] { return Has(events_.lines, "Velloran server disconnected."); }));
  messenger.StopAndWait();

  const auto connected = std::find(events_.lines.begin(), events_.lines.end(), "Connected to Velloran service");
  ASSERT_GE(events_.lines.end() - connected, 5);
  EXPECT_EQ(connected[1], "2026/03/07 09:05 0001 first");
  EXPECT_EQ(connected[2], "");
  EXPECT_EQ(connected[3], "second\r");  // only the one last control character goes
  EXPECT_EQ(connected[4], "Velloran server disconnected.");
}

// An entry longer than a record comes in several; the console shows it as the one line it is.
// A record of a full length shows once no continuation follows it, and a continuation that
// follows no full record, whose start was lost, stays a line of its own.
TEST_F(PipeMessengerTest, TheRecordsOfALongEntryBecomeOneLine) {
  PipeControlMessenger messenger;
  ASSERT_TRUE(StartConnected(messenger));
  LogPipeServer pipe(server_);
  const std::wstring failure = L"2026/03/07 09:05 0001 [Error]The mail to " + std::wstring(150, L'x') +
                               L" could not be sent: the address is one which is no mailbox of the server";
  const std::wstring full(126, L'f');
  pipe.Send(failure);
  pipe.Send(L"short");
  pipe.Send(full);
  ASSERT_TRUE(events_.DeliverUntil([&] { return Has(events_.lines, full); }));
  pipe.Write(std::wstring(1, kLogPipeContinuationMark) + L"lost start");
  pipe.Send(L"last");
  ASSERT_TRUE(events_.DeliverUntil([&] { return Has(events_.lines, "last"); }));
  messenger.StopAndWait();

  const auto connected = std::find(events_.lines.begin(), events_.lines.end(), "Connected to Velloran service");
  ASSERT_EQ(events_.lines.end() - connected, 6);
  EXPECT_EQ(connected[1], failure);
  EXPECT_EQ(connected[2], "short");
  EXPECT_EQ(connected[3], full);
  EXPECT_EQ(connected[4], "\tlost start");
  EXPECT_EQ(connected[5], "last");
}

// While another console reads the log, this one keeps adding dots; it shows itself connected
// once the service has let the other go, and reads from the next entry on.
TEST_F(PipeMessengerTest, ASecondConsoleKeepsConnectingUntilTheFirstIsLetGo) {
  Serve();
  LogPipeServer pipe(server_);
  const platform::HANDLE first = platform::CreateFileW(kLogPipeName, platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                                       nullptr, platform::OPEN_EXISTING, 0, nullptr);
  ASSERT_FALSE(platform::IsNoHandle(first));
  PipeControlMessenger messenger;
  messenger.Start(&events_);
  ASSERT_TRUE(events_.DeliverUntil([&] { return events_.lines.size() >= 3; }));
  EXPECT_EQ(events_.lines[1], ".");
  EXPECT_EQ(events_.lines[2], ".");
  EXPECT_FALSE(Has(events_.lines, "Connected to Velloran service"));

  platform::CloseHandle(first);
  pipe.Send(L"finds the first console gone");
  ASSERT_TRUE(events_.DeliverUntil([&] { return Has(events_.lines, "Connected to Velloran service"); }));
  pipe.Send(L"for the second console");
  ASSERT_TRUE(events_.DeliverUntil([&] { return Has(events_.lines, "for the second console"); }));
  messenger.StopAndWait();
  EXPECT_FALSE(Has(events_.lines, "finds the first console gone"));
}

TEST_F(PipeMessengerTest, AStopEndsTheThreadWhileItWaitsForARecord) {
  PipeControlMessenger messenger;
  ASSERT_TRUE(StartConnected(messenger));
  EXPECT_LT(StopTime(messenger), kPromptly);
}

TEST_F(PipeMessengerTest, AThreadNeverStartedEndsWithoutWaiting) {
  PipeControlMessenger messenger;
  EXPECT_LT(StopTime(messenger), kPromptly);
  wxTheApp->ProcessPendingEvents();
  EXPECT_TRUE(events_.lines.empty());
}

}  // namespace
