// The rules by which lists of actions run on a job, and the round-robin choice of a
// load-balanced list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "engine/actions/actionlist.h"
#include "engine_fixture.h"
#include "probe_action.h"

namespace {

// One child of a list under test: the probe's name, which the run record shows when it runs, and
// what the probe does to the job when run.
struct ChildSpec {
  std::string name;
  ProbeDoes does = ProbeDoes::Nothing;
};

// One row of the table: the children and the lastAction argument go in; the expected run record,
// job flags, exception code and text, and new error-log texts come out.
struct RunCase {
  const char* what;
  std::vector<ChildSpec> children;
  bool lastAction;
  RunRecord runs;
  bool skipNext;
  bool stop;
  bool failed;
  std::int32_t exceptionCode;
  std::wstring exceptionDescription;
  std::vector<std::wstring> loggedErrors;
};

const std::wstring kUnknown = L"Unknown exception in ActionList::Run";
const std::wstring kBoom = L"boom (x.cpp-7)";
// Built through Win32Exception::BuildMessage, so the expected text follows that function's format
// instead of a hand-copied string.
const std::wstring kDenied = Win32Exception::BuildMessage(5, 12, L"probe.cpp");

class ActionListRun : public EngineTest {};

TEST_F(ActionListRun, FollowsTheRulesOfTheJobFlags) {
  // In an expected run record, a trailing * marks a child that ran as the last action, as in {"a",
  // "b", "c*"} where only c is marked. Flags a child sets stay on the job afterwards, except that
  // SkipNext is used up by skipping the next child.
  const std::vector<RunCase> cases = {
      {"SkipNext skips the next child",
       {{"a", ProbeDoes::SetSkipNext}, {"b"}, {"c"}},
       true,
       {"a", "c*"},
       false,
       false,
       false,
       0,
       L"",
       {}},
      {"SkipNext of the last child stays",
       {{"a"}, {"b", ProbeDoes::SetSkipNext}},
       false,
       {"a", "b"},
       true,
       false,
       false,
       0,
       L"",
       {}},
      {"a skipped last child runs nobody as last",
       {{"a", ProbeDoes::SetSkipNext}, {"b"}},
       true,
       {"a"},
       false,
       false,
       false,
       0,
       L"",
       {}},
      {"only the last child is last", {{"a"}, {"b"}, {"c"}}, true, {"a", "b", "c*"}, false, false, false, 0, L"", {}},
      {"a caller that is not last makes nobody last",
       {{"a"}, {"b"}},
       false,
       {"a", "b"},
       false,
       false,
       false,
       0,
       L"",
       {}},
      {"Stop ends the list and stays",
       {{"a"}, {"b", ProbeDoes::SetStop}, {"c"}},
       true,
       {"a", "b"},
       false,
       true,
       false,
       0,
       L"",
       {}},
      {"Failed stays for the next child",
       {{"a", ProbeDoes::SetFailed}, {"b"}},
       false,
       {"a", "b"},
       false,
       false,
       true,
       0,
       L"",
       {}},
      {"a Win32Exception keeps its code",
       {{"a", ProbeDoes::ThrowWin32}, {"b"}},
       false,
       {"a", "b"},
       false,
       false,
       true,
       5,
       kDenied,
       {kDenied}},
      {"an Exception has code 0",
       {{"a", ProbeDoes::ThrowException}},
       false,
       {"a"},
       false,
       false,
       true,
       0,
       kBoom,
       {kBoom}},
      {"an empty message is recorded, not logged",
       {{"a", ProbeDoes::ThrowEmptyException}},
       false,
       {"a"},
       false,
       false,
       true,
       0,
       L"",
       {}},
      {"anything else is an unknown exception",
       {{"a", ProbeDoes::ThrowComError}},
       false,
       {"a"},
       false,
       false,
       true,
       0,
       kUnknown,
       {kUnknown}},
      {"only the last failure's texts stay",
       {{"a", ProbeDoes::ThrowException}, {"b", ProbeDoes::ThrowComError}},
       false,
       {"a", "b"},
       false,
       false,
       true,
       0,
       kUnknown,
       {kBoom, kUnknown}},
  };
  for (const auto& c : cases) {
    RunRecord runs;
    ActionList list;
    for (const auto& child : c.children) list.actions.Add(MakeProbe(runs, child.name, child.does));
    JobPtr job = NewJob();
    job->PutPrinterName(L"Sales");
    // All three flags are set before the run, so a case that expects false proves the list cleared
    // them on entry, not that they were never set.
    job->PutStop(true);
    job->PutSkipNext(true);
    job->PutFailed(true);
    // The log keeps growing across cases, so only the entries past this count, those written by
    // this run, are compared.
    const std::size_t errorsBefore = LoggedErrors().size();

    // lastAction says whether the list itself runs as the last action; only then can one of its
    // children be marked last.
    list.Run(job, c.lastAction);

    EXPECT_EQ(c.runs, runs) << c.what;
    EXPECT_EQ(c.skipNext, job->GetSkipNext()) << c.what;
    EXPECT_EQ(c.stop, job->GetStop()) << c.what;
    EXPECT_EQ(c.failed, job->GetFailed()) << c.what;
    EXPECT_EQ(c.exceptionCode, job->GetExceptionCode()) << c.what;
    EXPECT_EQ(c.exceptionDescription, job->GetExceptionDescription()) << c.what;
    // Each failure's entry names the failing action and its printer.
    std::vector<std::wstring> expected;
    for (const auto& error : c.loggedErrors)
      expected.push_back(L"The Probe action failed for the printer \"Sales\": " + error);
    const auto errors = LoggedErrors();
    EXPECT_EQ(expected,
              std::vector<std::wstring>(errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors.end()))
        << c.what;
  }
}

// Flags cross list borders: inner's SkipNext makes outer skip "skipped"; the empty group clears
// the Failed that "fails" set; stopper's Stop keeps "never" from running and then ends outer
// before "after stop". No child is marked last, because the lists that hold them are not outer's
// last child.
TEST_F(ActionListRun, NestedListsPassFlagsOutwardAndResetThemOnEntry) {
  RunRecord runs;
  auto inner = std::make_shared<ActionList>();
  inner->actions.Add(MakeProbe(runs, "inner", ProbeDoes::SetSkipNext));
  auto stopper = std::make_shared<ActionList>();
  stopper->actions.Add(MakeProbe(runs, "stopper", ProbeDoes::SetStop));
  stopper->actions.Add(MakeProbe(runs, "never"));

  ActionList outer;
  outer.actions.Add(inner);
  outer.actions.Add(MakeProbe(runs, "skipped"));
  outer.actions.Add(MakeProbe(runs, "fails", ProbeDoes::SetFailed));
  outer.actions.Add(std::make_shared<ActionList>());  // an empty group clears the Failed left before it
  outer.actions.Add(stopper);
  outer.actions.Add(MakeProbe(runs, "after stop"));
  JobPtr job = NewJob();
  outer.Run(job, true);

  EXPECT_EQ((RunRecord{"inner", "fails", "stopper"}), runs);
  EXPECT_TRUE(job->GetStop());
  EXPECT_FALSE(job->GetFailed());

  // The next list that starts clears the Stop and runs.
  ActionList next;
  next.actions.Add(MakeProbe(runs, "next"));
  // Stop is still set on the job from the outer run; the new list clears it on entry, and its
  // single child runs as last because lastAction is true.
  next.Run(job, true);
  EXPECT_EQ("next*", runs.back());
}

TEST_F(ActionListRun, AJobThatIsNotThereLeavesTheList) {
  RunRecord runs;
  ActionList list;
  list.actions.Add(MakeProbe(runs, "a"));
  JobPtr none;
  // A null job throws ComError before any child runs, so the run record stays empty.
  EXPECT_THROW(list.Run(none, false), ComError);
  EXPECT_TRUE(runs.empty());
}

// Each run of a balanced list runs one child and stores that child's index in the registry under
// the list's uid. With three children the stored values go 1, 2, 0, 1 (the step past index 2 wraps
// to 0), so the children run b, c, a, b. Each child that runs is the only one in that run, so with
// lastAction true it is marked last.
TEST_F(ActionListRun, ALoadBalancedListRunsOneChildRoundRobin) {
  RunRecord runs;
  ActionList list;
  list.enableLoadBalancing = true;
  for (const char* name : {"a", "b", "c"}) list.actions.Add(MakeProbe(runs, name));
  std::vector<platform::DWORD> stored;
  JobPtr job = NewJob();
  for (int i = 0; i < 4; ++i) {
    list.Run(job, true);
    stored.push_back(GetRegistryDword(list.uid));
  }
  EXPECT_EQ((RunRecord{"b*", "c*", "a*", "b*"}), runs);
  EXPECT_EQ((std::vector<platform::DWORD>{1, 2, 0, 1}), stored);

  // A stored position beyond the children starts again at 0.
  SetRegistryDword(list.uid, 7);
  list.Run(job, false);
  EXPECT_EQ("a", runs.back());
}

TEST_F(ActionListRun, ALoadBalancedListLetsFailuresThrough) {
  RunRecord runs;
  ActionList empty;
  empty.enableLoadBalancing = true;
  JobPtr job = NewJob();
  // A balanced list with no children runs nothing and still stores 0 under its uid.
  empty.Run(job, false);
  EXPECT_EQ(0u, GetRegistryDword(empty.uid));
  EXPECT_TRUE(runs.empty());

  ActionList failing;
  failing.enableLoadBalancing = true;
  failing.actions.Add(MakeProbe(runs, "a", ProbeDoes::ThrowException));
  // Unlike the plain list, which records a child's failure on the job and goes on, a balanced list
  // lets the child's Exception leave Run.
  EXPECT_THROW(failing.Run(job, false), Exception);

  // A counter of another type is a registry error of the list.
  SetRegistryString(failing.uid, L"text");
  try {
    failing.Run(job, false);
    FAIL() << "a counter of the wrong type must throw";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(platform::ERROR_INVALID_DATA, e.GetErrorCode());
    EXPECT_EQ(Win32Exception::BuildMessage(13, 188, L"actionlist.cpp"), e.GetMessage());
  }
}

TEST_F(ActionListRun, TimeOutsReachDirectChildrenAndGroupsAndSurviveFailures) {
  RunRecord runs;
  auto early = MakeProbe(runs, "early");
  early->timeout = 500;
  auto failing = MakeProbe(runs, "failing");
  failing->timeout = 10;
  failing->timeoutFails = true;
  auto nested = MakeProbe(runs, "nested");
  nested->timeout = 200;
  auto group = std::make_shared<ActionList>();
  group->actions.Add(nested);

  ActionList list;
  list.actions.Add(MakeProbe(runs, "none"));
  list.actions.Add(failing);
  list.actions.Add(early);
  list.actions.Add(group);
  // With children of 500, 10 and 200 (the last inside a group) and one probe with no timeout set,
  // the list reports 200.
  EXPECT_EQ(200u, list.GetTimeout());
  // OnTimeout reaches each direct child in order and the child inside the group; the failing
  // probe's throw is logged and does not stop the calls to the children after it.
  list.OnTimeout();
  EXPECT_EQ((RunRecord{"none timeout", "failing timeout", "early timeout", "nested timeout"}), runs);
  const std::wstring failed = L"timeout failed (probe.cpp-3)";
  const std::wstring failedLater = L"timeout failed (probe.cpp-4)";
  EXPECT_EQ((std::vector<std::wstring>{failed, failedLater}), LoggedErrors());

  // A list with no children reports INFINITE.
  EXPECT_EQ(platform::INFINITE, ActionList().GetTimeout());
}

TEST(ActionListCopy, KeepsTheIdentityAndSharesTheChildren) {
  RunRecord runs;
  ActionList source;
  source.SetLabel(L"Sales");
  source.enableLoadBalancing = true;
  source.actions.Add(MakeProbe(runs, "a"));
  ActionList copy;
  // Each new list gets its own generated uid of 38 characters, the braced form {8-4-4-4-12} seen
  // in the configuration files.
  EXPECT_NE(source.uid, copy.uid);
  EXPECT_EQ(38u, copy.uid.size());
  // Assignment copies the uid, so the copy shares the source's registry counter; the child is the
  // same pointer, not a new action.
  copy = source;
  EXPECT_EQ(source.uid, copy.uid);
  EXPECT_EQ(L"Sales", copy.GetDescription());
  EXPECT_TRUE(copy.enableLoadBalancing);
  EXPECT_EQ(source.actions.At(0), copy.actions.At(0));
}

}  // namespace
