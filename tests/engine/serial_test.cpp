#include "engine/job/serial.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "base/registry.h"
#include "platform/codepage.h"
#include "support/child_process.h"
#include "support/temp_machine.h"

namespace {

std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

// The Win32 code and message of what NextSerialNumber threw; 0 when it threw nothing.
std::pair<platform::DWORD, std::string> Failure() {
  try {
    NextSerialNumber();
  } catch (const Win32Exception& e) {
    return {e.GetErrorCode(), Narrow(e.GetMessage())};
  }
  return {0, ""};
}

TEST(NextSerialNumber, AddsOneToTheStoredText) {
  const TempMachine machine;
  struct Case {
    std::wstring stored;
    std::int32_t next;
    std::wstring written;
  };
  const std::vector<Case> cases = {
      {L"41", 42, L"42"},
      {L"0", 1, L"1"},
      {L"abc", 1, L"1"},
      {L"", 1, L"1"},
      {L"  7 jobs", 8, L"8"},
      {L"-5", -4, L"4294967292"},
      // The largest number steps to the smallest; stored unsigned, it reads back whole, so the
      // counter goes on through the negative numbers back to 0.
      {L"2147483647", -2147483648, L"2147483648"},
      {L"2147483648", -2147483647, L"2147483649"},
      {L" +3000000000", -1294967295, L"3000000001"},
      {L"4294967295", 0, L"0"},
      {L"99999999999", 0, L"0"},
      {L"-99999999999", -2147483647, L"2147483649"},
  };
  for (const auto& c : cases) {
    SetRegistryString(L"SerialNumber", c.stored);
    EXPECT_EQ(NextSerialNumber(), c.next) << Narrow(c.stored);
    EXPECT_EQ(GetRegistryString(L"SerialNumber"), c.written) << Narrow(c.stored);
  }
}

TEST(NextSerialNumber, FailsWithoutItsValue) {
  const TempMachine machine;
  const auto [noKey, noKeyMessage] = Failure();
  EXPECT_EQ(noKey, platform::ERROR_FILE_NOT_FOUND);
  EXPECT_NE(noKeyMessage.find("(serial.cpp - 19)"), std::string::npos) << noKeyMessage;

  SetRegistryString(L"Other", L"1");
  const auto [noValue, noValueMessage] = Failure();
  EXPECT_EQ(noValue, platform::ERROR_FILE_NOT_FOUND);
  EXPECT_NE(noValueMessage.find("(serial.cpp - 28)"), std::string::npos) << noValueMessage;
  EXPECT_EQ(GetRegistryString(L"SerialNumber"), L"");

  SetRegistryDword(L"SerialNumber", 5);
  EXPECT_EQ(Failure().first, platform::ERROR_INVALID_DATA);
  SetRegistryString(L"SerialNumber", std::wstring(300, L'1'));
  EXPECT_EQ(Failure().first, platform::ERROR_MORE_DATA);
}

// Two processes with several threads each, as the service's intake and another program
// would run: no number is handed out twice and none is lost.
TEST(NextSerialNumber, ProcessesAndThreadsGetDistinctNumbers) {
  const TempMachine machine;
  constexpr int kProcesses = 2;
  constexpr int kThreads = 4;
  constexpr int kCalls = 50;
  // The store is first opened in a child, so no process carries an open store across a fork.
  ASSERT_EQ(WaitChild(ForkChild([] {
              SetRegistryString(L"SerialNumber", L"100");
              return 0;
            })),
            0);
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const std::string file = machine.Path("serials-" + std::to_string(process));
    children.push_back(ForkChild([file] {
      std::vector<std::vector<std::int32_t>> numbers(kThreads);
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&numbers, t] {
          for (int i = 0; i < kCalls; ++i) numbers[t].push_back(NextSerialNumber());
        });
      }
      for (auto& thread : threads) thread.join();
      std::ofstream out(file);
      for (const auto& list : numbers)
        for (const auto number : list) out << number << '\n';
      return out ? 0 : 1;
    }));
  }
  for (const pid_t child : children) ASSERT_EQ(WaitChild(child), 0);

  std::set<std::int32_t> seen;
  for (int process = 0; process < kProcesses; ++process) {
    std::ifstream in(machine.Path("serials-" + std::to_string(process)));
    for (std::int32_t number; in >> number;) EXPECT_TRUE(seen.insert(number).second) << number << " twice";
  }
  constexpr int kTotal = kProcesses * kThreads * kCalls;
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kTotal));
  EXPECT_EQ(*seen.begin(), 101);
  EXPECT_EQ(*seen.rbegin(), 100 + kTotal);
  EXPECT_EQ(GetRegistryString(L"SerialNumber"), std::to_wstring(100 + kTotal));
}

}  // namespace
