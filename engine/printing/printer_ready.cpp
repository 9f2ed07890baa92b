/*
 * Decides whether a printer can take a job from two reads. First its level-2 record's status is
 * tested against a mask of stopping states. Then its queue is read, where one job in error,
 * offline, out of paper or waiting for the user is enough to answer false.
 */
#include "engine/printing/printer_ready.h"

#include <algorithm>
#include <vector>

#include "base/exception.h"
#include "platform/spooler/spooler.h"

namespace {
// Messages name printers.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"printers.cpp";

using namespace platform;

constexpr DWORD kPrinterNotReady =
    PRINTER_STATUS_PAUSED | PRINTER_STATUS_ERROR | PRINTER_STATUS_PENDING_DELETION | PRINTER_STATUS_PAPER_JAM |
    PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_PROBLEM | PRINTER_STATUS_OFFLINE | PRINTER_STATUS_OUTPUT_BIN_FULL |
    PRINTER_STATUS_NOT_AVAILABLE | PRINTER_STATUS_NO_TONER | PRINTER_STATUS_USER_INTERVENTION |
    PRINTER_STATUS_OUT_OF_MEMORY | PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_SERVER_UNKNOWN;
static_assert(kPrinterNotReady == 0xF418DF);

constexpr DWORD kJobNotReady =
    JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT | JOB_STATUS_USER_INTERVENTION;
static_assert(kJobNotReady == 0x462);

// Jobs are listed from the first; any beyond the first 999 are never looked at.
constexpr DWORD kJobsLooked = 999;

}  // namespace

bool IsPrinterReady(HANDLE printer) {
  PRINTER_INFO_2W info;
  if (!GetPrinterW(printer, info)) throw Win32Exception(336, kSource);
  if ((info.Status & kPrinterNotReady) != 0) return false;
  std::vector<JOB_INFO_1W> jobs;
  if (!EnumJobsW(printer, 0, kJobsLooked, jobs)) throw Win32Exception(379, kSource);
  // An empty queue answers true.
  return std::none_of(jobs.begin(), jobs.end(),
                      [](const JOB_INFO_1W& job) { return (job.Status & kJobNotReady) != 0; });
}
