// Every run of a script ends within its time bound, whatever it spends the time on (statements,
// or long work inside the languages' built-in functions), and within its memory bound, whatever
// it allocates.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "engine/job/job.h"
#include "platform/codepage.h"
#include "tests/engine/scripting/run_failure.h"

namespace {

using namespace std::chrono_literals;

// The message of a run that takes nearly all of the memory bound at once; empty when it may,
// as it may only when the runs before it on this thread gave back all that they were charged.
std::wstring TakeNearlyAllMemory() {
  IJob job;
  return RunFailure(L"Dim a(3)\nFor i = 0 To 3\n  a(i) = String(15000000, \"x\")\nNext", L"VBScript", &job, false,
                    std::chrono::seconds(60));
}

struct Case {
  const wchar_t* language;
  const wchar_t* code;
};

TEST(ScriptBounds, LongWorkInsideBuiltInFunctionsEndsAtTheTimeBound) {
  const Case cases[] = {
      {L"VBScript", L"s = String(10000000, \"a\")\nFor i = 1 To 200\n  t = Replace(s, \"a\", \"b\")\nNext"},
      {L"VBScript", L"h = String(800000, \"a\")\nn = String(399999, \"a\") & \"b\"\nx = InStr(h, n)"},
      {L"VBScript", L"h = String(800000, \"a\")\nn = String(399999, \"a\") & \"b\"\nx = InStr(1, h, n, 1)"},
      {L"VBScript", L"h = String(800000, \"a\")\nn = String(399999, \"a\") & \"b\"\nx = InStrRev(h, n)"},
      {L"VBScript", L"h = String(60000, \"a\")\nn = String(29999, \"a\") & \"b\"\nDo\n  x = InStr(h, n)\nLoop"},
      {L"VBScript", L"Do\n  s = String(10000000, \"x\")\nLoop"},
      {L"VBScript", L"a = String(10000000, \"x\")\nb = String(10000000, \"x\")\nDo\n  c = (a = b)\nLoop"},
      {L"VBScript", L"s = String(200000, \",\")\nDo\n  p = Split(s, \",\")\n  t = Join(p, \"\")\nLoop"},
      {L"VBScript", L"Dim a()\nDo\n  ReDim a(10000000)\nLoop"},
      {L"JScript", L"while (true) { s = new Array(100001).join('x'); }"},
      {L"JScript", L"var s = new Array(100000001).join('a');"},
      {L"JScript", L"for (;;) { try { new Array(100000001).join('a'); } catch (e) {} }"},
      {L"JScript", L"var h = new Array(800001).join('a');\nvar n = new Array(400000).join('a') + 'b';\nh.indexOf(n);"},
      {L"JScript", L"var h = new Array(800001).join('a');\nvar n = new Array(400000).join('a') + 'b';\nh.split(n);"},
      {L"JScript", L"/(x+x+)+y/.test(new Array(40).join('x'));"},
      {L"JScript", L"new Array(1e9).forEach(function () {});"},
      {L"JScript", L"new Array(1e9).lastIndexOf(1);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::WideToUtf8(c.code));
    IJob job;
    const std::wstring message = RunFailure(c.code, c.language, &job, false, 300ms);
    EXPECT_NE(message.find(L"The script did not end within 300 milliseconds and was stopped"), std::wstring::npos)
        << platform::WideToUtf8(message);
  }
  EXPECT_EQ(platform::WideToUtf8(TakeNearlyAllMemory()), "") << "the stopped runs left memory charged";
}

// The error a script ends with and the most memory the process held, run in a child process of
// its own so that the peak is the script's alone.
struct MemoryOutcome {
  std::string message;
  long peakMegabytes = 0;
};

MemoryOutcome RunInChild(const Case& c) {
  int channel[2];
  if (pipe(channel) != 0) return {"no pipe", 0};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    IJob job;
    const std::string message = platform::WideToUtf8(RunFailure(c.code, c.language, &job, false, 60s));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const std::string left = TakeNearlyAllMemory().empty() ? "" : " (and left memory charged)";
    const std::string report = std::to_string(usage.ru_maxrss / 1024) + "\n" + message + left;
    (void)!write(channel[1], report.data(), report.size());
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(got));
  close(channel[0]);
  waitpid(child, nullptr, 0);
  const std::size_t lineEnd = report.find('\n');
  if (lineEnd == std::string::npos) return {"the child reported nothing", 0};
  return {report.substr(lineEnd + 1), std::stol(report.substr(0, lineEnd))};
}

TEST(ScriptBounds, EverythingAScriptAllocatesCountsAgainstTheMemoryBound) {
  const Case cases[] = {
      {L"VBScript", L"x = Split(String(16000000, \",\"), \",\")"},
      {L"VBScript", L"Dim a()\nReDim a(0)\nDo\n  ReDim Preserve a(UBound(a) + 100000)\nLoop"},
      {L"VBScript",
       L"Dim a()\nReDim a(0)\nDo\n  n = UBound(a) + 1\n  ReDim Preserve a(n)\n  a(n) = \"item\" & n\nLoop"},
      {L"VBScript", L"s = \"\"\nDo\n  s = s & String(1000000, \"x\")\n  t = t & s\nLoop"},
      {L"VBScript", L"Dim a()\nReDim a(0)\nDo\n  n = UBound(a) + 1\n  ReDim Preserve a(n)\n  a(n) = Array(n)\nLoop"},
      {L"JScript",
       L"var a = [];\nfor (;;) {\n  var b = new Array(1000);\n  for (var i = 0; i < 1000; i++) b[i] = i;\n  "
       L"a.push(b);\n}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::WideToUtf8(c.code));
    const MemoryOutcome outcome = RunInChild(c);
    EXPECT_TRUE(outcome.message.find("Out of memory") != std::string::npos ||
                outcome.message.find("Out of string space") != std::string::npos ||
                outcome.message.find("alloc failed") != std::string::npos)
        << outcome.message;
    EXPECT_EQ(outcome.message.find("left memory charged"), std::string::npos) << outcome.message;
    // The bound is 256 MiB; the program and the test take a little besides.
    EXPECT_LT(outcome.peakMegabytes, 360) << outcome.message;
  }
}

}  // namespace
