// A printed job's data outlives every failure, end to end: a job whose actions fail is kept for
// the administrators, one that a service which died left in the raw folder is kept at the next
// start, and a job that succeeds, or that the service never took, leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "platform/codepage.h"
#include "served_printer.h"
#include "support/throwaway_account.h"

namespace {

// The action, not the test helper that runs a program and shares its name.
using RunProgramAction = class RunProgram;

// A small file system of its own over a folder of the machine, for as long as the test runs.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, const char* options) : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0) {
      mounted_ = true;
    } else {
      error_ = std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string error_;
};

#define MOUNT_OR_SKIP(fileSystem)                                                                          \
  do {                                                                                                     \
    if (!(fileSystem).Mounted()) {                                                                         \
      ASSERT_NE(geteuid(), 0u) << "cannot mount a small file system: " << (fileSystem).Error();            \
      GTEST_SKIP() << "SKIPPED LOUDLY: mounting a small file system needs root: " << (fileSystem).Error(); \
    }                                                                                                      \
  } while (false)

class KeptJobsTest : public ServedPrinterTest {
 protected:
  // Each job written to "out\<its document's name>" by the printer's only action.
  void ServeWriteFile() {
    auto action = std::make_shared<WriteFileOut>();
    action->Path = WindowsPath("out") + L"\\?DN?";
    ServePrinterWith(ActionsOf({action}));
  }

  // Prints the data as the document (of the user, when one is named); the job's id, once the
  // service has it in hand.
  std::string PrintDocument(const std::string& data, const std::string& document, const std::string& user = "") const {
    const std::string path = machine_.Path("input.prn");
    std::ofstream(path, std::ios::binary) << data;
    std::vector<std::string> words = {"print", kPrinter, path, "--document", document};
    if (!user.empty()) words.insert(words.end(), {"--user", user});
    const ProgramRun run = Tool(words);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(WaitForJobsInHand());
    std::smatch id;
    return std::regex_search(run.out, id, std::regex("printed job (\\d+)")) ? id[1].str() : "<none>";
  }

  // Prints the data as the document "waited.prn" while the raw folder has no room for it: the
  // print ends with the job left in its queue.
  ProgramRun PrintIntoFullRawFolder(const std::string& data) const {
    FillRawFolder();
    const std::string path = machine_.Path("input.prn");
    std::ofstream(path, std::ios::binary) << data;
    return Tool({"print", kPrinter, path, "--document", "waited.prn"});
  }

  // Fills the raw folder's file system with the file "filler".
  void FillRawFolder() const {
    std::ofstream filler(machine_.Path("raw/filler"), std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }

  // Waits (up to 20 s) until the file has come.
  std::string WaitForFile(const std::string& relative) const {
    for (int wait = 0; wait < 400 && Read(relative) == "<missing>"; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Read(relative);
  }

  // The files of the kept folder.
  std::vector<std::string> Kept() const {
    std::vector<std::string> kept;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("kept"), missing))
      kept.push_back(entry.path().string());
    return kept;
  }

