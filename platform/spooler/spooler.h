#pragma once
// The machine's print spooler, shared by every process of the machine through the machine
// store. The calls keep the Windows names, results and last errors; records are values, so an
// enumeration fills a vector and never asks for a buffer size (ERROR_INSUFFICIENT_BUFFER does
// not occur). The record type chooses the level where Windows takes a level number.
//
// Administrators (the effective user root, and the owner of the machine root) print and may
// change printers, ports, drivers and every job; other users may read printers and their
// queues but not print. Access that is refused fails with ERROR_ACCESS_DENIED (5).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/message_box.h"
#include "platform/spooler/records.h"

namespace platform {

// Printers. A printer is named by its name ("\\<this machine>\name" also reaches it), found
// without regard to case; a missing printer fails with ERROR_INVALID_PRINTER_NAME (1801).
// Access beyond PRINTER_ACCESS_USE is granted to administrators only. Changing a printer
// needs a handle with PRINTER_ACCESS_ADMINISTER, deleting it one with DELETE.
BOOL OpenPrinterW(const std::wstring& printerName, HANDLE* printer, const PRINTER_DEFAULTSW* defaults);
// Ends a document still open on the handle, then closes it.
BOOL ClosePrinter(HANDLE printer);
// flags PRINTER_ENUM_LOCAL: every printer of this machine, in the order they were added.
BOOL EnumPrintersW(DWORD flags, const wchar_t* name, std::vector<PRINTER_INFO_2W>& printers);
// This machine's printers that hold jobs, in the order they were added: what EnumPrintersW
// would give of them, without reading every printer's record.
BOOL EnumPrintersWithJobsW(std::vector<PRINTER_INFO_2W>& printers);
// The names of this machine's printers whose port list holds the port (compared exactly), in
// the order they were added: what EnumPrintersW would give, found by the port without reading
// every printer's record.
BOOL EnumPrinterNamesOnPortW(const std::wstring& port, std::vector<std::wstring>& printerNames);
BOOL GetPrinterW(HANDLE printer, PRINTER_INFO_2W& info);
// Level 2 writes the record (name, ports, driver, comment, settings ...; not the status), level
// 0 only runs the command. Commands: PRINTER_CONTROL_PAUSE (the printer holds its jobs in the
// queue), PRINTER_CONTROL_RESUME (held jobs go to the port), PRINTER_CONTROL_PURGE (cancels every
// job), and PRINTER_CONTROL_SET_STATUS at level 0, which makes the record's Status the status
// the printer reports (offline, paper out, error ...), its paused bit aside. A record is refused
// as AddPrinterW refuses it.
BOOL SetPrinterW(HANDLE printer, DWORD level, const PRINTER_INFO_2W* info, DWORD command);
// Returns a handle with PRINTER_ALL_ACCESS, or null: ERROR_INVALID_PRINTER_NAME (1801) for a
// name that is empty, longer than 220 characters or holds a backslash, comma or control
// character; ERROR_PRINTER_ALREADY_EXISTS (1802); ERROR_UNKNOWN_PORT (1796) for each port of
// the list; ERROR_UNKNOWN_PRINTER_DRIVER (1797); ERROR_UNKNOWN_PRINTPROCESSOR (1798, "WinPrint"
// is the only one); ERROR_INVALID_DATATYPE (1804, "RAW" and "XPS_PASS" only). An empty
// processor and data type take "WinPrint" and "RAW"; a record without settings the defaults
// (portrait A4).
HANDLE AddPrinterW(const wchar_t* serverName, const PRINTER_INFO_2W& printer);
// A printer with jobs cannot be deleted: ERROR_PRINTER_HAS_JOBS_QUEUED (3009).
BOOL DeletePrinter(HANDLE printer);
// The machine's default printer; ERROR_FILE_NOT_FOUND (2) when none is set.
BOOL GetDefaultPrinterW(std::wstring& printerName);
BOOL SetDefaultPrinterW(const std::wstring& printerName);

// Ports, in the order they were added. The monitor "Local Port" adds a port of any name (no
// comma, at most 259 characters) and lists it under the monitor "Local Monitor"; a port that
// exists already, or a bad name, fails with ERROR_INVALID_PARAMETER (87); another monitor with
// ERROR_INVALID_NAME (123). Deleting an unknown port fails with ERROR_UNKNOWN_PORT (1796), a
// port that a printer uses with ERROR_BUSY (170).
BOOL EnumPortsW(const wchar_t* serverName, std::vector<PORT_INFO_1W>& ports);
BOOL EnumPortsW(const wchar_t* serverName, std::vector<PORT_INFO_2W>& ports);
BOOL AddPortExW(const wchar_t* serverName, DWORD level, const PORT_INFO_1W* port, const wchar_t* monitorName);
using AddPortExWFunction = BOOL (*)(const wchar_t* serverName, DWORD level, const PORT_INFO_1W* port,
                                    const wchar_t* monitorName);
BOOL DeletePortW(const wchar_t* serverName, HWND owner, const std::wstring& portName);

// AddPortExW is also a function of the built-in module "winspool.drv", for code that looks it
// up at run time; every program that includes this header registers the module at start-up.
bool RegisterWinspoolModule();
inline const bool kWinspoolModuleRegistered = RegisterWinspoolModule();

// Drivers, in the order they were added. A null environment is this machine's. Adding a driver
// whose name is installed already (in any letter case) fails with
// ERROR_PRINTER_DRIVER_ALREADY_INSTALLED (1795); an empty name or one with a control character,
// or an empty or multi-line dependent file name, with ERROR_INVALID_PARAMETER (87).
BOOL EnumPrinterDriversW(const wchar_t* serverName, const wchar_t* environment, std::vector<DRIVER_INFO_1W>& drivers);
BOOL EnumPrinterDriversW(const wchar_t* serverName, const wchar_t* environment, std::vector<DRIVER_INFO_2W>& drivers);
BOOL EnumPrinterDriversW(const wchar_t* serverName, const wchar_t* environment, std::vector<DRIVER_INFO_3W>& drivers);
BOOL GetPrinterDriverW(HANDLE printer, const wchar_t* environment, DRIVER_INFO_2W& driver);
BOOL GetPrinterDriverW(HANDLE printer, const wchar_t* environment, DRIVER_INFO_3W& driver);
BOOL AddPrinterDriverW(const wchar_t* serverName, const DRIVER_INFO_3W& driver);

// Jobs of the printer, in queue order: from the firstJob'th (0 is the first), at most noJobs.
BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD noJobs, std::vector<JOB_INFO_1W>& jobs);
BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD noJobs, std::vector<JOB_INFO_2W>& jobs);
// A job that is not the printer's fails with ERROR_INVALID_PARAMETER (87).
BOOL GetJobW(HANDLE printer, DWORD jobId, JOB_INFO_1W& job);
BOOL GetJobW(HANDLE printer, DWORD jobId, JOB_INFO_2W& job);
// The job that a port's server takes from the client that connected: the printer's first
// printing job, in queue order, that the process (its id; 0 for any) is handing to its port,
// read as GetJobW reads it. The cost does not grow with the jobs that wait, and only the sender
// of the job found is looked at. None found: job empty, and mayCome set when the printer holds
// jobs none of which is printing yet (one may be on its way).
BOOL FindJobDeliveredBy(HANDLE printer, DWORD processId, std::optional<JOB_INFO_2W>& job, bool& mayCome);
// A job of the printer that failed at its port (JOB_STATUS_ERROR): its status, the deliveries
// that failed, and when it is due to go again (a job whose sending process ended while it was
// printing is due at once). Each failed delivery makes the next due after a longer pause: 2 s
// after the first, twice as long after each next, at most a minute. A port's server sends the
// jobs that are due again (RESTART).
struct JOB_RETRY {
  DWORD JobId = 0;
  DWORD Status = 0;
  DWORD Tries = 0;
  std::chrono::system_clock::time_point NextTry;
};
// The printer's failed jobs, in queue order.
BOOL EnumJobRetries(HANDLE printer, std::vector<JOB_RETRY>& jobs);
// Level 2 writes the document, user, machine and notify names, the status text, the priority
// (1 to 99), the times and the settings; only a handle with PRINTER_ACCESS_ADMINISTER may
// change the user or machine name. Level 0 only runs the command. Commands:
// JOB_CONTROL_PAUSE, JOB_CONTROL_RESUME (a spooled job then goes to its port),
// JOB_CONTROL_RESTART (a job that failed at its port goes to it again, unless paused; one that
// is spooling or printing is left as it is), JOB_CONTROL_SENT_TO_PRINTER (a port's server that
// has taken a printing job says so before it confirms, also when the job's sending process has
// ended meanwhile: the job shows JOB_STATUS_PRINTED, and leaves the queue, not sent again, once
// its sending process has ended without hearing the confirmation), JOB_CONTROL_CANCEL and JOB_CONTROL_DELETE. Other users' jobs need
// administrator access. A cancelled job leaves the queue at once, unless it is going to its port: then it shows
// JOB_STATUS_DELETING and leaves once its delivery has ended.
BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, const JOB_INFO_2W* job, DWORD command);

