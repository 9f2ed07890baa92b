// The machine tool's printer verbs and its spooler init step, run as a user runs them.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/printing/json.h"
#include "support/port_reader.h"
#include "support/print_spooler.h"
#include "support/program_runner.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

// The pipe port of printer "V". Nothing serves it unless a test holds a HoldingReader on it, so
// prints to V otherwise stay queued with "nothing reads its pipe". In the literal's value each
// doubled backslash is one backslash.
const std::wstring kPipePort = L"\\\\.\\pipe\\com.velloran.port\\V";
// The printers listing that init leaves: a header, then one tab-separated line per printer in
// listing order. Tests compare whole outputs, so the order, the Jobs count of 0 and the final line
// break all count.
constexpr const char* kDefaultPrinters =
    "Name\tPort\tDriver\tJobs\tStatus\n"
    "Office\tOFFICE:\tVelloran PostScript\t0\tready\n"
    "Drafts\tDRAFTS:\tVelloran Text\t0\tready\n";
// The ports listing after init. The long steps test compares against it after adding and deleting
// LABELS:, which shows that the added port is really gone again.
constexpr const char* kDefaultPorts =
    "Name\tMonitor\n"
    "FILE:\tLocal Monitor\n"
    "OFFICE:\tLocal Monitor\n"
    "DRAFTS:\tLocal Monitor\n";

