// Printing through the machine tool where the machine's disk is full.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/program_runner.h"
#include "support/temp_machine.h"

namespace {

constexpr int kCannotMount = 99;

// A disk that fills up while a job spools cancels the job and removes its data, and the print
// says why; the machine is on a small file system of its own for the run, which leaves with it.
TEST(PrintLimitsTest, FullDiskCancelsTheJobWithItsReason) {
  if (geteuid() != 0)
    GTEST_SKIP() << "NOT RUN: mounting a small file system needs root; this test runs as uid " << geteuid();
  const TempMachine machine;
  const std::string input = machine.Path("large.prn");
  std::ofstream(input, std::ios::binary) << std::string(4 << 20, 'x');
  const std::string root = machine.Path("full");
  mkdir(root.c_str(), 0755);
  const std::string script =
      "mount -t tmpfs -o size=1m,mode=0755 velloran-full \"$0\" || exit 99\n"
      "\"$1\" --root \"$0\" init >/dev/null || exit 98\n"
      "\"$1\" --root \"$0\" print Office \"$2\"\n"
      "echo \"print $?\"\n"
      "\"$1\" --root \"$0\" jobs Office\n"
      "ls -A \"$0/spool\"\n";
  const ProgramRun run = RunProgram({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", script,
                                     root, VELLORAN_MACHINE_TOOL, input});
  if (run.exitCode == kCannotMount) GTEST_SKIP() << "NOT RUN: cannot mount a small file system here: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "print 1\nId\tDocument\tUser\tPages\tSize\tSubmitted\tStatus\n");
  EXPECT_EQ(run.err,
            "velloran-machine: cannot spool the job, so it is cancelled: There is not enough space on the disk. "
            "(112)\n");
}

}  // namespace