// Documents: level 1 only. Returns the new job's id, 0 on failure (ERROR_INVALID_DATATYPE for
// a data type other than "RAW" and "XPS_PASS", ERROR_ACCESS_DENIED for a caller who is not an
// administrator). The job spools while the document is open;
// EndDocPrinter hands it to the printer's first port, unless it is paused: a pipe port
// ("\\.\pipe\...") is written as a client of that pipe while the job shows
// JOB_STATUS_PRINTING (pipe_handover.h), and the job leaves the queue once the pipe's server
// has confirmed that it keeps it; a pipe nobody serves, or a server that closes without
// confirming (the job is offered a few times), leaves the job in the queue with
// JOB_STATUS_ERROR and a text that says why; one process sends one job at a time to a port;
// any other port writes the job's bytes to <machine root>/ports/<port>/<job id>.prn (the port
// name encoded as one safe file name; readable by administrators only). A job whose data could
// not all be spooled (a failed WritePrinter) is dropped when its document ends, and
// EndDocPrinter fails with that error.
DWORD StartDocPrinterW(HANDLE printer, DWORD level, const DOC_INFO_1W* document);
BOOL StartPagePrinter(HANDLE printer);
BOOL WritePrinter(HANDLE printer, const void* data, DWORD size, DWORD* written);
BOOL EndPagePrinter(HANDLE printer);
BOOL EndDocPrinter(HANDLE printer);
// Ends the handle's open document without printing it: its job leaves the queue with its data.
BOOL AbortPrinter(HANDLE printer);

// Prints the spooler's own test page (one fixed PostScript page) on the printer, as the raw
// job "Test Page" of the calling user; it goes to the port as any job does once spooled.
// Fails as OpenPrinterW and the document calls fail.
BOOL PrintTestPage(const std::wstring& printerName);

// Jobs go to their ports on threads of the process that ended (or resumed) them. This returns
// when every job that this process handed over has been delivered or has failed; the process
// also waits for them when it exits.
void WaitForJobDeliveries();

// Removes the spool files that no job names and that no process writes: a process killed
// between a job's removal and its file's leaves one. The routing service calls it as it starts,
// and each removal of the jobs that ended processes left behind sweeps too.
void RemoveOrphanSpoolFiles();

// The jobs this process has yet to begin handing to their ports stay queued, so that a process
// that ends (a port's server stopping) is not held up sending them to ports that nobody serves
// any more. Once the process has ended they read as failed, and the next start of their
// port's server sends them.
void StopStartingJobDeliveries();

}  // namespace platform
