// The load-balancing and failover groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/throw_exception.h"
#include "engine_fixture.h"
#include "probe_action.h"

namespace {

// Gives the load-balancing tests EngineTest's machine and log, with nothing added.
class LoadBalancingRun : public EngineTest {};

// A group of the kind holding the children, as a configuration nests them.
template <typename Group>
std::shared_ptr<Group> GroupOf(std::vector<std::shared_ptr<IActionObject>> children) {
  // The children are assigned straight into actions.children rather than through Add, as a
  // configuration nests them.
  auto group = std::make_shared<Group>();
  group->actions.children = std::move(children);
  return group;
}
// Pointers to the instantiated builder let nested cases read as list({...}) and failover({...}).
constexpr auto list = &GroupOf<ActionList>;
constexpr auto failover = &GroupOf<FailOver>;

// Failover and the groups around it, over probes that record their runs.
class FailOverRun : public EngineTest {
 protected:
  std::shared_ptr<Probe> probe(const char* name, ProbeDoes does = ProbeDoes::Nothing) {
    // Each probe records its runs in the fixture's shared runs, so a test sees the order across
    // nested groups.
    return MakeProbe(runs, name, does);
  }

  RunRecord runs;
};

TEST_F(LoadBalancingRun, ChoosesTheNextAvailableChildAndStoresIt) {
  struct Case {
    const char* what;
    std::vector<bool> available;
    bool stored;
    platform::DWORD counter;
    std::string runs;
    platform::DWORD after;
  };
  // The counter, stored in the registry under the group's uid, names the child run last. The next
  // candidate is counter+1 modulo the child count; for example, a counter of 4 over three children
  // picks (4+1)%3 = 2. 0xFFFFFFFF plus 1 wraps to 0 in the DWORD, so it picks 0. With no child
  // available, the candidate runs anyway, and the index that ran is stored.
  const std::vector<Case> cases = {
      {"no counter yet", {true, true, true}, false, 0, "1", 1},
      {"an unavailable child is passed over", {true, false, true}, true, 0, "2", 2},
      {"with none available the first candidate runs", {false, false, false}, true, 1, "2", 2},
      {"a counter beyond the children wraps", {true, true, true}, true, 4, "2", 2},
      {"the largest counter wraps to the first", {true, true, true}, true, 0xFFFFFFFF, "0", 0},
  };
  for (const auto& c : cases) {
    RunRecord runs;
    LoadBalancing group;
    for (std::size_t i = 0; i < c.available.size(); ++i) {
      auto child = MakeProbe(runs, std::to_string(i));
      child->available = c.available[i];
      group.actions.Add(child);
    }
    if (c.stored) SetRegistryDword(group.uid, c.counter);
    JobPtr job = NewJob();
    group.Run(job, true);
    // The chosen child receives the lastAction flag given to the group, hence the "*".
    EXPECT_EQ(RunRecord{c.runs + "*"}, runs) << c.what;
    EXPECT_EQ(c.after, GetRegistryDword(group.uid)) << c.what;
  }
}

TEST_F(LoadBalancingRun, GoesRoundOverJobs) {
  RunRecord runs;
  LoadBalancing group;
  for (const char* name : {"a", "b", "c"}) group.actions.Add(MakeProbe(runs, name));
  JobPtr job = NewJob();
  for (int i = 0; i < 4; ++i) group.Run(job, false);
  // With no stored counter the counter reads as 0, so the first job goes to b, then c, a and b
  // round the list.
  EXPECT_EQ((RunRecord{"b", "c", "a", "b"}), runs);
}

TEST_F(LoadBalancingRun, WithoutChildrenFailsAndStoresNothing) {
  LoadBalancing group;
  SetRegistryDword(group.uid, 5);
  JobPtr job = NewJob();
  try {
    group.Run(job, false);
    FAIL() << "an empty group must throw";
  } catch (const Exception& e) {
    EXPECT_EQ(L"No printers in Load Balance action (loadbalancing.cpp-141)", e.GetMessage());
  }
  // The empty group throws before the counter is touched, so the stored 5 stays.
  EXPECT_EQ(5u, GetRegistryDword(group.uid));
}

// A job given to a group without actions would otherwise end without a single log entry.
TEST_F(LoadBalancingRun, AJobGivenToAnEmptyGroupSaysSoInTheLog) {
  RunRecord runs;
  LoadBalancing group;
  group.actions.Add(MakeProbe(runs, "a"));
  auto empty = list({});
  empty->label = L"   ";
  group.actions.Add(empty);
  JobPtr job = NewJob();
  job->PutID(12);
  job->PutPrinterName(L"Office");
  // Two runs pick each child once. The empty list writes the single log entry, quoting its label
  // unchanged even though it is blank, and the job is not marked failed.
  group.Run(job, false);
  group.Run(job, false);
  EXPECT_EQ(RunRecord{"a"}, runs);
  EXPECT_EQ(std::vector<std::wstring>{L"The job 12 of the printer \"Office\" went to the action group \"   \", which "
                                      L"has no actions: nothing was done with it."},
            LoggedEntries());
  EXPECT_FALSE(job->GetFailed());
}

TEST(LoadBalancingDescription, JoinsTheChildrenAsWritten) {
  struct Case {
    std::vector<std::wstring> children;
    std::wstring description;
  };
  // Descriptions are joined with ", ". A separator is added only once the result is non-empty, so
  // a leading empty child vanishes while later empty ones leave ", " behind.
  const std::vector<Case> cases = {
      {{L"A", L"", L"B"}, L"A, , B"},
      {{L"", L"A"}, L"A"},
      {{L"A", L""}, L"A, "},
      {{}, L""},
  };
  RunRecord runs;
  for (const auto& c : cases) {
    LoadBalancing group;
    for (const auto& text : c.children) {
      auto child = MakeProbe(runs, "x");
      child->description = text;
      group.actions.Add(child);
    }
    EXPECT_EQ(c.description, group.GetDescription());
  }
}

TEST_F(FailOverRun, TriesTheAvailableChildrenUntilOneSucceeds) {
  FailOver group;
  auto unavailable = MakeProbe(runs, "unavailable");
  unavailable->available = false;
  group.actions.Add(unavailable);
  group.actions.Add(MakeProbe(runs, "fails", ProbeDoes::SetFailed));
  group.actions.Add(MakeProbe(runs, "throws", ProbeDoes::ThrowException));
  group.actions.Add(MakeProbe(runs, "unknown", ProbeDoes::ThrowComError));
  group.actions.Add(MakeProbe(runs, "works"));
  group.actions.Add(MakeProbe(runs, "spare"));
  JobPtr job = NewJob();
  group.Run(job, true);
  // The unavailable child never runs. A set Failed flag, an Exception and a ComError each move on
  // to the next child, the first success stops the group, and "spare" never runs.
  EXPECT_EQ((RunRecord{"fails", "throws", "unknown", "works"}), runs);
  EXPECT_FALSE(job->GetFailed());
  // Each thrown error is logged: an Exception with its message, a ComError with nothing after its
  // fixed text. A set Failed flag logs nothing.
  EXPECT_EQ((std::vector<std::wstring>{L"Failover action: boom (x.cpp-7)", L"Failover action exception "}),
            LoggedErrors());
}

TEST_F(FailOverRun, WhenAllFailTheEnclosingListRecordsIt) {
  const std::wstring allFailed = L"All actions unavailable or failed in Failover action.";
  auto lonely = std::make_shared<FailOver>();
  lonely->actions.Add(MakeProbe(runs, "throws", ProbeDoes::ThrowException));
  ActionList list;
  list.actions.Add(lonely);
  JobPtr job = NewJob();
  job->PutPrinterName(L"Sales");
  // The FailOver throws once every child fails; the enclosing ActionList catches it, fails the job
  // with its message and code 0, and logs it with the printer's name.
  list.Run(job, false);
  EXPECT_TRUE(job->GetFailed());
  EXPECT_EQ(allFailed, job->GetExceptionDescription());
  EXPECT_EQ(0, job->GetExceptionCode());
  EXPECT_EQ((std::vector<std::wstring>{L"Failover action: boom (x.cpp-7)",
                                       L"The Failover action failed for the printer \"Sales\": " + allFailed}),
            LoggedErrors());

  FailOver empty;
  // A FailOver with no children fails the same way, throwing straight to its caller.
  try {
    empty.Run(job, false);
    FAIL() << "a group without children must throw";
  } catch (const Exception& e) {
    EXPECT_EQ(allFailed, e.GetMessage());
  }
}

// A failure inside a child counts for its Failover or Load Balancing parent even when a nested
// group cleared Failed after it; a nested Failover that dealt with its failure counts as a success.
TEST_F(FailOverRun, AFailureAnywhereInsideAChildCountsForTheParent) {
  struct Case {
    const char* what;
    std::shared_ptr<FailOver> group;
    RunRecord runs;
  };
  // The list carries on after a throw, as the throws-then-after case shows, yet its parent
  // FailOver still moves on to the fallback. Only a nested FailOver that succeeded keeps the
  // fallback from running.
  const std::vector<Case> cases = {
      {"a throw, then an empty list",
       failover({list({std::make_shared<ThrowException>(), list({})}), probe("fallback")}),
       {"fallback"}},
      {"a failure set, then a list that works",
       failover({list({probe("fails", ProbeDoes::SetFailed), list({probe("works")})}), probe("fallback")}),
       {"fails", "works", "fallback"}},
      {"a throw deep inside a nested list",
       failover({list({list({probe("throws", ProbeDoes::ThrowException)}), probe("after")}), probe("fallback")}),
       {"throws", "after", "fallback"}},
      {"a nested failover that succeeded with its second child",
       failover(
           {list({failover({probe("fails", ProbeDoes::SetFailed), probe("second")}), list({})}), probe("fallback")}),
       {"fails", "second"}},
  };
  for (const auto& c : cases) {
    runs.clear();
    JobPtr job = NewJob();
    c.group->Run(job, false);
    EXPECT_EQ(c.runs, runs) << c.what;
    EXPECT_FALSE(job->GetFailed()) << c.what;
  }

  // A load-balanced child whose failure a nested group cleared still leaves the job failed.
  LoadBalancing balanced;
  balanced.actions.Add(list({probe("throws", ProbeDoes::ThrowException), list({})}));
  ActionList loadBalancedList;
  // enableLoadBalancing makes the ActionList treat its children as a load-balanced group, so its
  // single child's failure fails the job, as LoadBalancing does.
  loadBalancedList.enableLoadBalancing = true;
  loadBalancedList.actions.Add(list({probe("throws", ProbeDoes::ThrowException), list({})}));
  for (IActionObject* group : std::vector<IActionObject*>{&balanced, &loadBalancedList}) {
    JobPtr job = NewJob();
    group->Run(job, false);
    EXPECT_TRUE(job->GetFailed()) << platform::WideToUtf8(group->GetName());
    // The job keeps the first failure's description even after the nested empty list ran.
    EXPECT_EQ(L"boom (x.cpp-7)", job->GetExceptionDescription());
  }
}

// A child that cleared Failed on purpose (a script that dealt with the failure, here a probe)
// has handled the failures so far: Failover goes no further and Load Balancing counts the child
// as a success. A failure after the clear, or one before a group's own reset at its start,
// still counts.
TEST_F(FailOverRun, AFailureClearedOnPurposeInsideAChildCountsAsHandled) {
  struct Case {
    const char* what;
    std::shared_ptr<IActionObject> child;
    bool handled;
  };
  const std::vector<Case> cases = {
      {"a throw, then a clear",
       list({probe("throws", ProbeDoes::ThrowException), probe("clears", ProbeDoes::ClearFailed), probe("after")}),
       true},
      {"a failure, then a clear inside a nested list",
       list({probe("fails", ProbeDoes::SetFailed), list({probe("clears", ProbeDoes::ClearFailed)})}), true},
      {"a clear, then a throw",
       list({probe("clears", ProbeDoes::ClearFailed), probe("throws", ProbeDoes::ThrowException)}), false},
      {"a throw, then a nested list's reset at its start",
       list({probe("throws", ProbeDoes::ThrowException), list({probe("works")})}), false},
  };
  for (const auto& c : cases) {
    runs.clear();
    FailOver failover;
    // The same child object is shared by the FailOver here and both load-balanced groups below,
    // and each run starts from a new job.
    failover.actions.Add(c.child);
    failover.actions.Add(probe("fallback"));
    JobPtr job = NewJob();
    failover.Run(job, false);
    // The FailOver stopped at the child exactly when the last recorded run is not the fallback.
    EXPECT_EQ(c.handled, runs.back() != "fallback") << c.what;
    EXPECT_FALSE(job->GetFailed()) << c.what;

    LoadBalancing balanced;
    balanced.actions.Add(c.child);
    ActionList loadBalancedList;
    loadBalancedList.enableLoadBalancing = true;
    loadBalancedList.actions.Add(c.child);
    for (IActionObject* group : std::vector<IActionObject*>{&balanced, &loadBalancedList}) {
      job = NewJob();
      group->Run(job, false);
      // With one child, a load-balanced group's result is that child's: handled means not failed.
      EXPECT_EQ(!c.handled, job->GetFailed()) << c.what << " in " << platform::WideToUtf8(group->GetName());
    }
  }
}

}  // namespace
