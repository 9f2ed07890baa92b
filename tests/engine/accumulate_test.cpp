// The accumulate action: its element, its triggers, its store, and its releases, by a trigger
// while a job is added and by the time-out that the listeners wait for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <regex>
#include <thread>

#include "accumulate_fixture.h"
#include "base/exception.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/timed_work_gate.h"
#include "engine/config/settings.h"
#include "engine/sxp/parser.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "probe_action.h"

namespace {

using platform::INFINITE;
// The unit that a file-size trigger counts in when fileSizeUnit is 1.
constexpr std::int64_t kMebibyte = 1048576;

// The element read from a configuration whose one port holds it.
class AccumulateElement : public AccumulateTest {
 protected:
  // Writes a configuration whose only port holds the element as its only action, loads it through
  // Settings, and returns that action as an Accumulate, or null if it is read as another kind.
  std::shared_ptr<Accumulate> ReadBack(const std::string& element, std::vector<std::wstring>* warnings = nullptr) {
    // Settings.Load finds the file through this registry value, so it must be set before the load.
    SetRegistryString(L"ConfigFile", WindowsPath("config.xml"));
    std::ofstream(machine_.Path("config.xml"), std::ios::binary)
        << "<Settings><Ports><Port><ActionList><Actions>" << element
        << "</Actions></ActionList></Port></Ports></Settings>";
    Settings settings;
    settings.Load();
    if (warnings) *warnings = settings.readWarnings;
    // at(0) throws when no port was read, which fails the test instead of reading past the list.
    return std::dynamic_pointer_cast<Accumulate>(settings.ports.portList.at(0)->list.actions.At(0));
  }
};

TEST_F(AccumulateElement, ANewActionIsWrittenWithItsDefaultsAndANewUid) {
  const Accumulate action;
  // The uid is a braced GUID in upper-case hexadecimal.
  EXPECT_TRUE(std::regex_match(platform::WideToUtf8(action.uid),
                               std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}")));
  // Each new action draws a uid of its own.
  EXPECT_NE(action.uid, Accumulate().uid);
  // The defaults: every trigger off, 30 seconds, a size of 100 in unit 0 (pages), no search text,
  // search type 0, each leaf in this fixed order with CRLF line ends and tab indents.
  EXPECT_EQ("<Accumulate>\r\n\t<UID>" + platform::WideToUtf8(action.uid) +
                "</UID>\r\n"
                "\t<FileSizeTriggerEnabled>false</FileSizeTriggerEnabled>\r\n"
                "\t<SearchTriggerEnabled>false</SearchTriggerEnabled>\r\n"
                "\t<TimeoutTriggerEnabled>false</TimeoutTriggerEnabled>\r\n"
                "\t<TimeoutSeconds>30</TimeoutSeconds>\r\n"
                "\t<FileSize>100</FileSize>\r\n"
                "\t<FileSizeUnit>0</FileSizeUnit>\r\n"
                "\t<SearchTriggerText/>\r\n"
                "\t<SearchType>0</SearchType>\r\n"
                "\t<Actions>\r\n\t</Actions>\r\n"
                "</Accumulate>\r\n",
            Written(action));
}

TEST_F(AccumulateElement, ReadsLeavesInAnyOrderAndWritesThemBackInItsOwn) {
  std::vector<std::wstring> warnings;
  // The leaves come in a scrambled order, with "True" capitalized, a size with trailing letters,
  // and a negative time-out.
  const auto action = ReadBack(
      "<Accumulate><SearchType>1</SearchType><SearchTriggerText>END &amp; \xC3\xA9</SearchTriggerText>"
      "<Actions><Failover><Label>inner</Label></Failover></Actions>"
      "<FileSize>12x</FileSize><TimeoutSeconds>-5</TimeoutSeconds><FileSizeUnit>1</FileSizeUnit>"
      "<TimeoutTriggerEnabled>true</TimeoutTriggerEnabled><SearchTriggerEnabled>True</SearchTriggerEnabled>"
      "<FileSizeTriggerEnabled>true</FileSizeTriggerEnabled><UID>{ABC}</UID></Accumulate>",
      &warnings);
  ASSERT_NE(nullptr, action);
  // None of these odd values is warned of.
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(L"{ABC}", action->uid);
  EXPECT_TRUE(action->timeoutTriggerEnabled);
  EXPECT_TRUE(action->fileSizeTriggerEnabled);
  EXPECT_FALSE(action->searchTriggerEnabled) << "only \"true\" is true";
  // A negative time-out is kept as read, not clamped.
  EXPECT_EQ(-5, action->timeoutSeconds);
  // "12x" reads as its leading digits, 12.
  EXPECT_EQ(12, action->fileSize);
  EXPECT_EQ(1, action->fileSizeUnit);
  // The escaped ampersand and the multibyte characters are decoded into the wide text.
  EXPECT_EQ(L"END & \u00E9", action->searchTriggerText);
  EXPECT_EQ(1, action->searchType);
  ASSERT_EQ(1u, action->actions.Count());
  EXPECT_EQ(L"inner", action->actions.At(0)->GetDescription());

  // Written back in the action's own order: "True" is now false and the ampersand is escaped
  // again.
  const std::string written = Written(*action);
  EXPECT_NE(std::string::npos,
            written.find("\t<UID>{ABC}</UID>\r\n\t<FileSizeTriggerEnabled>true</FileSizeTriggerEnabled>\r\n"
                         "\t<SearchTriggerEnabled>false</SearchTriggerEnabled>\r\n"
                         "\t<TimeoutTriggerEnabled>true</TimeoutTriggerEnabled>\r\n"
                         "\t<TimeoutSeconds>-5</TimeoutSeconds>\r\n\t<FileSize>12</FileSize>\r\n"
                         "\t<FileSizeUnit>1</FileSizeUnit>\r\n"
                         "\t<SearchTriggerText>END &amp; \xC3\xA9</SearchTriggerText>\r\n"
                         "\t<SearchType>1</SearchType>\r\n\t<Actions>\r\n\t\t<Failover>"))
      << written;
}

TEST_F(AccumulateElement, AnElementWithoutUidGetsANewOneAtEveryLoadAndIsWarnedOf) {
  std::vector<std::wstring> warnings;
  // Both loads read the same text, yet each gets a fresh uid; since the store is named by the uid
  // (see StorePath), what one held cannot be found by the other.
  const auto first = ReadBack("<Accumulate><FileSize>7</FileSize></Accumulate>", &warnings);
  const auto second = ReadBack("<Accumulate><FileSize>7</FileSize></Accumulate>");
  EXPECT_NE(first->uid, second->uid);
  // 38 characters: 32 hex digits, four hyphens and two braces.
  EXPECT_EQ(38u, first->uid.size());
  // Only the first load collected warnings, and its one warning names the uid that was just made.
  ASSERT_EQ(1u, warnings.size());
  EXPECT_NE(std::wstring::npos, warnings[0].find(L"Accumulate action without a UID")) << warnings[0];
  EXPECT_NE(std::wstring::npos, warnings[0].find(first->uid)) << warnings[0];
}

// The enabled triggers are joined with commas and "and" before the last; with none enabled the
// text ends in a bare space.
TEST(AccumulateDescription, NamesTheEnabledTriggers) {
  struct Case {
    bool timeout, size, search;
    std::wstring description;
  };
  const std::vector<Case> cases = {
      {false, false, false, L"Trigger on "},
      {true, false, false, L"Trigger on timeout"},
      {false, true, false, L"Trigger on file size"},
      {false, false, true, L"Trigger on search text"},
      {true, true, false, L"Trigger on timeout and file size"},
      {true, false, true, L"Trigger on timeout and search text"},
      {false, true, true, L"Trigger on file size and search text"},
      {true, true, true, L"Trigger on timeout, file size and search text"},
  };
  for (const auto& c : cases) {
    Accumulate action;
    action.timeoutTriggerEnabled = c.timeout;
    action.fileSizeTriggerEnabled = c.size;
    action.searchTriggerEnabled = c.search;
    EXPECT_EQ(c.description, action.GetDescription());
  }
}

// One job held after another until a trigger fires.
struct TriggerCase {
  const char* what;
  // Sets the triggers on a fresh action before its jobs run.
  std::function<void(Accumulate&)> set;
  // Each job: its bytes, pages, copies and document name.
  struct HeldJob {
    std::string bytes;
    std::int32_t pages;
    std::int32_t copies;
    std::wstring document;
  };
  std::vector<HeldJob> jobs;
  // The job on which the store is released (-1: never), and the log entry that says why.
  int releasedBy;
  std::wstring why;
};

// count copies of fill, used for jobs large enough to reach mebibyte counts or to cross a read
// boundary.
std::string Bytes(std::size_t count, char fill = 'x') { return std::string(count, fill); }

TEST_F(AccumulateTest, ReleasesTheStoreWhenAPageSizeOrSearchTriggerFires) {
  // Unit 0 counts pages times copies, unit 1 whole mebibytes of held data, and any other unit
  // counts pages.
  const auto size = [](std::int32_t count, std::int32_t unit) {
    return [count, unit](Accumulate& a) {
      a.fileSizeTriggerEnabled = true;
      a.fileSize = count;
      a.fileSizeUnit = unit;
    };
  };
  // pages(12) with jobs of 3 pages and 2 copies: 6 after the first, 12 after the second, which
  // reaches the count, so job 1 releases; pages(13) never does.
  const auto pages = [&](std::int32_t count) { return size(count, 0); };
  // mebibytes(1): 943718 bytes and then 1048576 bytes hold 1992294, one whole mebibyte, so job 1
  // releases; 1048575 bytes alone count as none.
  const auto mebibytes = [&](std::int32_t count) { return size(count, 1); };
  // Type 0 searches the document name and type 1 the held data, both with case counted.
  const auto search = [](std::wstring text, std::int32_t type) {
    return [text, type](Accumulate& a) {
      a.searchTriggerEnabled = true;
      a.searchTriggerText = text;
      a.searchType = type;
    };
  };
  const std::wstring bySize = L"Accumulate maximum file size reached, job triggered.";
  const std::wstring bySearch = L"Accumulate search text found, job triggered.";
  // A match across the end of the file's first 100000-byte read.
  const std::string straddling = Bytes(99998) + "END" + Bytes(10);
  // "xEN" and "DSx" together hold "xENDSx", so "ENDS" is found across two jobs. In "aaab" the
  // false start at the first "a" must not hide "aab" at the second. Neither spelling of the
  // accented word in the data matches the search text, which is the rule that a character of 128
  // or more never matches. An empty search text fires on the first job.
  const std::vector<TriggerCase> cases = {
      {"pages times copies reach the count", pages(12), {{"a", 3, 2, L"a"}, {"b", 3, 2, L"b"}}, 1, bySize},
      {"pages below the count", pages(13), {{"a", 3, 2, L"a"}, {"b", 3, 2, L"b"}}, -1, L""},
      {"a count of 0 fires on every job", pages(0), {{"a", 1, 1, L"a"}}, 0, bySize},
      {"whole mebibytes reach the count",
       mebibytes(1),
       {{Bytes(kMebibyte * 9 / 10), 1, 1, L"a"}, {Bytes(kMebibyte), 1, 1, L"b"}},
       1,
       bySize},
      {"less than a whole mebibyte", mebibytes(1), {{Bytes(kMebibyte - 1), 1, 1, L"a"}}, -1, L""},
      {"the unit is pages unless it is 1", size(2, 2), {{"a", 1, 1, L"a"}, {"b", 1, 1, L"b"}}, 1, bySize},
      {"a size trigger that is off", [](Accumulate& a) { a.fileSize = 1; }, {{"a", 5, 1, L"a"}}, -1, L""},
      {"text in the document name",
       search(L"Invoice", 0),
       {{"a", 1, 1, L"Memo"}, {"b", 1, 1, L"Invoice 7.pdf"}},
       1,
       bySearch},
      {"the name's letter case counts", search(L"invoice", 0), {{"a", 1, 1, L"Invoice 7.pdf"}}, -1, L""},
      {"an empty text is in every name", search(L"", 0), {{"a", 1, 1, L"a"}}, 0, bySearch},
      {"text in the data of an earlier job", search(L"%%EOF", 1), {{"x%%EOF", 1, 1, L"a"}}, 0, bySearch},
      {"the data's letter case counts", search(L"eof", 1), {{"EOF", 1, 1, L"a"}, {"EOF", 1, 1, L"a"}}, -1, L""},
      {"a partial match gives way to a real one", search(L"aab", 1), {{"aaab", 1, 1, L"a"}}, 0, bySearch},
      {"across the store's jobs", search(L"ENDS", 1), {{"xEN", 1, 1, L"a"}, {"DSx", 1, 1, L"a"}}, 1, bySearch},
      {"across the first read of the store", search(L"END", 1), {{straddling, 1, 1, L"a"}}, 0, bySearch},
      {"a character of 128 or more never matches",
       search(L"caf\u00E9", 1),
       {{"caf\xC3\xA9 caf\xE9", 1, 1, L"a"}},
       -1,
       L""},
      {"an empty text is in every store", search(L"", 1), {{"a", 1, 1, L"a"}}, 0, bySearch},
      {"size is tested before the search",
       [&](Accumulate& a) {
         // Both triggers fire on this job; the log names size, so size is tested first and the
         // search goes unreported.
         pages(1)(a);
         search(L"a", 0)(a);
       },
       {{"a", 1, 1, L"a"}},
       0,
       bySize},
  };
  // Each case uses a fresh action with a fresh uid; held and heldPages follow what its store
  // should contain.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Accumulate action;
    c.set(action);
    const auto spy = AddSpy(action);
    std::string held;
    std::int32_t heldPages = 0;
    for (std::size_t i = 0; i < c.jobs.size(); ++i) {
      const auto& j = c.jobs[i];
      // The user differs per job, so the registry check shows that the latest job's names are the
      // ones stored.
      JobPtr job = Job(j.bytes, j.pages, j.copies, j.document, L"user" + std::to_wstring(i));
      const std::wstring ownPath = job->GetPrintFilePath();
      held += j.bytes;
      heldPages += j.pages * j.copies;
      action.Run(job, true);

      // A job that does not trigger is only held: nothing is released, the store has every byte so
      // far, and the registry holds the page total and the latest job's names.
      if (static_cast<int>(i) != c.releasedBy) {
        EXPECT_TRUE(spy->runs.empty()) << "job " << i;
        EXPECT_EQ(held, StoreBytes(action));
        EXPECT_EQ((std::vector<std::wstring>{std::to_wstring(heldPages), L"Mail", j.document,
                                             L"user" + std::to_wstring(i), L"\\\\DESK7"}),
                  StoreValues(action));
        continue;
      }
      // The released job carries the whole store: its path, its bytes, the page total and one
      // copy, because copies are already counted in the pages.
      ASSERT_EQ(1u, spy->runs.size());
      const Released& seen = spy->runs[0];
      EXPECT_EQ(held, seen.bytes);
      EXPECT_EQ(action.GetStorePath(), seen.printFilePath);
      EXPECT_EQ(heldPages, seen.totalPages);
      EXPECT_EQ(1, seen.copies);
      EXPECT_EQ(static_cast<std::int32_t>(held.size()), seen.size) << "the store's exact byte count";
      EXPECT_EQ(j.document, seen.document) << "the triggering job carries the store";
      EXPECT_EQ(c.why, LoggedEntries().back());
      // The job has its own values back and the store is gone.
      EXPECT_EQ(ownPath, job->GetPrintFilePath());
      EXPECT_EQ(j.pages, job->GetTotalPages());
      EXPECT_EQ(j.copies, job->GetCopies());
      EXPECT_EQ(static_cast<std::int32_t>(j.bytes.size()), job->GetSize());
      EXPECT_FALSE(StoreExists(action));
      EXPECT_EQ((std::vector<std::wstring>{L"-", L"-", L"-", L"-", L"-"}), StoreValues(action));
      // Whatever follows a release starts a new store.
      held.clear();
      heldPages = 0;
    }
    if (c.releasedBy < 0) {
      EXPECT_TRUE(spy->runs.empty());
    }
    // Removes anything a case left held, so nothing stays on the machine after it.
    action.ClearStore();
  }
}

TEST_F(AccumulateTest, AHeldJobGoesOnToTheNextActionAndAFailingChildStillEmptiesTheStore) {
  RunRecord runs;
  auto action = std::make_shared<Accumulate>();
  action->fileSizeTriggerEnabled = true;
  action->fileSize = 2;
  action->actions.Add(MakeProbe(runs, "fails", ProbeDoes::ThrowException));
  action->actions.Add(MakeProbe(runs, "child"));
  ActionList list;
  list.actions.Add(action);
  list.actions.Add(MakeProbe(runs, "next"));

  // One page is below the count of 2, so the job is only held and the list goes straight on to
  // "next".
  JobPtr first = Job("a");
  list.Run(first, true);
  EXPECT_EQ((RunRecord{"next*"}), runs);
  EXPECT_EQ(L"Accumulating print job from user: alice", LoggedEntries().front());
  // The second job makes 2 pages: the children run, a throwing child does not stop the one after
  // it, the job is marked failed, and the store is removed anyway.
  JobPtr second = Job("b");
  list.Run(second, true);
  EXPECT_EQ((RunRecord{"next*", "fails", "child", "next*"}), runs);
  EXPECT_TRUE(second->GetFailed());
  EXPECT_FALSE(StoreExists(*action));
}

// Held jobs are what users printed: the store is the service's alone, whatever the umask.
TEST_F(AccumulateTest, TheStoreIsReadableByTheServiceOnly) {
  Accumulate action;
  JobPtr job = Job("private");
  action.Run(job, false);
  struct stat info {};
  ASSERT_EQ(0, stat(StorePath(action).c_str(), &info));
  // Owner read and write only, with no group, other or special bits.
  EXPECT_EQ(0600u, info.st_mode & 07777);
}

// A hand-written configuration may nest an Accumulate under another with its UID: the inner one
// refuses the released job instead of waiting for the store its own thread holds.
TEST_F(AccumulateTest, ANestedActionOfTheSameUidRefusesTheReleasedJob) {
  RunRecord runs;
  Accumulate outer;
  outer.fileSizeTriggerEnabled = true;
  outer.fileSize = 1;
  auto inner = std::make_shared<Accumulate>();
  // Sharing the outer uid makes the inner action's store the one the outer is releasing.
  inner->uid = outer.uid;
  outer.actions.Add(inner);
  outer.actions.Add(MakeProbe(runs, "after"));
  JobPtr job = Job("once");
  // A size of 1 releases on this first job: the inner action refuses it with an error, "after"
  // still runs, and the store is gone.
  outer.Run(job, false);
  EXPECT_EQ((RunRecord{"after"}), runs);
  EXPECT_TRUE(job->GetFailed());
  EXPECT_NE(std::wstring::npos, job->GetExceptionDescription().find(L"with the same UID"))
      << platform::WideToUtf8(job->GetExceptionDescription());
  EXPECT_FALSE(StoreExists(outer));
}

TEST_F(AccumulateTest, TheTimeoutIsCountedFromTheLastJobAdded) {
  struct Case {
    const char* what;
    bool enabled;
    std::int32_t seconds;
    bool held;
    std::int64_t age;  // milliseconds since the last job
    // What GetTimeout answers, in milliseconds, with INFINITE for nothing due.
    platform::DWORD wish;
  };
  // 30 s with a 10 s age leaves 20000 ms; an age of 30 s or more gives 0. 3000000 s is 3000000000
  // ms, beyond 32 signed bits but kept whole; 2147483647 s is clamped to INFINITE - 1 so it is not
  // read as never. A clock 5 s behind the store gives 35000.
  const std::vector<Case> cases = {
      {"the trigger is off", false, 30, true, 3600000, INFINITE},
      {"nothing is held", true, 30, false, 0, INFINITE},
      {"a young store", true, 30, true, 10000, 20000},
      {"just due", true, 30, true, 30000, 0},
      {"long overdue", true, 30, true, 3600000, 0},
      {"a time-out of 0", true, 0, true, 0, 0},
      {"seconds that overflow 32 bits as milliseconds", true, 3000000, true, 0, 3000000000u},
      {"the largest wish short of none", true, 2147483647, true, 0, INFINITE - 1},
      {"a negative time-out is never due", true, -30, true, 3600000, INFINITE},
      {"a clock behind the store", true, 30, true, -5000, 35000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Accumulate action;
    action.timeoutTriggerEnabled = c.enabled;
    action.timeoutSeconds = c.seconds;
    if (c.held) {
      JobPtr job = Job("data");
      action.Run(job, false);
      // Called after Run, so the age counts from the store's last write.
      StoreIsOld(action, c.age);
    }
    EXPECT_EQ(c.wish, action.GetTimeout());
    action.ClearStore();
  }
}

TEST_F(AccumulateTest, ADueStoreIsReleasedAsANewJobWithTheLastJobsNames) {
  Accumulate action;
  action.timeoutTriggerEnabled = true;
  const auto spy = AddSpy(action);
  // "first " with 2 pages and 3 copies makes 6 pages; "second" adds 1, so 7 pages and 12 bytes are
  // held.
  JobPtr first = Job("first ", 2, 3, L"a.doc", L"alice");
  action.Run(first, false);
  JobPtr second = Job("second", 1, 1, L"b.doc", L"bob");
  second->PutPrinterName(L"Sales");
  second->PutMachineName(L"\\\\LAPTOP");
  action.Run(second, false);

  // One millisecond short of the default 30 seconds; at 30000 the store is due.
  StoreIsOld(action, 29999);
  action.OnTimeout();
  EXPECT_TRUE(spy->runs.empty()) << "not due yet";

  StoreIsOld(action, 30000);
  action.OnTimeout();
  ASSERT_EQ(1u, spy->runs.size());
  const Released& seen = spy->runs[0];
  EXPECT_EQ("first second", seen.bytes);
  EXPECT_EQ(action.GetStorePath(), seen.printFilePath);
  EXPECT_EQ(7, seen.totalPages);
  EXPECT_EQ(1, seen.copies);
  EXPECT_EQ(12, seen.size);
  // The released job takes the raw data type and the document, user, printer and machine names of
  // the last job held, not the first.
  EXPECT_EQ(L"RAW", seen.dataType);
  EXPECT_EQ(L"b.doc", seen.document);
  EXPECT_EQ(L"bob", seen.user);
  EXPECT_EQ(L"Sales", seen.printer);
  EXPECT_EQ(L"\\\\LAPTOP", seen.machine);
  // The fixture's SerialNumber is 41; the released job shows 42.
  EXPECT_EQ(42, seen.serialNumber);
  EXPECT_EQ(0, seen.id);
  EXPECT_GT(seen.jobTime, 40000.0) << "today as a date";
  EXPECT_EQ(L"Accumulate timeout", LoggedEntries().back());
  EXPECT_FALSE(StoreExists(action));
  EXPECT_EQ((std::vector<std::wstring>{L"-", L"-", L"-", L"-", L"-"}), StoreValues(action));
  // Nothing is held after the release, so nothing is due.
  EXPECT_EQ(INFINITE, action.GetTimeout());
}

TEST_F(AccumulateTest, TheReleasedSizeIsTheStoresByteCountClampedTo32Bits) {
  Accumulate action;
  action.timeoutTriggerEnabled = true;
  const auto spy = AddSpy(action);
  JobPtr job = Job("x");
  action.Run(job, false);
  // A sparse store past 2 GiB costs no disk.
  std::filesystem::resize_file(StorePath(action), 3 * 1024 * kMebibyte);
  // 3 GiB reported in whole mebibytes: 3 * 1024 = 3072.
  EXPECT_EQ(3072, action.GetStoreSize());
  StoreIsOld(action, 30000);
  // Reading 3 GiB into memory is not needed for this check.
  spy->readBytes = false;
  action.OnTimeout();
  ASSERT_EQ(1u, spy->runs.size());
  // The 3221225472-byte store does not fit 32 signed bits, so the size is clamped to 2147483647.
  EXPECT_EQ(2147483647, spy->runs[0].size);
}

// The store is cleared after every release; when the children failed, the held jobs' bytes go
// to the kept folder first, in order, named in one entry. A release that succeeds keeps nothing.
TEST_F(AccumulateTest, AFailedReleaseKeepsTheHeldJobsAndOneThatSucceedsKeepsNothing) {
  const struct {
    const char* name;
    bool timeout;
    bool fails;
  } cases[] = {{"page count, failed", false, true},
               {"time-out, failed", true, true},
               {"page count, succeeded", false, false},
               {"time-out, succeeded", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Accumulate action;
    // The release comes either from the page count of 2 on the second job, or, with that trigger
    // off, from the time-out.
    action.fileSizeTriggerEnabled = !c.timeout;
    action.fileSize = 2;
    action.timeoutTriggerEnabled = c.timeout;
    const auto spy = AddSpy(action);
    // A throwing child is what makes the release fail.
    if (c.fails) spy->then = [](JobPtr&) { throw Exception(L"the released job cannot be sent"); };
    JobPtr first = Job("first ");
    action.Run(first, true);
    JobPtr second = Job("second");
    action.Run(second, true);
    if (c.timeout) {
      StoreIsOld(action, 30000);
      action.OnTimeout();
    }
    ASSERT_EQ(1u, spy->runs.size());
    EXPECT_FALSE(StoreExists(action));
    EXPECT_EQ((std::vector<std::wstring>{L"-", L"-", L"-", L"-", L"-"}), StoreValues(action));

    // The kept copy is named by the uid inside the kept folder.
    const std::string kept = machine_.Path("kept/" + platform::WideToUtf8(action.uid));
    if (!c.fails) {
      EXPECT_FALSE(std::filesystem::exists(kept));
      continue;
    }
    // Both jobs' bytes, in the order they were held.
    EXPECT_EQ("first second", ReadWholeFile(kept, "<missing>"));
    const std::vector<std::wstring> errors = LoggedErrors();
    // Exactly one error names the job count, the printer and the kept path.
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(),
                            L"The release of 2 jobs held for the printer \"Mail\" failed; the data is kept in " +
                                platform::Utf8ToWide(kept)));
  }
}

TEST_F(AccumulateTest, TwoListenersTimingOutTogetherReleaseTheStoreOnce) {
  Accumulate action;
  action.timeoutTriggerEnabled = true;
  const auto spy = AddSpy(action);
  JobPtr job = Job("held");
  action.Run(job, false);
  StoreIsOld(action, 60000);

  // The first release waits inside its child until the second listener is done with the store.
  std::promise<void> secondDone;
  // Shared so that the spy, running on the other thread, can wait on it with a limit.
  std::shared_future<void> secondDoneSeen = secondDone.get_future().share();
  std::promise<void> releasing;
  // The child signals that the release has begun, then blocks until the second OnTimeout has
  // returned; if that call waited on the first, this wait would run out after 10 s and fail.
  spy->then = [&](JobPtr&) {
    releasing.set_value();
    EXPECT_EQ(std::future_status::ready, secondDoneSeen.wait_for(std::chrono::seconds(10)));
  };
  std::thread first([&] { action.OnTimeout(); });
  releasing.get_future().wait();
  // A store under release is asked for again in 1000 ms, not at 0, so the listeners do not spin on
  // it.
  EXPECT_EQ(1000u, action.GetTimeout()) << "a store being released is asked for again later";
  // The second listener returns without releasing the store a second time.
  action.OnTimeout();
  secondDone.set_value();
  first.join();
  // After the release nothing is held, so this call releases nothing.
  action.OnTimeout();

  EXPECT_EQ(1u, spy->runs.size());
  EXPECT_FALSE(StoreExists(action));
}

TEST_F(AccumulateTest, AJobArrivingDuringAReleaseIsHeldForTheNext) {
  Accumulate action;
  action.timeoutTriggerEnabled = true;
  const auto spy = AddSpy(action);
  // The first job holds 4 pages.
  JobPtr old = Job("old", 4);
  action.Run(old, false);
  StoreIsOld(action, 60000);

  std::promise<void> releasing;
  std::atomic<bool> arrived{false};
  // arrived stays false through the child's 200 ms, so the late Run does not finish while the
  // release is in progress; the late job then starts a store of its own, with its bytes and 2
  // pages only.
  spy->then = [&](JobPtr&) {
    releasing.set_value();
    // Give the arriving job every chance to join the store under release.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(arrived);
  };
  std::thread release([&] { action.OnTimeout(); });
  releasing.get_future().wait();
  JobPtr late = Job("late", 2);
  action.Run(late, false);
  arrived = true;
  release.join();

  ASSERT_EQ(1u, spy->runs.size());
  EXPECT_EQ("old", spy->runs[0].bytes);
  EXPECT_EQ("late", StoreBytes(action));
  EXPECT_EQ(L"2", StoreValues(action)[0]);
}

TEST_F(AccumulateTest, AReleaseThatFailsBeforeTheChildrenKeepsTheStoreAndWaitsAMinute) {
  Accumulate action;
  action.timeoutTriggerEnabled = true;
  const auto spy = AddSpy(action);
  JobPtr job = Job("held", 3);
  action.Run(job, false);
  // Without SerialNumber the released job cannot be built, so the release fails before any child
  // runs.
  DeleteRegistryValue(L"SerialNumber");
  StoreIsOld(action, 30000);

  // The error leaves OnTimeout, and the store keeps its bytes and its page count.
  EXPECT_THROW(action.OnTimeout(), Win32Exception);
  EXPECT_TRUE(spy->runs.empty());
  EXPECT_EQ("held", StoreBytes(action));
  EXPECT_EQ(L"3", StoreValues(action)[0]);
  // An overdue store that failed waits a minute before the next try, and an immediate call does
  // not retry it.
  EXPECT_EQ(60000u, action.GetTimeout());
  action.OnTimeout();
  EXPECT_TRUE(spy->runs.empty()) << "not tried again at once";

  // The failure came at 30 s; at 90 s the minute has passed, the store is due again, and the
  // release goes through.
  SetRegistryString(L"SerialNumber", L"7");
  StoreIsOld(action, 90000);
  EXPECT_EQ(0u, action.GetTimeout());
  action.OnTimeout();
  ASSERT_EQ(1u, spy->runs.size());
  EXPECT_EQ("held", spy->runs[0].bytes);
}

TEST_F(AccumulateTest, AStoreThatCannotBeDeletedIsNeverReleasedAgain) {
  Accumulate action;
  action.fileSizeTriggerEnabled = true;
  action.fileSize = 2;
  action.timeoutTriggerEnabled = true;
  const auto spy = AddSpy(action);
  // While the children run, the store's place is taken by a folder, which a file delete fails on.
  spy->then = [&](JobPtr&) {
    // The child swaps the store file for a folder of the same name, so deleting the store fails
    // after the release.
    std::filesystem::remove(StorePath(action));
    std::filesystem::create_directory(StorePath(action));
  };
  // The second job brings the page count to 2, which releases; the failed delete is logged once.
  JobPtr first = Job("a");
  action.Run(first, false);
  JobPtr second = Job("b");
  action.Run(second, false);
  ASSERT_EQ(1u, spy->runs.size());
  const auto errors = LoggedErrors();
  ASSERT_EQ(1u, errors.size());
  EXPECT_NE(std::wstring::npos, errors[0].find(L"cannot be deleted")) << platform::WideToUtf8(errors[0]);
  EXPECT_EQ(L"2", StoreValues(action)[0]) << "the registry values stay with the store";

  EXPECT_GT(action.GetTimeout(), kTimedWorkPause - 1000) << "nothing is due; the delete is tried after a pause";
  EXPECT_EQ(1u, LoggedErrors().size()) << "nor is the failure logged again meanwhile";
  // A new job is refused while the old store cannot be deleted, and the children are not run
  // again.
  JobPtr third = Job("c");
  EXPECT_THROW(action.Run(third, false), Exception);
  EXPECT_EQ(1u, spy->runs.size());

  // Once the folder is gone, a new job starts a fresh store with only its own bytes and a page
  // count of 1, below the trigger.
  std::filesystem::remove(StorePath(action));
  spy->then = nullptr;
  JobPtr fourth = Job("d");
  action.Run(fourth, false);
  EXPECT_EQ("d", StoreBytes(action));
  EXPECT_EQ(L"1", StoreValues(action)[0]);
}

TEST_F(AccumulateTest, AnActionReadAgainFindsTheJobsItsUidHolds) {
  Accumulate before;
  before.timeoutTriggerEnabled = true;
  JobPtr job = Job("kept", 5);
  before.Run(job, false);

  // As the service restarted: a new object of the same UID, read from the file.
  Accumulate after;
  // Copying the uid is all it takes, because the store file and its registry values are both named
  // by it.
  after.uid = before.uid;
  after.timeoutTriggerEnabled = true;
  const auto spy = AddSpy(after);
  // The page count comes from the registry values the first object wrote.
  EXPECT_EQ(5u, after.GetStorePages());
  StoreIsOld(after, 30000);
  after.OnTimeout();
  ASSERT_EQ(1u, spy->runs.size());
  EXPECT_EQ("kept", spy->runs[0].bytes);
}

TEST_F(AccumulateTest, StoreFailuresNameTheirPlace) {
  Accumulate action;
  action.timeoutTriggerEnabled = true;
  // Without a raw folder the store has no path, so everything that needs one fails.
  DeleteRegistryValue(L"RawFolder");
  try {
    action.GetStorePath();
    FAIL() << "a missing raw folder must throw";
  } catch (const Win32Exception& e) {
    // The message must be exactly what BuildMessage makes from the same arguments.
    EXPECT_EQ(Win32Exception::BuildMessage(2, 287, L"accumulate.cpp"), e.GetMessage());
  }
  JobPtr job = Job("x");
  // Run and the first GetTimeout pass the failure on.
  EXPECT_THROW(action.Run(job, false), Win32Exception);
  EXPECT_THROW(action.GetTimeout(), Win32Exception);
  // The listeners wake again after a pause, not at once, and meet the failure once per pause.
  EXPECT_GT(action.GetTimeout(), kTimedWorkPause - 1000);
  EXPECT_NO_THROW(action.OnTimeout());
}

}  // namespace
