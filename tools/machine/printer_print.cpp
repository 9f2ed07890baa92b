// print PRINTER FILE [--document NAME]: sends the file unchanged to the printer as one raw
// document and waits until the printer's port has taken it.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "tools/machine/init_step.h"
#include "tools/machine/printer_errors.h"
#include "tools/machine/printer_handle.h"

namespace machine_tool {

namespace {

constexpr const char* kUsage = "usage: velloran-machine print PRINTER FILE [--document NAME]";

struct PrintRequest {
  std::string printer;
  std::string file;
  std::string document;  // the file's name as given, unless named
};

PrintRequest ParseRequest(const std::vector<std::string>& args) {
  if (args.size() == 2) return {args[0], args[1], args[1]};
  if (args.size() == 4 && args[2] == "--document") return {args[0], args[1], args[3]};
  throw ToolError{kUsage, 2};
}

// Ends the document when the copy stops half-way, so that no job stays spooling.
class Document {
 public:
  Document(platform::HANDLE printer, const std::string& name) : printer_(printer) {
    const platform::DOC_INFO_1W info{platform::Utf8ToWide(name), L"", L"RAW"};
    job_ = platform::StartDocPrinterW(printer, 1, &info);
    if (job_ == 0) SpoolerFailure("cannot start the document");
  }
  ~Document() {
    if (open_) platform::EndDocPrinter(printer_);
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

std::uint64_t Copy(std::ifstream& file, platform::HANDLE printer) {
  std::uint64_t total = 0;
  std::vector<char> buffer(65536);
  while (file) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<platform::DWORD>(file.gcount());
    if (got == 0) break;
    platform::DWORD written = 0;
    if (!platform::WritePrinter(printer, buffer.data(), got, &written)) SpoolerFailure("cannot write to the printer");
    total += got;
  }
  return total;
}

int Print(const std::vector<std::string>& args) {
  const PrintRequest request = ParseRequest(args);
  RequireMachine();
  std::ifstream file(request.file, std::ios::binary);
  if (!file) throw ToolError{"cannot read " + request.file};
  const PrinterHandle printer(request.printer);
  Document document(printer.Get(), request.document);
  if (!platform::StartPagePrinter(printer.Get())) SpoolerFailure("cannot start the page");
  const std::uint64_t size = Copy(file, printer.Get());
  if (file.bad()) throw ToolError{"cannot read " + request.file};
  platform::EndPagePrinter(printer.Get());
  document.End();
  platform::WaitForJobDeliveries();

  platform::JOB_INFO_2W job;
  if (platform::GetJobW(printer.Get(), document.Job(), job)) {
    const std::string reason = job.pStatus.empty() ? std::string() : ": " + platform::WideToUtf8(job.pStatus);
    throw ToolError{"job " + std::to_string(document.Job()) + " stays in the queue of " + request.printer + reason};
  }
  std::printf("printed job %u on %s (%llu bytes)\n", document.Job(), request.printer.c_str(),
              static_cast<unsigned long long>(size));
  return 0;
}

const Verb printVerb("print", "print PRINTER FILE [--document NAME]   print a file to a printer unchanged", Print);

}  // namespace

}  // namespace machine_tool
