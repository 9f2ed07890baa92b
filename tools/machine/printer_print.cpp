// print PRINTER FILE [options]: prints the file as an application of this machine would, as
// one document through the spooler, and waits until the printer's port has taken it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/spooler/spooler.h"
#include "tools/machine/escaped_text.h"
#include "tools/machine/init_step.h"
#include "tools/machine/job_outcome.h"
#include "tools/machine/open_printer.h"
#include "tools/machine/printer_errors.h"
#include "tools/machine/printer_print_request.h"

namespace machine_tool {

namespace {

// The job being spooled. One that is not ended is cancelled, so that a print that fails
// half-way leaves no job behind and sends nothing to the port.
class Document {
 public:
  Document(platform::HANDLE printer, const PrintRequest& request) : printer_(printer) {
    const platform::DOC_INFO_1W info{request.document, L"", request.datatype};
    job_ = platform::StartDocPrinterW(printer, 1, &info);
    if (job_ == 0 && platform::GetLastError() == platform::ERROR_ACCESS_DENIED)
      throw ToolError{"only the machine's administrators may print (root and the owner of " + platform::MachineRoot() +
                      ")"};
    if (job_ == 0) SpoolerFailure("cannot start the document");
  }
  ~Document() {
    if (open_) platform::AbortPrinter(printer_);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  platform::DWORD Job() const { return job_; }
  void End() {
    open_ = false;
    if (!platform::EndDocPrinter(printer_)) SpoolerFailure("cannot end the document");
  }

 private:
  platform::HANDLE printer_;
  platform::DWORD job_ = 0;
  bool open_ = true;
};

// The names and settings asked for go into the job's record before it is handed to its port.
void DescribeJob(platform::HANDLE printer, platform::DWORD jobId, const PrintRequest& request) {
  if (!request.ChangesJob()) return;
  platform::JOB_INFO_2W job;
  if (!platform::GetJobW(printer, jobId, job)) SpoolerFailure("cannot read job " + std::to_string(jobId));
  request.ApplyTo(job);
  if (!platform::SetJobW(printer, jobId, 2, &job, 0)) SpoolerFailure("cannot describe job " + std::to_string(jobId));
}

// A buffer of the file's size, from 64 KiB to 1 MiB: the print of a small file fills no mebibyte
// with zeros, and that of a file that grows meanwhile still reads it in blocks.
std::size_t BufferSizeFor(const std::string& path) {
  constexpr std::uintmax_t kLeast = 1 << 16;
  constexpr std::uintmax_t kMost = 1 << 20;
  std::error_code failed;
  const std::uintmax_t size = std::filesystem::file_size(path, failed);
  return static_cast<std::size_t>(failed ? kMost : std::clamp(size, kLeast, kMost));
}

std::uint64_t Copy(std::ifstream& file, std::size_t bufferSize, platform::HANDLE printer) {
  std::uint64_t total = 0;
  std::vector<char> buffer(bufferSize);
  while (file) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<platform::DWORD>(file.gcount());
    if (got == 0) break;
    platform::DWORD written = 0;
    if (!platform::WritePrinter(printer, buffer.data(), got, &written))
      SpoolerFailure("cannot spool the job, so it is cancelled");
    total += got;
  }
  return total;
}

// The file's data makes the first page; the pages after it are empty. With no pages the data
// goes outside any page, as raw data often does.
std::uint64_t CopyPages(std::ifstream& file, std::size_t bufferSize, platform::HANDLE printer, platform::DWORD pages) {
  if (pages == 0) return Copy(file, bufferSize, printer);
  std::uint64_t size = 0;
  for (platform::DWORD page = 0; page < pages; ++page) {
    if (!platform::StartPagePrinter(printer)) SpoolerFailure("cannot start a page");
    if (page == 0) size = Copy(file, bufferSize, printer);
    if (!platform::EndPagePrinter(printer)) SpoolerFailure("cannot end a page");
  }
  return size;
}

int Print(const std::vector<std::string>& args) {
  const PrintRequest request = ParsePrintRequest(args);
  RequireMachine();
  std::ifstream file(request.file, std::ios::binary);
  if (!file) throw ToolError{"cannot read " + request.file};
  // Restating who printed a job is for administrators.
  const PrinterHandle printer = OpenPrinter(
      request.printer, request.RestatesSubmitter() ? platform::PRINTER_ACCESS_USE | platform::PRINTER_ACCESS_ADMINISTER
                                                   : platform::PRINTER_ACCESS_USE);
  Document document(printer.Get(), request);
  DescribeJob(printer.Get(), document.Job(), request);
  const std::uint64_t size = CopyPages(file, BufferSizeFor(request.file), printer.Get(), request.pages);
  if (file.bad()) throw ToolError{"cannot read " + request.file};
  document.End();
  platform::WaitForJobDeliveries();

  if (OutcomeOf(printer.Get(), document.Job(), request.printer) == JobOutcome::HeldByPausedPrinter) {
    std::printf("job %u waits in the queue of %s until the printer is resumed (%llu bytes)\n", document.Job(),
                EscapeControlCharacters(request.printer).c_str(), static_cast<unsigned long long>(size));
    return 0;
  }
  std::printf("printed job %u on %s (%llu bytes)\n", document.Job(), EscapeControlCharacters(request.printer).c_str(),
              static_cast<unsigned long long>(size));
  return 0;
}

const Verb printVerb("print",
                     "print PRINTER FILE [--document NAME] [--user NAME] [--machine NAME] [--datatype RAW|XPS_PASS]\n"
                     "        [--pages N] [--copies N] [--color] [--duplex 1|2|3] [--orientation 1|2]\n"
                     "                           print a file unchanged and wait until its port has it (or its\n"
                     "                           paused printer holds it)",
                     Print);

}  // namespace

}  // namespace machine_tool