  // Expects the job's data kept, readable by the administrators only, and named once in the log
  // with the job and its printer; returns the kept file's path.
  std::string ExpectKept(const std::string& id, const std::string& data) const {
    const std::vector<std::string> kept = Kept();
    EXPECT_EQ(kept.size(), 1u);
    if (kept.size() != 1) return {};
    const std::string entry =
        "The job " + id + " of the printer \"" + kPrinter + "\" failed; its data is kept in " + kept.front() + "\r\n";
    EXPECT_TRUE(WaitForLog(entry)) << Log();
    EXPECT_EQ(LogCount(entry), 1u);
    EXPECT_TRUE(ReadWholeFile(kept.front(), "<missing>") == data) << "the kept data differs";
    struct stat info {};
    EXPECT_EQ(stat(kept.front().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    return kept.front();
  }
};

// Write File cannot deliver to a name that another account took first (a folder there), and the
// job is kept; a job whose actions all succeed leaves nothing behind.
TEST_F(KeptJobsTest, AJobWhoseWriteFileFailsIsKeptAndOneThatSucceedsLeavesNothing) {
  std::filesystem::create_directories(machine_.Path("out/payroll.pdf"));
  ServeWriteFile();

  PrintDocument("delivered", "invoice.pdf");
  EXPECT_EQ(Read("out/invoice.pdf"), "delivered");
  EXPECT_TRUE(Kept().empty());
  EXPECT_EQ(LogCount("failed; its data is kept"), 0u);

  const std::string id = PrintDocument("salaries", "payroll.pdf");
  ASSERT_TRUE(WaitForLog("WriteFile action: Error writing file")) << Log();
  ExpectKept(id, "salaries");
  EXPECT_TRUE(std::filesystem::is_directory(machine_.Path("out/payroll.pdf")));
}

// A member of a shared drop folder's group plants the folder of bob's next job and bob's log
// file: the service uses neither, the log names them with their owner, and bob's job is kept.
// The folder the service made for carol serves her next job, and a folder an administrator gave
// to the member in a folder of the administrators alone serves the member's jobs.
TEST_F(KeptJobsTest, AJobMeetingAnotherAccountsFolderOrFileInASharedFolderIsKept) {
  SKIP_UNLESS_ROOT();
  const ThrowawayAccount alice("planted for bob");
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
  for (const char* folder : {"shared", "shared/subs"}) {
    const std::string path = machine_.Path(folder);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(chown(path.c_str(), 0, alice.Gid()), 0);
    ASSERT_EQ(chmod(path.c_str(), 02770), 0);
  }
  const std::string home = machine_.Path("home/" + alice.Name());
  std::filesystem::create_directories(home);
  ASSERT_EQ(chown(home.c_str(), alice.Uid(), alice.Gid()), 0);
  ASSERT_TRUE(alice.Does([&] {
    const std::string bob = machine_.Path("shared/subs/bob");
    return mkdir(bob.c_str(), 0777) == 0 && chmod(bob.c_str(), 0777) == 0 &&
           close(open(machine_.Path("shared/log-bob.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666)) == 0;
  }));
  const auto writer = [&](const std::wstring& path, bool append) {
    auto action = std::make_shared<WriteFileOut>();
    action->Path = path;
    action->Append = append;
    return action;
  };
  // The last action appends, so that it leaves the job's file to keep.
  const std::vector<std::shared_ptr<IActionObject>> actions = {
      writer(WindowsPath("home") + L"\\?UN?\\?DN?", false),
      writer(WindowsPath("shared/subs") + L"\\?UN?\\?DN?", false),
      writer(WindowsPath("shared") + L"\\log-?UN?.txt", true),
  };
  ServePrinterWith(ActionsOf(actions));

  const std::string id = PrintDocument("bob's data", "report.pdf", "bob");
  for (const char* entry : {"shared/subs/bob", "shared/log-bob.txt"}) {
    EXPECT_TRUE(WaitForLog(platform::WideToUtf8(WindowsPath(entry)) + " is not used: it belongs to the account " +
                           alice.Name() +
                           ", and accounts other than the administrators may change the folder that holds it"))
        << Log();
  }
  ExpectKept(id, "bob's data");
  EXPECT_TRUE(std::filesystem::is_empty(machine_.Path("shared/subs/bob")));
  EXPECT_EQ(Read("shared/log-bob.txt"), "");

  PrintDocument("carol's", "first.pdf", "carol");
  PrintDocument("carol's", "second.pdf", "carol");
  PrintDocument("alice's", "mine.pdf", alice.Name());
  EXPECT_EQ(WaitForFile("shared/log-" + alice.Name() + ".txt"), "alice's");  // the last job's last action
  EXPECT_EQ(Read("shared/subs/" + alice.Name() + "/mine.pdf"), "alice's");
  EXPECT_EQ(Read("home/" + alice.Name() + "/mine.pdf"), "alice's");
  EXPECT_EQ(Read("shared/subs/carol/first.pdf"), "carol's");
  EXPECT_EQ(Read("shared/subs/carol/second.pdf"), "carol's");
  EXPECT_EQ(Read("shared/log-carol.txt"), "carol'scarol's");
  EXPECT_EQ(Kept().size(), 1u);
}

// A document name that climbs out of its place in Write File's path ("x\..\keys\machine.key" in
// "job-?DN?" directly below the machine's root) fails the action: the job is kept, and the
// machine key stays as it was.
TEST_F(KeptJobsTest, ADocumentNameThatClimbsOutOfItsPlaceKeepsTheJobAndLeavesTheMachineKeyAlone) {
  const std::string key = Read("keys/machine.key");
  ASSERT_NE(key, "<missing>");
  auto action = std::make_shared<WriteFileOut>();
  action->Path = WindowsPath("job-?DN?");
  ServePrinterWith(ActionsOf({action}));

  const std::string id = PrintDocument("hostile", "x\\..\\keys\\machine.key");
  ASSERT_TRUE(WaitForLog("Write File action: the name \"..\" in the path " +
                         platform::WideToUtf8(WindowsPath("job-x")) +
                         "\\..\\keys\\machine.key comes from the job's value ?DN?"))
      << Log();
  ExpectKept(id, "hostile");
  EXPECT_TRUE(Read("keys/machine.key") == key) << "the machine key changed";
  EXPECT_EQ(LogCount("Writing to file://"), 0u) << Log();
}

// Run Program's path argument holds a job value to its place as Write File's path does: root's cp
// never gets a ".." that a document name made ("..\escaped" below "out\sub\.."), the job is
// kept, and the template's own ".." still leads where it says.
TEST_F(KeptJobsTest, ADocumentNameThatClimbsOutOfAProgramsPathArgumentKeepsTheJobAndStartsNothing) {
  std::filesystem::create_directories(machine_.Path("out/sub"));
  auto action = std::make_shared<RunProgramAction>();
  action->Program = L"Z:\\bin\\cp";
  action->Parameters = L"\"?PF?\" \"" + WindowsPath("out") + L"\\sub\\..\\?DN?\"";
  ServePrinterWith(ActionsOf({action}));

  PrintDocument("delivered", "invoice.pdf");
  // cp makes the file before it writes it: waited for whole.
  for (int wait = 0; wait < 400 && Read("out/invoice.pdf") != "delivered"; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Read("out/invoice.pdf"), "delivered");

  const std::string id = PrintDocument("hostile", "..\\escaped");
  ASSERT_TRUE(WaitForLog("Run Program action: the name \"..\" in the path " + platform::WideToUtf8(WindowsPath("out")) +
                         "\\sub\\..\\..\\escaped comes from the job's value ?DN?"))
      << Log();
  ExpectKept(id, "hostile");
  EXPECT_EQ(Read("escaped"), "<missing>");
}

// A raw folder on a file system of its own: the failed job's file is copied whole to the kept
// folder, and leaves the raw folder.
TEST_F(KeptJobsTest, AJobKeptFromARawFolderOnAnotherFileSystemIsCopiedThere) {
  const SmallFileSystem raw(machine_.Path("raw"), "size=8m,mode=0700");
  MOUNT_OR_SKIP(raw);
  std::filesystem::create_directories(machine_.Path("out/payroll.pdf"));
  ServeWriteFile();
  const std::string id = PrintDocument("salaries", "payroll.pdf");
  ExpectKept(id, "salaries");
  EXPECT_TRUE(std::filesystem::is_empty(machine_.Path("raw")));
}

// A job that its output folder has no room for is kept whole, and prints again from there.
TEST_F(KeptJobsTest, AJobThatFindsItsOutputFolderFullIsKeptAndPrintsAgain) {
  const SmallFileSystem out(machine_.Path("out"), "size=1m");
  MOUNT_OR_SKIP(out);
  ServeWriteFile();
  std::string data(2 << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);

  const std::string id = PrintDocument(data, "large.prn");
  ASSERT_TRUE(WaitForLog("WriteFile action: Error writing file There is not enough space on the disk")) << Log();
  const std::string kept = ExpectKept(id, data);

  ASSERT_EQ(Tool({"print", "Office", kept}).exitCode, 0);
  std::string printed;
  for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("ports/OFFICE%3A")))
    printed = ReadWholeFile(entry.path().string());
  EXPECT_TRUE(printed == data) << "the job printed again differs";
}

// A job the service had confirmed but not finished when it died is kept at the next start,
// logged once, and its actions do not run again (they may have run in part).
TEST_F(KeptJobsTest, AJobLeftInTheRawFolderByACrashIsKeptAndLoggedOnce) {
  const std::string left = machine_.Path("raw/TAV7A.TMP");
  std::ofstream(left, std::ios::binary) << "confirmed, not finished";
  chmod(left.c_str(), 0600);
  ServeWriteFile();
  const std::string entry = "Spool file left in the raw folder: " + platform::WideToUtf8(WindowsPath("raw")) +
                            "\\TAV7A.TMP; it is kept in " + machine_.Path("kept/TAV7A.TMP") + "\r\n";
  ASSERT_TRUE(WaitForLog(entry)) << Log();
  ASSERT_EQ(Tool({"service", "stop"}).exitCode, 0);
  StartService();
  ASSERT_EQ(Tool({"service", "stop"}).exitCode, 0);

  EXPECT_EQ(LogCount("Spool file left in the raw folder"), 1u) << Log();
  EXPECT_EQ(Read("kept/TAV7A.TMP"), "confirmed, not finished");
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("out")));
}

// A job the service had in the raw folder, but had not yet told the spooler it took, when it
// died: kept at the next start and named in the log with its printer and document, which the
// spooler still holds, as the job goes to the port once more; the entry says so, so that the
// copy kept is not printed again as well.
TEST_F(KeptJobsTest, AJobLeftInTheRawFolderIsNamedWithItsPrinterAndDocument) {
  ServeWriteFile();
  ASSERT_EQ(Tool({"service", "stop"}).exitCode, 0);
  const std::string path = machine_.Path("input.prn");
  std::ofstream(path, std::ios::binary) << "taken, not yet told";
  const ProgramRun run = Tool({"print", kPrinter, path, "--document", "ledger.txt"});
  std::smatch id;
  ASSERT_TRUE(std::regex_search(run.err, id, std::regex("job (\\d+) stays in the queue"))) << run.out << run.err;
  const std::string left = machine_.Path("raw/TAVJ" + id[1].str() + ".TMP");
  std::ofstream(left, std::ios::binary) << "taken, not yet told";
  chmod(left.c_str(), 0600);

  StartService();
  const std::string entry = "Spool file left in the raw folder: " + platform::WideToUtf8(WindowsPath("raw")) +
                            "\\TAVJ" + id[1].str() + ".TMP (job " + id[1].str() + " of the printer \"" + kPrinter +
                            "\", document \"ledger.txt\"); it is delivered again; the copy is kept in " +
                            machine_.Path("kept/TAVJ" + id[1].str() + ".TMP") + "\r\n";
  EXPECT_TRUE(WaitForLog(entry)) << Log();
  EXPECT_TRUE(WaitForJobsInHand());
  EXPECT_TRUE(WaitForLog("Configuration loaded"));
  EXPECT_EQ(WaitForFile("out/ledger.txt"), "taken, not yet told");
}

// A raw folder with no room takes no job in: the job stays in its printer's queue, and nothing
// is left in the folder or named in the log as kept.
TEST_F(KeptJobsTest, AFullRawFolderLeavesNoFileAndNoEntryBehind) {
  const SmallFileSystem raw(machine_.Path("raw"), "size=64k,mode=0700");
  MOUNT_OR_SKIP(raw);
  FillRawFolder();
  ServeWriteFile();
  const std::string path = machine_.Path("input.prn");
  std::ofstream(path, std::ios::binary) << std::string(200 * 1024, 'j');
  for (int job = 0; job < 3; ++job) {
    const ProgramRun run = Tool({"print", kPrinter, path});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("stays in the queue"), std::string::npos) << run.err;
  }

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("raw")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"filler"});
  EXPECT_EQ(LogCount("Spool file left"), 0u) << Log();
  EXPECT_EQ(LogCount("kept in"), 0u) << Log();
  const std::string queue = Tool({"jobs", kPrinter}).out;
  const std::regex job("\n\\d+\t");
  EXPECT_EQ(std::distance(std::sregex_iterator(queue.begin(), queue.end(), job), std::sregex_iterator()), 3) << queue;
}