// Each test gets its own TempMachine, and SetUp runs init on it first, so every test starts from
// the default drivers, ports and printers with no jobs.
class PrinterVerbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here stops the test before its body, which would otherwise run against a
    // machine with no spooler.
    const ProgramRun init = Tool({"init"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
  }

  // The tool's command line on the test's machine.
  std::vector<std::string> ToolWords(std::vector<std::string> args) const {
    // Every verb gets --root so that it works on this test's machine and never on the system's.
    // The args are taken by value, so the insert changes only this copy.
    args.insert(args.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return args;
  }
  // Runs the tool to its end, so exit code, out and err are complete when this returns.
  ProgramRun Tool(std::vector<std::string> args) const { return RunProgram(ToolWords(std::move(args))); }

  // Every call writes the same input.prn and replaces what an earlier call wrote. That is only
  // sound because Tool waits for each print to finish reading the file. Binary mode keeps the
  // bytes unchanged.
  std::string WriteInput(const std::string& content) const {
    const std::string path = machine_.Path("input.prn");
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // A virtual printer "V" whose pipe port the test serves, or not.
  static void AddVirtualPrinter() {
    // The port has to exist before the printer that uses it; an unknown port is refused with 1796,
    // as the steps test shows.
    test_spooler::AddPort(kPipePort);
    test_spooler::AddPrinter(L"V", kPipePort, L"Velloran PDF");
  }

  TempMachine machine_;
};

TEST_F(PrinterVerbsTest, InitInstallsDefaultDriversPortsAndPrintersOnce) {
  const ProgramRun drivers = Tool({"drivers"});
  ASSERT_EQ(drivers.exitCode, 0) << drivers.err;
  EXPECT_EQ(drivers.out,
            "Name\tVersion\tDependent files\n"
            "Velloran Text\t3\t\n"
            "Velloran PostScript\t3\t\n"
            "Velloran XPS\t4\tPipelineConfig.xml\n"
            "Velloran PDF\t3\t\n"
            "Velloran Fax\t3\t\n");
  EXPECT_EQ(Tool({"ports"}).out, kDefaultPorts);
  EXPECT_EQ(Tool({"printers"}).out, kDefaultPrinters);
  EXPECT_EQ(Tool({"default-printer"}).out, "Office\n");

  // The shipped driver list file describes exactly the installed drivers, one of each kind.
  const std::string tool = VELLORAN_MACHINE_TOOL;
  // The folder of the tool's path is cut at its last '/', so "/x/bin/velloran-machine" gives
  // "/x/bin/drivers.json". The cast yields null when the parsed value is not a JSON object, and
  // the ASSERT below reports that.
  const auto file =
      std::dynamic_pointer_cast<JSONObject>(ReadJSON(ReadWholeFile(tool.substr(0, tool.rfind('/')) + "/drivers.json")));
  ASSERT_NE(file, nullptr);
  // For each driver, the names of its true flags are joined together. A driver with no true flag
  // gets "plain", because try_emplace leaves an existing entry alone. Two true flags would join
  // into one string such as "IsTextIsPDF" and fail the comparison, so the check also allows at
  // most one flag per driver.
  std::map<std::string, std::string> kinds;
  for (const auto& [driver, value] : file->GetMembers()) {
    const auto flags = std::dynamic_pointer_cast<JSONObject>(value);
    ASSERT_NE(flags, nullptr) << driver;
    for (const auto& [flag, set] : flags->GetMembers()) {
      // Every flag value must be a JSON boolean; any other type fails and names both the driver
      // and the flag.
      const auto on = std::dynamic_pointer_cast<JSONBoolean>(set);
      ASSERT_NE(on, nullptr) << driver << " " << flag;
      if (on->Value()) kinds[driver] += flag;
    }
    kinds.try_emplace(driver, "plain");
  }
  // Comparing whole maps also checks that the file names exactly these five drivers, no more and
  // no fewer.
  EXPECT_EQ(kinds, (std::map<std::string, std::string>{{"Velloran Text", "IsText"},
                                                       {"Velloran PostScript", "plain"},
                                                       {"Velloran XPS", "IsXPS"},
                                                       {"Velloran PDF", "IsPDF"},
                                                       {"Velloran Fax", "RequiresUI"}}));

  // A second init after a default printer was deleted must not bring it back: the defaults are
  // installed only by the first init.
  ASSERT_EQ(Tool({"delete-printer", "Drafts"}).exitCode, 0);
  const ProgramRun again = Tool({"init"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Tool({"printers"}).out,
            "Name\tPort\tDriver\tJobs\tStatus\nOffice\tOFFICE:\tVelloran PostScript\t0\tready\n");
}

TEST_F(PrinterVerbsTest, PrintSendsTheFileToThePrintersPort) {
  // The content's length is what the out line reports. Job 1 is the first job on a fresh machine.
  const std::string content(70000, 'r');
  const ProgramRun run = Tool({"print", "Office", WriteInput(content), "--document", "Report"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "printed job 1 on Office (70000 bytes)\n");
  // The port OFFICE: writes into ports/OFFICE%3A, the port name with its colon percent-encoded,
  // and names each file by its job id.
  EXPECT_EQ(ReadWholeFile(machine_.Path("ports/OFFICE%3A/1.prn")), content);
  // Only the header is listed: a job that was printed leaves the queue.
  EXPECT_EQ(Tool({"jobs", "Office"}).out, "Id\tDocument\tUser\tPages\tSize\tSubmitted\tStatus\n");
}

// The job's record says what the options asked for while its port reads it.
TEST_F(PrinterVerbsTest, PrintDescribesTheJobAsAsked) {
  AddVirtualPrinter();
  // The reader has to exist before the print starts, so that the pipe has a reader and delivery
  // can block in it.
  HoldingReader reader(kPipePort);
  StartedProgram printing(
      ToolWords({"print",     "V",         WriteInput("12345"), "--document", "Invoice",       "--user", "clerk",
                 "--machine", "FRONTDESK", "--datatype",        "XPS_PASS",   "--pages",       "3",      "--copies",
                 "4",         "--color",   "--duplex",          "2",          "--orientation", "2"}));
  // Blocks until the tool is sending the job, so the job is still queued when Jobs reads it. A job
  // that finished delivery would already be gone from the queue.
  reader.WaitUntilRead();
  const auto jobs = test_spooler::Jobs(L"V");
  // The release comes only after the snapshot. Wait would not return while the reader still holds
  // the delivery.
  reader.Release();
  const ProgramRun run = printing.Wait();
  EXPECT_EQ(run.exitCode, 0) << run.err;

  ASSERT_EQ(jobs.size(), 1u);
  const platform::JOB_INFO_2W& job = jobs[0];
  EXPECT_EQ(job.pDocument, L"Invoice");
  EXPECT_EQ(job.pUserName, L"clerk");
  EXPECT_EQ(job.pNotifyName, L"clerk");
  // The given machine name gains a leading double backslash: FRONTDESK becomes \\FRONTDESK.
  EXPECT_EQ(job.pMachineName, L"\\\\FRONTDESK");
  EXPECT_EQ(job.pDatatype, L"XPS_PASS");
  EXPECT_EQ(job.TotalPages, 3u);
  // The size is the byte count of the input "12345".
  EXPECT_EQ(job.Size, 5u);
  ASSERT_TRUE(job.pDevMode.has_value());
  EXPECT_EQ(job.pDevMode->dmCopies, 4);
  // --color gives DMCOLOR_COLOR; --duplex 2 maps to DMDUP_VERTICAL; --orientation 2 maps to
  // DMORIENT_LANDSCAPE.
  EXPECT_EQ(job.pDevMode->dmColor, platform::DMCOLOR_COLOR);
  EXPECT_EQ(job.pDevMode->dmDuplex, platform::DMDUP_VERTICAL);
  EXPECT_EQ(job.pDevMode->dmOrientation, platform::DMORIENT_LANDSCAPE);
  EXPECT_EQ(job.pDevMode->dmPaperSize, platform::DMPAPER_A4);  // the printer's own default
}

// A print takes the printer's printing preferences for every setting it does not give itself.
TEST_F(PrinterVerbsTest, PrintKeepsItsOwnSettingsAndTakesThePrintersPreferencesForTheRest) {
  // The printer's preferences are changed through the spooler itself rather than through the tool.
  // The level-2 record is read, its device mode edited, and written back with SetPrinterW.
  platform::HANDLE printer = test_spooler::Open(L"Office", platform::PRINTER_ALL_ACCESS);
  platform::PRINTER_INFO_2W record;
  ASSERT_TRUE(platform::GetPrinterW(printer, record));
  record.pDevMode->dmPaperSize = platform::DMPAPER_LETTER;
  record.pDevMode->dmOrientation = platform::DMORIENT_LANDSCAPE;
  record.pDevMode->dmDuplex = platform::DMDUP_HORIZONTAL;
  record.pDevMode->dmCopies = 3;
  record.pDevMode->dmColor = platform::DMCOLOR_MONOCHROME;
  ASSERT_TRUE(platform::SetPrinterW(printer, 2, &record, 0));
  platform::ClosePrinter(printer);
  // Pausing keeps both jobs queued, so their device modes can be read afterwards; printed jobs
  // would have left the queue.
  ASSERT_EQ(Tool({"pause", "Office"}).exitCode, 0);

  const ProgramRun plain = Tool({"print", "Office", WriteInput("a")});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const ProgramRun own = Tool({"print", "Office", WriteInput("b"), "--copies", "5", "--orientation", "1", "--color"});
  ASSERT_EQ(own.exitCode, 0) << own.err;

  // Jobs come in the order they were submitted: [0] is the plain print, [1] the one with its own
  // options.
  const auto jobs = test_spooler::Jobs(L"Office");
  ASSERT_EQ(jobs.size(), 2u);
  for (const auto& job : jobs) {
    ASSERT_TRUE(job.pDevMode.has_value());
    EXPECT_EQ(job.pDevMode->dmPaperSize, platform::DMPAPER_LETTER);
    EXPECT_EQ(job.pDevMode->dmDuplex, platform::DMDUP_HORIZONTAL);
  }
  // The plain print takes every setting from the preferences set above: 3 copies, landscape,
  // monochrome.
  EXPECT_EQ(jobs[0].pDevMode->dmCopies, 3);
  EXPECT_EQ(jobs[0].pDevMode->dmOrientation, platform::DMORIENT_LANDSCAPE);
  EXPECT_EQ(jobs[0].pDevMode->dmColor, platform::DMCOLOR_MONOCHROME);
  // The own print overrides only the three settings it gave: 5 copies, --orientation 1 for
  // portrait, and --color. Paper and duplex still come from the preferences.
  EXPECT_EQ(jobs[1].pDevMode->dmCopies, 5);
  EXPECT_EQ(jobs[1].pDevMode->dmOrientation, platform::DMORIENT_PORTRAIT);
  EXPECT_EQ(jobs[1].pDevMode->dmColor, platform::DMCOLOR_COLOR);
}

TEST_F(PrinterVerbsTest, JobThatItsPortRefusesStaysListedWithItsReason) {
  AddVirtualPrinter();
  // No reader serves V's pipe, so delivery fails: the exit code is 1 and the job stays queued with
  // the reason.
  const ProgramRun run = Tool({"print", "V", WriteInput("data")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "velloran-machine: job 1 stays in the queue of V: No program serves port "
            "\\\\.\\pipe\\com.velloran.port\\V: nothing reads its pipe.\n");

  const ProgramRun jobs = Tool({"jobs", "V"});
  ASSERT_EQ(jobs.exitCode, 0) << jobs.err;
  // With no --document, the job's document name is the input file's path.
  EXPECT_NE(jobs.out.find("\n1\t" + machine_.Path("input.prn") + "\t"), std::string::npos) << jobs.out;
  // The Pages and Size columns; 4 is the byte count of "data".
  EXPECT_NE(jobs.out.find("\t1\t4\t"), std::string::npos) << jobs.out;
  // The Submitted time ends in " UTC" and is followed by the status, which holds the delivery
  // error.
  EXPECT_NE(jobs.out.find(" UTC\terror: No program serves port"), std::string::npos) << jobs.out;

  // A printer with queued jobs cannot be deleted; the message names the job and the spooler's
  // error code.
  const ProgramRun remove = Tool({"delete-printer", "V"});
  EXPECT_EQ(remove.exitCode, 1);
  EXPECT_EQ(remove.err,
            "velloran-machine: cannot delete the printer V, whose queue holds job 1: The requested operation is not "
            "allowed when there are jobs queued to the printer. (3009)\n");
}

// A job that its port did not take is sent again, or cancelled, by an administrator; a printer
// whose queue holds jobs says which.
TEST_F(PrinterVerbsTest, AdministratorResendsOrCancelsAJobItsPortDidNotTake) {
  AddVirtualPrinter();
  // Both prints fail delivery and stay queued as jobs 1 and 2; the delete message lists their ids
  // separated by commas.
  ASSERT_EQ(Tool({"print", "V", WriteInput("first")}).exitCode, 1);
  ASSERT_EQ(Tool({"print", "V", WriteInput("second")}).exitCode, 1);
  EXPECT_NE(Tool({"delete-printer", "V"}).err.find("cannot delete the printer V, whose queue holds jobs 1, 2: "),
            std::string::npos);
  {
    // The reader lives only in this block. After the block, V's pipe is unserved again, so
    // resending job 2 fails.
    HoldingReader reader(kPipePort);
    // Tool does not return until the resend's process exits, so the reader's release has to come
    // from another thread once delivery starts.
    std::thread release([&] {
      reader.WaitUntilRead();
      reader.Release();
    });
    const ProgramRun resend = Tool({"resend-job", "V", "1"});
    release.join();
    EXPECT_EQ(resend.exitCode, 0) << resend.err;
    // A resend reports no byte count, unlike a first print.
    EXPECT_EQ(resend.out, "printed job 1 on V\n");
  }
  const ProgramRun unserved = Tool({"resend-job", "V", "2"});
  EXPECT_EQ(unserved.exitCode, 1);
  EXPECT_EQ(unserved.err,
            "velloran-machine: job 2 stays in the queue of V: No program serves port "
            "\\\\.\\pipe\\com.velloran.port\\V: nothing reads its pipe.\n");
  // A cancel succeeds silently, with empty out and empty err.
  const ProgramRun cancel = Tool({"cancel-job", "V", "2"});
  EXPECT_EQ(cancel.exitCode, 0) << cancel.err;
  EXPECT_EQ(cancel.out, "");

  // After its cancel, job 2 is gone, and job 7 never existed; both are refused with exit code 1. A
  // malformed id, either not a number or 0, is a usage error with exit code 2.
  const struct {
    std::vector<std::string> words;
    int exitCode;
    std::string err;
  } refused[] = {
      {{"cancel-job", "V", "2"}, 1, "velloran-machine: the printer V has no job 2\n"},
      {{"resend-job", "V", "7"}, 1, "velloran-machine: the printer V has no job 7\n"},
      {{"cancel-job", "V", "x"}, 2, "velloran-machine: not a job id: x\n"},
      {{"resend-job", "V", "0"}, 2, "velloran-machine: not a job id: 0\n"},
  };
  for (const auto& refusal : refused) {
    const ProgramRun run = Tool(refusal.words);
    EXPECT_EQ(run.exitCode, refusal.exitCode) << refusal.words[0] << " " << refusal.words[2];
    EXPECT_EQ(run.err, refusal.err);
  }
  // With job 1 printed and job 2 cancelled, the queue is empty, so the delete now succeeds.
  EXPECT_EQ(Tool({"delete-printer", "V"}).exitCode, 0);
}

// A job whose printing program dies while the job goes to its port can be resumed or cancelled.
TEST_F(PrinterVerbsTest, DeliveryCutShortReadsAsFailed) {
  AddVirtualPrinter();
  {
    HoldingReader reader(kPipePort);
    // The print is started without waiting, so that it can be killed while its job is on the way
    // to the port.
    StartedProgram printing(ToolWords({"print", "V", WriteInput("data")}));
    reader.WaitUntilRead();
    // SIGKILL gives the tool no chance to record anything. The job's error status below must
    // therefore come from the queue's own record of a delivery that never finished.
    kill(printing.Id(), SIGKILL);
    // Waits for the killed process to end before the reader leaves its block.
    printing.Wait();
  }
  const auto jobs = test_spooler::Jobs(L"V");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Status, platform::JOB_STATUS_ERROR);
  EXPECT_EQ(jobs[0].pStatus, L"The job's delivery to its port was interrupted.");
  const std::string listing = Tool({"jobs", "V"}).out;
  // The routing service is not running: the job waits for it.
  EXPECT_NE(listing.find("\terror: The job's delivery to its port was interrupted. Next try: once the routing service "
                         "runs; it is not running now.\n"),
            std::string::npos)
      << listing;
}

// A paused printer keeps what is printed in its queue until it is resumed; the status that a
// printer reports is shown and set beside it.
TEST_F(PrinterVerbsTest, PausedPrinterHoldsItsJobsUntilResumed) {
  ASSERT_EQ(Tool({"pause", "Office"}).exitCode, 0);
  // The literal is split after \x9b because a hex escape takes every hex digit that follows it, so
  // the 2 would otherwise become part of the escape.
  const ProgramRun print = Tool({"print", "Office", WriteInput("held"), "--document", "Tab\tbed\nname\xc2\x9b" "2J"});
  ASSERT_EQ(print.exitCode, 0) << print.err;
  // A paused printer takes the job but does not deliver it; the out line says so and gives its
  // size of 4 bytes.
  EXPECT_EQ(print.out, "job 1 waits in the queue of Office until the printer is resumed (4 bytes)\n");
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("ports/OFFICE%3A/1.prn")));
  // A list line stays one line of its columns whatever the document's name holds, and shows no
  // control character (U+009B opens a control sequence) to the terminal.
  const std::string jobs = Tool({"jobs", "Office"}).out;
  // Tab and newline are shown as \t and \n, and the non-ASCII bytes as \xNN in lowercase, so the
  // line keeps its columns.
  EXPECT_NE(jobs.find("\n1\tTab\\tbed\\nname\\xc2\\x9b2J\t"), std::string::npos) << jobs;
  EXPECT_NE(jobs.find("\tqueued\n"), std::string::npos) << jobs;
  // The statuses come out in the tool's own order, not the order given: "offline paper-out" reads
  // back as paper-out,offline, after paused.
  ASSERT_EQ(Tool({"printer-status", "Office", "offline", "paper-out"}).exitCode, 0);
  EXPECT_EQ(Tool({"printer-status", "Office"}).out, "paused,paper-out,offline\n");
  // The printers line shows the one queued job and the same status words.
  EXPECT_NE(Tool({"printers"}).out.find("\t1\tpaused,paper-out,offline\n"), std::string::npos);

  // Resuming delivers the held job and clears only paused. The statuses set by printer-status
  // remain until "ready" clears them all.
  const ProgramRun resume = Tool({"resume", "Office"});
  ASSERT_EQ(resume.exitCode, 0) << resume.err;
  EXPECT_EQ(ReadWholeFile(machine_.Path("ports/OFFICE%3A/1.prn")), "held");
  EXPECT_EQ(Tool({"printer-status", "Office"}).out, "paper-out,offline\n");
  ASSERT_EQ(Tool({"printer-status", "Office", "ready"}).exitCode, 0);
  EXPECT_EQ(Tool({"printer-status", "Office"}).out, "ready\n");
}

// A file that fails while it is read leaves no job, and its port gets nothing.
TEST_F(PrinterVerbsTest, FailedPrintLeavesNoJob) {
  const std::string folder = machine_.Path("a-folder");
  std::filesystem::create_directory(folder);
  // A folder opens but cannot be read as a file, so the print fails before any job exists.
  const ProgramRun run = Tool({"print", "Office", folder});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "velloran-machine: cannot read " + folder + "\n");
  EXPECT_TRUE(test_spooler::Jobs(L"Office").empty());
  // No port folder appears, because a port's folder is made only when something is delivered to
  // it.
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("ports/OFFICE%3A")));
}

