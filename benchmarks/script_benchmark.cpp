// The VBScript interpreter against duktape, the JavaScript engine of JScript scripts: the same
// loop of a million iterations of string concatenation and arithmetic in each, run through the
// script host as the editor runs scripts. Prints the median time of each and the ratio
// VBScript / JScript, whose target is 3 at most.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/exception.h"
#include "engine/job/job.h"
#include "engine/scripting/scriptsite.h"

namespace {

constexpr int kRuns = 5;

const wchar_t* const kVbscript =
    L"total = 0\n"
    L"For i = 1 To 1000000\n"
    L"  s = \"job \" & i & \": \" & (i Mod 7)\n"
    L"  total = total + Len(s) * 3 - (i Mod 5)\n"
    L"Next\n"
    L"Size = total\n";

const wchar_t* const kJscript =
    L"var total = 0;\n"
    L"for (var i = 1; i <= 1000000; i++) {\n"
    L"  var s = 'job ' + i + ': ' + (i % 7);\n"
    L"  total = total + s.length * 3 - (i % 5);\n"
    L"}\n"
    L"Size = total;\n";

// The median of the runs, in seconds; the script leaves its total on the job.
double MedianSeconds(const wchar_t* code, const wchar_t* language, std::int32_t& total) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    IJob job;
    ScriptSite site;
    site.SetTimeLimit(std::chrono::minutes(10));
    const auto start = std::chrono::steady_clock::now();
    try {
      site.RunScript(code, language, &job, false);
    } catch (const Exception& error) {
      std::fprintf(stderr, "%ls failed: %ls\n", language, error.GetMessage().c_str());
      return -1;
    }
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    total = job.GetSize();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  std::int32_t vbscriptTotal = 0;
  std::int32_t jscriptTotal = 0;
  const double vbscript = MedianSeconds(kVbscript, L"VBScript", vbscriptTotal);
  const double jscript = MedianSeconds(kJscript, L"JScript", jscriptTotal);
  if (vbscript < 0 || jscript < 0) return 1;
  if (vbscriptTotal != jscriptTotal) {
    std::fprintf(stderr, "The loops disagree: VBScript %d, JScript %d\n", vbscriptTotal, jscriptTotal);
    return 1;
  }
  std::printf("1,000,000 iterations of string concatenation and arithmetic (median of %d runs)\n", kRuns);
  std::printf("  VBScript interpreter: %8.3f s\n", vbscript);
  std::printf("  JScript (duktape):    %8.3f s\n", jscript);
  std::printf("  ratio VBScript / JScript: %.2f (target: at most 3)\n", vbscript / jscript);
  return 0;
}