// A job that the full raw folder cannot take is named in the log with the folder, and its status
// says why it stays in the queue.
TEST_F(KeptJobsTest, AJobThatFindsTheRawFolderFullIsToldWhy) {
  const SmallFileSystem raw(machine_.Path("raw"), "size=64k,mode=0700");
  MOUNT_OR_SKIP(raw);
  ServeWriteFile();
  const ProgramRun run = PrintIntoFullRawFolder(std::string(200 * 1024, 'j'));
  ASSERT_EQ(run.exitCode, 1) << run.out << run.err;
  std::smatch id;
  ASSERT_TRUE(std::regex_search(run.err, id, std::regex("job (\\d+) stays in the queue"))) << run.err;

  const std::string folder = platform::WideToUtf8(WindowsPath("raw"));
  const std::string why =
      "its data could not be kept in the raw folder " + folder + ": There is not enough space on the disk.";
  EXPECT_NE(run.err.find("did not keep the job: " + why), std::string::npos) << run.err;
  EXPECT_NE(Tool({"jobs", kPrinter}).out.find(why), std::string::npos) << Tool({"jobs", kPrinter}).out;
  EXPECT_EQ(
      LogCount("The job " + id[1].str() + " of the printer \"" + kPrinter + "\" was not taken into the raw folder " +
               folder + ": code:112 There is not enough space on the disk."),
      1u)
      << Log();
}

