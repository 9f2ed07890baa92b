// Expanding a template against a job a million times, against building the same text from
// the same job by plain string concatenation. Prints both times and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/templates/expand_template.h"
#include "platform/codepage.h"
#include "platform/variant_time.h"

namespace {

// Each way is timed over this many calls, and the per-call figure divides the total by it: 2.0 s
// over a million calls prints as 2000 ns each.
constexpr int kExpansions = 1000000;
// This is the largest acceptable ratio of expansion time to concatenation time; a ratio equal to
// it still counts as met.
constexpr double kTargetRatio = 10.0;

// Five variables, three filters.
const std::wstring kTemplate = L"C:\\Archive\\?YE?\\?UN|lower?\\?DY|upper?_?SN|pad 6?_?PN?.pdf";

IJob MakeJob() {
  IJob job;
  job.PutSerialNumber(4711);
  job.PutPrinterName(L"Archive Printer");
  job.PutUserName(L"Alice.Smith");
  job.PutMachineName(L"\\\\WORKSTATION-17");
  job.PutDocument(L"C:\\Users\\alice\\Documents\\Quarterly report.final.docx");
  job.PutDataType(L"RAW");
  job.PutDriverName(L"Generic PostScript");
  job.PutPrintFilePath(L"C:\\Windows\\System32\\spool\\PRINTERS\\00017.SPL");
  job.PutTotalPages(12);
  job.PutSize(482133);
  job.PutCopies(1);
  const platform::SYSTEMTIME time{2024, 3, 0, 5, 9, 7, 3, 0};
  double date = 0;
  // The job keeps its time only as a variant date, so Concatenate converts it back to a SYSTEMTIME
  // to read the year.
  platform::SystemTimeToVariantTime(&time, &date);
  job.PutJobTime(date);
  return job;
}

// The same text as the template gives, built by hand from the job's properties.
std::wstring Concatenate(const IJob& job) {
  platform::SYSTEMTIME time{};
  platform::VariantTimeToSystemTime(job.GetJobTime(), &time);
  const std::wstring& document = job.GetDocument();
  // This strips the last extension, so a document ending in "Quarterly report.final.docx" keeps
  // "Quarterly report.final". With no dot, rfind gives npos and substr keeps the whole path.
  std::wstring stem = document.substr(0, document.rfind(L'.'));
  // This keeps what follows the last backslash or slash; with neither, npos + 1 wraps to 0 and the
  // stem stays whole.
  stem = stem.substr(stem.find_last_of(L"\\/") + 1);
  return L"C:\\Archive\\" + ZeroPadWide(4, time.wYear) + L"\\" + ToLower(job.GetUserName()) + L"\\" + ToUpper(stem) +
         L"_" + ZeroPadWide(6, static_cast<std::uint32_t>(job.GetSerialNumber())) + L"_" + job.GetPrinterName() +
         L".pdf";
}

double SecondsFor(const std::function<std::wstring()>& work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kExpansions; ++i) {
    std::wstring text = work();
    // Without this, the compiler could drop the unused text and with it the work being timed.
    benchmark::DoNotOptimize(text);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  try {
    const IJob job = MakeJob();
    const std::wstring expanded = ExpandTemplate(kTemplate, &job);
    // The texts must match before anything is timed, so the ratio always compares two ways of
    // building one string.
    if (expanded != Concatenate(job)) {
      std::fprintf(stderr, "the two ways give different texts: %s / %s\n", platform::WideToUtf8(expanded).c_str(),
                   platform::WideToUtf8(Concatenate(job)).c_str());
      return 1;
    }
    std::printf("template: %s\nresult:   %s\n", platform::WideToUtf8(kTemplate).c_str(),
                platform::WideToUtf8(expanded).c_str());
    const double expand = SecondsFor([&] { return ExpandTemplate(kTemplate, &job); });
    const double concatenate = SecondsFor([&] { return Concatenate(job); });
    // A ratio above kTargetRatio misses the target; for example, 2.0 s against 0.25 s gives 8.00,
    // which meets it.
    const double ratio = expand / concatenate;
    std::printf("expand template   %d times: %8.3f s (%6.0f ns each)\n", kExpansions, expand,
                expand * 1e9 / kExpansions);
    std::printf("plain concatenation %d times: %8.3f s (%6.0f ns each)\n", kExpansions, concatenate,
                concatenate * 1e9 / kExpansions);
    std::printf("ratio %.2f (target %.2f: %s)\n", ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED");
  } catch (const Exception& e) {
    // Only the program's own Exception is caught here; a standard exception escapes main.
    std::fprintf(stderr, "%s\n", platform::WideToUtf8(e.GetMessage()).c_str());
    return 1;
  }
  return 0;
}
