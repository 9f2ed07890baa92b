// Running a program for a job: its arguments, its output in the log, its exit code on the job,
// and the time-out that is counted afresh while it writes.
#include "engine/delivery/run_program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "base/exception.h"
#include "delivery_fixture.h"
#include "platform/codepage.h"

namespace {

class RunProgramTest : public DeliveryTest {
 protected:
  // A shell script file of the machine, started directly (its first line names its shell).
  std::wstring Script(const std::string& name, const std::string& body) const {
    WriteFile(name, "#!/bin/sh\n" + body);
    chmod(machine_.Path(name).c_str(), 0755);
    return WindowsPath(name);
  }

  std::wstring Run(RunProgram& action) {
    try {
      action.Run(job_, false);
    } catch (const Exception& e) {
      return e.GetMessage();
    }
    return std::wstring();
  }

  static RunProgram Program(const std::wstring& program, bool out, bool err, std::int32_t timeout = 30) {
    RunProgram action;
    action.Program = program;
    action.Parameters = L"";
    action.StdOut = out;
    action.StdErr = err;
    action.Timeout = timeout;
    return action;
  }
};

TEST_F(RunProgramTest, OutputReachesTheLogAsAskedAndTheExitCodeTheJob) {
  const std::wstring program = Script("both.sh", "echo to-out\necho to-err >&2\nexit 3\n");
  struct Case {
    bool out;
    bool err;
  };
  for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.out) + std::to_string(c.err));
    const std::size_t outBefore = LogLinesWith(L"to-out");
    const std::size_t errBefore = LogLinesWith(L"to-err");
    RunProgram action = Program(program, c.out, c.err);
    job_->PutExitCode(77);
    EXPECT_EQ(Run(action), L"");
    EXPECT_EQ(job_->GetExitCode(), 3);
    EXPECT_EQ(LogLinesWith(L"to-out"), outBefore + (c.out ? 1 : 0));
    EXPECT_EQ(LogLinesWith(L"to-err"), errBefore + (c.err ? 1 : 0));
  }
  EXPECT_EQ(LogLinesWith(L"Running external program: " + program), 4u);
}

TEST_F(RunProgramTest, EveryByteWrittenBeforeTheEndIsLogged) {
  RunProgram action = Program(Script("long.sh", "head -c 3000 /dev/zero | tr '\\0' 'x'\necho\n"), true, true);
  EXPECT_EQ(Run(action), L"");
  // Logged in the pieces read, of at most 1024 bytes each.
  std::ifstream log(machine_.Path("test.log"), std::ios::binary);
  std::size_t logged = 0;
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.find_first_not_of('x') != std::string::npos) continue;
    EXPECT_LE(line.size(), 1024u);
    logged += line.size();
  }
  EXPECT_EQ(logged, 3000u);
}

// Each argument of the parameters is expanded on its own: a job value with blanks and quotes
// stays one argument, and the print file arrives as the path the program can open.
TEST_F(RunProgramTest, JobValuesCannotAddArguments) {
  job_->PutDocument(L"my \"odd\" file");
  RunProgram action = Program(Script("args.sh", "for a in \"$@\"; do echo \"[$a]\"; done\ncat \"$1\"\n"), true, true);
  action.Parameters = L"\"?PF?\" ?DN? plain \"two words\"";
  EXPECT_EQ(Run(action), L"");
  EXPECT_EQ(LogLinesWith(L"[" + platform::Utf8ToWide(machine_.Path("spool/job.prn")) + L"]"), 1u);
  EXPECT_EQ(LogLinesWith(L"[my \"odd\" file]"), 1u);
  EXPECT_EQ(LogLinesWith(L"[plain]"), 1u);
  EXPECT_EQ(LogLinesWith(L"[two words]"), 1u);
  EXPECT_EQ(LogLinesWith(L"%!PS print data"), 1u);
}

// A path argument reaches the program as written, its ".." with it, and a ".." of the template's
// own leads where it says; one that a job value makes fails the action before the program starts.
TEST_F(RunProgramTest, PathArgumentsKeepTheirDotsAndJobValuesCannotClimbOutOfTheirPlace) {
  std::filesystem::create_directories(machine_.Path("out/sub"));
  RunProgram copy = Program(Script("copy.sh", "echo \"[$2]\"\ncp \"$1\" \"$2\"\n"), true, true);
  copy.Parameters = L"\"?PF?\" \"" + WindowsPath("out") + L"\\sub\\..\\?DN?\"";
  EXPECT_EQ(Run(copy), L"");
  EXPECT_EQ(LogLinesWith(L"[" + platform::Utf8ToWide(machine_.Path("out/sub/../Report")) + L"]"), 1u);
  EXPECT_EQ(ReadFile("out/Report"), kPrintData);

  job_->PutDocument(L"..\\escaped");
  EXPECT_EQ(Run(copy), L"Run Program action: the name \"..\" in the path " + WindowsPath("out") +
                           L"\\sub\\..\\..\\escaped comes from the job's value ?DN?; only the path's own text may "
                           L"name \".\" or \"..\" (job_values_in_path.cpp-63)");
  EXPECT_FALSE(Exists("escaped"));
  EXPECT_EQ(LogLinesWith(L"escaped]"), 0u) << "the program started";
}

TEST_F(RunProgramTest, ProgramThatWritesKeepsTheWaitGoingOneThatIsSilentIsLeftRunning) {
  // Writes every 0.3 s for 2.1 s: longer than the time-out of 1 s, never silent that long.
  RunProgram chatty =
      Program(Script("chatty.sh", "for i in 1 2 3 4 5 6 7; do echo tick$i; sleep 0.3; done\nexit 4\n"), true, true, 1);
  EXPECT_EQ(Run(chatty), L"");
  EXPECT_EQ(job_->GetExitCode(), 4);
  EXPECT_EQ(LogLinesWith(L"tick7"), 1u);
  EXPECT_EQ(LogLinesWith(L"Timeout waiting for process to complete in Run Program action."), 0u);

  RunProgram silent =
      Program(Script("silent.sh", "echo $$ > " + machine_.Path("silent.pid") + "\nsleep 30\n"), true, true, 1);
  job_->PutExitCode(9);
  EXPECT_EQ(Run(silent), L"");
  EXPECT_EQ(job_->GetExitCode(), 0);
  EXPECT_EQ(LogLinesWith(L"Timeout waiting for process to complete in Run Program action."), 1u);
  const pid_t pid = std::stoi(ReadFile("silent.pid"));
  EXPECT_EQ(kill(pid, 0), 0) << "the program was left running";
  kill(pid, SIGKILL);
}

TEST_F(RunProgramTest, ProgramThatCannotStartFailsWithItsLine) {
  RunProgram missing = Program(WindowsPath("missing.exe"), true, true);
  job_->PutExitCode(5);
  EXPECT_EQ(Run(missing), L"code:2 The system cannot find the file specified. (runprogram.cpp - 102)");
  EXPECT_EQ(job_->GetExitCode(), 0);
  WriteFile("plain.txt", "not a program");
  RunProgram notProgram = Program(WindowsPath("plain.txt"), false, false);
  EXPECT_EQ(Run(notProgram), L"code:5 Access is denied. (runprogram.cpp - 102)");
  // Allowed to run, but of no form the system runs: the text says so, with no blank to fill.
  chmod(machine_.Path("plain.txt").c_str(), 0755);
  EXPECT_EQ(Run(notProgram), L"code:193 The file is not a program that the system can run. (runprogram.cpp - 102)");
}

}  // namespace