// Once the full raw folder has room again, the job that found it full goes to the port again
// while the service runs, without a reload, and is delivered once; meanwhile the queue says
// when its next try is due.
TEST_F(KeptJobsTest, AJobThatFoundTheRawFolderFullIsDeliveredOnceThereIsRoom) {
  const SmallFileSystem raw(machine_.Path("raw"), "size=256k,mode=0700");
  MOUNT_OR_SKIP(raw);
  ServeWriteFile();
  const std::string data(100 * 1024, 'j');
  const ProgramRun run = PrintIntoFullRawFolder(data);
  ASSERT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(Tool({"jobs", kPrinter}).out.find(" Next try: 20"), std::string::npos) << Tool({"jobs", kPrinter}).out;

  std::filesystem::remove(machine_.Path("raw/filler"));
  EXPECT_TRUE(WaitForFile("out/waited.prn") == data) << "the job was not delivered";
  EXPECT_TRUE(WaitForJobsInHand());
  const std::string queue = Tool({"jobs", kPrinter}).out;
  EXPECT_EQ(queue.find('\n'), queue.size() - 1) << queue;
  EXPECT_EQ(LogCount("Configuration loaded"), 1u) << Log();
  EXPECT_TRUE(Kept().empty());
}

// A job that waits for its next try goes at once when its port takes another job: the port
// serves again, so the job does not wait out its pause.
TEST_F(KeptJobsTest, AJobThatWaitsForItsNextTryGoesAtOnceWhenThePortTakesAnother) {
  const SmallFileSystem raw(machine_.Path("raw"), "size=256k,mode=0700");
  MOUNT_OR_SKIP(raw);
  ServeWriteFile();
  const std::string data(100 * 1024, 'w');
  ASSERT_EQ(PrintIntoFullRawFolder(data).exitCode, 1);
  // The service's own try fails too, and puts the next one off by 4 s.
  const std::regex nextTry("Next try: (\\d+)-(\\d+)-(\\d+) (\\d+):(\\d+):(\\d+) UTC");
  std::string listing = Tool({"jobs", kPrinter}).out;
  std::smatch due;
  ASSERT_TRUE(std::regex_search(listing, due, nextTry)) << listing;
  const std::string first = due[0];
  const auto triedAgain = [&] { return std::regex_search(listing, due, nextTry) && due[0] != first; };
  for (int wait = 0; wait < 200 && !triedAgain(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    listing = Tool({"jobs", kPrinter}).out;
  }
  ASSERT_TRUE(triedAgain()) << "the service did not try the job again: " << listing;
  std::tm parts{};
  parts.tm_year = std::stoi(due[1]) - 1900;
  parts.tm_mon = std::stoi(due[2]) - 1;
  parts.tm_mday = std::stoi(due[3]);
  parts.tm_hour = std::stoi(due[4]);
  parts.tm_min = std::stoi(due[5]);
  parts.tm_sec = std::stoi(due[6]);
  const auto dueAt = std::chrono::system_clock::from_time_t(timegm(&parts));

  std::filesystem::remove(machine_.Path("raw/filler"));
  PrintDocument("another job", "another.prn");
  EXPECT_TRUE(WaitForFile("out/waited.prn") == data) << "the job was not delivered";
  EXPECT_LT(std::chrono::system_clock::now(), dueAt) << "the job waited for its next try";
  EXPECT_EQ(Read("out/another.prn"), "another job");
}

}  // namespace
