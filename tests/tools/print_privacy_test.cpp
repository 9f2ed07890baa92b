// What another account of the machine can do to its printing: run as a real unprivileged
// account that the test makes and removes (root only).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"
#include "support/whole_file.h"

namespace {

class PrintPrivacyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNLESS_ROOT();
    // Open to every account as the machine's usual root is, so that only the spooler's own
    // folders keep them out.
    ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
    const ProgramRun init = Tool({"init"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    input_ = machine_.Path("input.prn");
    std::ofstream(input_) << "private data";
    account_ = std::make_unique<ThrowawayAccount>("n0t an admin");
  }

  std::vector<std::string> ToolWords(std::vector<std::string> args) const {
    args.insert(args.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return args;
  }
  ProgramRun Tool(std::vector<std::string> args) const { return RunProgram(ToolWords(std::move(args))); }
  // The program run wholly as the account (another account than the machine's administrators
  // unless one is named): its user, its group and no other group.
  ProgramRun AsAccount(std::vector<std::string> words, const ThrowawayAccount* account = nullptr) const {
    if (account == nullptr) account = account_.get();
    words.insert(words.begin(), {"/usr/bin/setpriv", "--reuid", std::to_string(account->Uid()), "--regid",
                                 std::to_string(account->Gid()), "--clear-groups", "--"});
    return RunProgram(std::move(words));
  }

  TempMachine machine_;
  std::string input_;
  std::unique_ptr<ThrowawayAccount> account_;
};

// Printing is the administrators': another account can neither print, nor read what was
// printed, nor stop the next print by taking its spool file's name, nor change the spooler.
TEST_F(PrintPrivacyTest, AnotherAccountCanNeitherPrintNorReadNorBlockPrints) {
  ASSERT_EQ(Tool({"print", "Office", input_}).exitCode, 0);
  const std::string output = machine_.Path("ports/OFFICE%3A/1.prn");
  ASSERT_EQ(ReadWholeFile(output), "private data");

  const ProgramRun print = AsAccount(ToolWords({"print", "Office", input_}));
  EXPECT_EQ(print.exitCode, 1);
  const std::string refusal = "velloran-machine: the machine at " + machine_.Root() +
                              " is for its administrators only (root and the owner of " + machine_.Root() + ")\n";
  EXPECT_EQ(print.err, refusal);
  EXPECT_NE(AsAccount({"/bin/cat", output}).exitCode, 0);
  EXPECT_NE(AsAccount({"/bin/ls", machine_.Path("ports")}).exitCode, 0);
  EXPECT_NE(AsAccount({"/bin/sh", "-c", ": > \"$0\"", machine_.Path("spool/2.spl")}).exitCode, 0);
  EXPECT_NE(AsAccount({"/bin/ls", machine_.Path("spool")}).exitCode, 0);
  const ProgramRun addPort = AsAccount(ToolWords({"add-port", "MINE:"}));
  EXPECT_EQ(addPort.exitCode, 1);
  EXPECT_EQ(addPort.err, refusal);
  EXPECT_NE(AsAccount({"/bin/cat", machine_.Path("store.db")}).exitCode, 0);

  const ProgramRun next = Tool({"print", "Office", input_});
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(ReadWholeFile(machine_.Path("ports/OFFICE%3A/2.prn")), "private data");
  EXPECT_EQ(Tool({"jobs", "Office"}).out, "Id\tDocument\tUser\tPages\tSize\tSubmitted\tStatus\n");
  EXPECT_EQ(Tool({"ports"}).out.find("MINE:"), std::string::npos);
}

// The owner of the machine root administers the machine as root does, also one that root made
// and uses: its verbs list the printers, print and read the queues; another account is still
// refused.
TEST_F(PrintPrivacyTest, TheOwnerOfTheMachineRootPrintsAndReadsTheQueuesAsRootDoes) {
  const ThrowawayAccount owner("an 0wner");
  ASSERT_EQ(chown(machine_.Root().c_str(), owner.Uid(), owner.Gid()), 0);
  // The store that root made is root's until root uses the machine again.
  const ProgramRun early = AsAccount(ToolWords({"printers"}), &owner);
  EXPECT_EQ(early.exitCode, 1);
  EXPECT_EQ(early.err, "velloran-machine: the machine store " + machine_.Path("store.db") +
                           " is still root's alone; root gives it to the owner of " + machine_.Root() +
                           " when it next uses the machine (velloran-machine printers as root)\n");
  ASSERT_EQ(Tool({"print", "Office", input_, "--document", "by root"}).exitCode, 0);

  const ProgramRun printers = AsAccount(ToolWords({"printers"}), &owner);
  EXPECT_EQ(printers.exitCode, 0) << printers.err;
  EXPECT_NE(printers.out.find("Office\tOFFICE:\t"), std::string::npos) << printers.out;
  const ProgramRun print = AsAccount(ToolWords({"print", "Office", input_, "--document", "by owner"}), &owner);
  EXPECT_EQ(print.exitCode, 0) << print.err;
  EXPECT_EQ(AsAccount({"/bin/cat", machine_.Path("ports/OFFICE%3A/2.prn")}, &owner).out, "private data");
  ASSERT_EQ(Tool({"pause", "Office"}).exitCode, 0);
  ASSERT_EQ(AsAccount(ToolWords({"print", "Office", input_, "--document", "held"}), &owner).exitCode, 0);
  const ProgramRun jobs = AsAccount(ToolWords({"jobs", "Office"}), &owner);
  EXPECT_EQ(jobs.exitCode, 0) << jobs.err;
  EXPECT_NE(jobs.out.find("\theld\t"), std::string::npos) << jobs.out;

  const std::vector<std::string> verbs[] = {{"printers"}, {"jobs", "Office"}, {"print", "Office", input_}};
  for (const std::vector<std::string>& verb : verbs) {
    const ProgramRun refused = AsAccount(ToolWords(verb));
    EXPECT_EQ(refused.exitCode, 1) << verb.front();
    EXPECT_NE(refused.err.find("is for its administrators only"), std::string::npos) << verb.front() << refused.err;
  }
}

}  // namespace