// Good and bad invocations of the changing verbs and of print, in order on one machine.
TEST_F(PrinterVerbsTest, VerbsChangeTheSpoolerOrSayWhyNot) {
  struct Step {
    std::vector<std::string> words;
    int exitCode;
    // Exit code 2 marks a usage or argument error; 1 marks a spooler refusal, and its message ends
    // with the spooler's error text and code.
    std::string error;  // after "velloran-machine: "; empty for none
  };
  // Written once. No print step below gets past its checks, so this input is never delivered.
  const std::string input = WriteInput("x");
  const std::string missing = machine_.Path("missing.prn");
  // Printed for an unknown option such as --colour, a repeated option and a missing FILE.
  const std::string printUsage =
      "usage: velloran-machine print PRINTER FILE [--document NAME] [--user NAME] [--machine NAME] "
      "[--datatype RAW|XPS_PASS] [--pages N] [--copies N] [--color] [--duplex 1|2|3] [--orientation 1|2]";
  // The status words the tool lists when refusing one. Its message excludes paused, which only
  // pause and resume set.
  const std::string kStatusWords =
      "paused error pending-deletion paper-jam paper-out manual-feed paper-problem offline io-active busy printing "
      "output-bin-full not-available waiting processing initializing warming-up toner-low no-toner page-punt "
      "user-intervention out-of-memory door-open server-unknown power-save";
  // The steps depend on their order. "labels:" is a duplicate of the LABELS: added just before,
  // and "label DRIVER" of Label Driver, so these names compare without case. LABELS: cannot be
  // deleted while the printer Labels uses it and can be once Labels is deleted. Deleting Labels
  // twice fails the second time.
  const Step steps[] = {
      {{"add-port", "LABELS:"}, 0, ""},
      {{"add-port", "labels:"}, 1, "the port labels: exists already"},
      {{"add-port", "A,B"},
       1,
       "not a name a port can have: A,B (at most 259 characters, no comma, no control character)"},
      {{"add-port"}, 2, "usage: velloran-machine add-port NAME"},
      {{"add-driver", "Label Driver", "--dependent-file", "LABEL.PPD", "--dependent-file", "LABEL.DLL"}, 0, ""},
      {{"add-driver", "Label Driver", "--dependent-file"},
       2,
       "usage: velloran-machine add-driver NAME [--dependent-file FILE]..."},
      {{"add-driver", "Bad", "--dependent-file", ""},
       1,
       "cannot add the printer driver Bad: The parameter is incorrect. (87)"},
      {{"add-driver", "label DRIVER"},
       1,
       "cannot add the printer driver label DRIVER: The specified printer driver is already installed. (1795)"},
      {{"add-driver", "Two\nlines"}, 1, "cannot add the printer driver Two\\nlines: The parameter is incorrect. (87)"},
      {{"add-printer", "Labels", "--driver", "Label Driver", "--port", "LABELS:"}, 0, ""},
      {{"add-printer", "labels", "--port", "LABELS:", "--driver", "Label Driver"},
       1,
       "cannot add the printer labels: The printer already exists. (1802)"},
      {{"add-printer", "Other", "--driver", "None", "--port", "LABELS:"},
       1,
       "cannot add the printer Other: The printer driver is unknown. (1797)"},
      {{"add-printer", "Other", "--driver", "Label Driver", "--port", "NONE:"},
       1,
       "cannot add the printer Other: The specified port is unknown. (1796)"},
      {{"add-printer", "Bad,Name", "--driver", "Label Driver", "--port", "LABELS:"},
       1,
       "cannot add the printer Bad,Name: The printer name is invalid. (1801)"},
      {{"add-printer", "Tab\tbed", "--driver", "Label Driver", "--port", "LABELS:"},
       1,
       "cannot add the printer Tab\\tbed: The printer name is invalid. (1801)"},
      {{"add-port", "Bell\a"},
       1,
       "not a name a port can have: Bell\\x07 (at most 259 characters, no comma, no control character)"},
      {{"add-printer", "Other", "--port", "LABELS:"},
       2,
       "usage: velloran-machine add-printer NAME --driver DRIVER --port PORT"},
      {{"delete-port", "LABELS:"}, 1, "cannot delete the port LABELS:: The requested resource is in use. (170)"},
      {{"delete-printer", "Labels"}, 0, ""},
      {{"delete-printer", "Labels"}, 1, "cannot open the printer Labels: The printer name is invalid. (1801)"},
      {{"delete-port", "labels:"}, 0, ""},
      {{"delete-port", "LABELS:"}, 1, "cannot delete the port LABELS:: The specified port is unknown. (1796)"},
      {{"print", "Office", input, "--copies", "0"}, 2, "--copies takes a whole number from 1 to 32767"},
      {{"print", "Office", input, "--duplex", "4"}, 2, "--duplex takes a whole number from 1 to 3"},
      {{"print", "Office", input, "--orientation", "x"}, 2, "--orientation takes a whole number from 1 to 2"},
      {{"print", "Office", input, "--pages", "-1"}, 2, "--pages takes a whole number from 0 to 10000"},
      {{"print", "Office", input, "--datatype", "EMF"}, 2, "--datatype takes RAW or XPS_PASS"},
      {{"print", "Office", input, "--user", ""}, 2, "--user takes a name that is not empty"},
      {{"print", "Office", input, "--colour"}, 2, printUsage},
      {{"print", "Office", input, "--copies", "2", "--copies", "3"}, 2, printUsage},
      {{"print", "Office"}, 2, printUsage},
      {{"print", "Missing", input}, 1, "cannot open the printer Missing: The printer name is invalid. (1801)"},
      {{"print", "Office", missing}, 1, "cannot read " + missing},
      {{"jobs"}, 2, "usage: velloran-machine jobs PRINTER"},
      {{"printers", "Office"}, 2, "usage: velloran-machine printers"},
      {{"default-printer", "Drafts"}, 0, ""},
      {{"default-printer", "Missing"},
       1,
       "cannot make Missing the default printer: The printer name is invalid. (1801)"},
      {{"default-printer", "Drafts", "Office"}, 2, "usage: velloran-machine default-printer [NAME]"},
      {{"pause", "Missing"}, 1, "cannot open the printer Missing: The printer name is invalid. (1801)"},
      {{"resume"}, 2, "usage: velloran-machine resume PRINTER"},
      {{"printer-status"}, 2, "usage: velloran-machine printer-status PRINTER [ready | STATUS...]"},
      {{"printer-status", "Office", "paused"},
       2,
       "not a status a printer reports: paused (ready, or any of: " + kStatusWords +
           " but paused; pause and resume hold the queue)"},
      {{"printer-status", "Office", "offline", "sleepy"},
       2,
       "not a status a printer reports: sleepy (ready, or any of: " + kStatusWords +
           " but paused; pause and resume hold the queue)"},
  };
  for (const Step& step : steps) {
    std::string words;
    // Brackets make empty or blank words visible in a failure message: the empty dependent file
    // shows as " [add-driver] [Bad] [--dependent-file] []".
    for (const auto& word : step.words) words += " [" + word + "]";
    const ProgramRun run = Tool(step.words);
    EXPECT_EQ(run.exitCode, step.exitCode) << words;
    EXPECT_EQ(run.err, step.error.empty() ? "" : "velloran-machine: " + step.error + "\n") << words;
    // No step writes to out, not even a successful one.
    EXPECT_EQ(run.out, "") << words;
  }

  // Dependent files are listed in the order given, joined by ", ".
  EXPECT_NE(Tool({"drivers"}).out.find("\nLabel Driver\t3\tLABEL.PPD, LABEL.DLL\n"), std::string::npos);
  // The ports and printers are back to their defaults: everything added was deleted, and none of
  // the refused adds left anything behind.
  EXPECT_EQ(Tool({"ports"}).out, kDefaultPorts);
  EXPECT_EQ(Tool({"printers"}).out, kDefaultPrinters);
  // The default-printer step that succeeded still holds at the end.
  EXPECT_EQ(Tool({"default-printer"}).out, "Drafts\n");
  // No print step reached the Office port.
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("ports/OFFICE%3A")));
}

}  // namespace
