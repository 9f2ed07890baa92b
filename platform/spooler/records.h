#pragma once
// The spooler's vocabulary: access rights, controls, status bits and the records of printers,
// ports, drivers, jobs and documents. Records are values: texts are std::wstring (empty where
// Windows would give a null pointer), lists are vectors, optional parts are std::optional.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/win_types.h"

namespace platform {

// Access rights asked for when a printer is opened: changing it needs
// PRINTER_ACCESS_ADMINISTER, deleting it DELETE.
constexpr DWORD DELETE = 0x10000;
constexpr DWORD READ_CONTROL = 0x20000;
constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x4;
constexpr DWORD PRINTER_ACCESS_USE = 0x8;
constexpr DWORD PRINTER_ALL_ACCESS = 0xF000C;

constexpr DWORD PRINTER_ENUM_LOCAL = 0x2;

// Printer controls (the command of SetPrinterW).
constexpr DWORD PRINTER_CONTROL_PAUSE = 1;
constexpr DWORD PRINTER_CONTROL_RESUME = 2;
constexpr DWORD PRINTER_CONTROL_PURGE = 3;
constexpr DWORD PRINTER_CONTROL_SET_STATUS = 4;

// Printer status bits (PRINTER_INFO_2W::Status).
constexpr DWORD PRINTER_STATUS_PAUSED = 0x1;
constexpr DWORD PRINTER_STATUS_ERROR = 0x2;
constexpr DWORD PRINTER_STATUS_PENDING_DELETION = 0x4;
constexpr DWORD PRINTER_STATUS_PAPER_JAM = 0x8;
constexpr DWORD PRINTER_STATUS_PAPER_OUT = 0x10;
constexpr DWORD PRINTER_STATUS_MANUAL_FEED = 0x20;
constexpr DWORD PRINTER_STATUS_PAPER_PROBLEM = 0x40;
constexpr DWORD PRINTER_STATUS_OFFLINE = 0x80;
constexpr DWORD PRINTER_STATUS_IO_ACTIVE = 0x100;
constexpr DWORD PRINTER_STATUS_BUSY = 0x200;
constexpr DWORD PRINTER_STATUS_PRINTING = 0x400;
constexpr DWORD PRINTER_STATUS_OUTPUT_BIN_FULL = 0x800;
constexpr DWORD PRINTER_STATUS_NOT_AVAILABLE = 0x1000;
constexpr DWORD PRINTER_STATUS_WAITING = 0x2000;
constexpr DWORD PRINTER_STATUS_PROCESSING = 0x4000;
constexpr DWORD PRINTER_STATUS_INITIALIZING = 0x8000;
constexpr DWORD PRINTER_STATUS_WARMING_UP = 0x10000;
constexpr DWORD PRINTER_STATUS_TONER_LOW = 0x20000;
constexpr DWORD PRINTER_STATUS_NO_TONER = 0x40000;
constexpr DWORD PRINTER_STATUS_PAGE_PUNT = 0x80000;
constexpr DWORD PRINTER_STATUS_USER_INTERVENTION = 0x100000;
constexpr DWORD PRINTER_STATUS_OUT_OF_MEMORY = 0x200000;
constexpr DWORD PRINTER_STATUS_DOOR_OPEN = 0x400000;
constexpr DWORD PRINTER_STATUS_SERVER_UNKNOWN = 0x800000;
constexpr DWORD PRINTER_STATUS_POWER_SAVE = 0x1000000;

constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x1;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x2;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x4;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x8;
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x1000;

// Job controls (the command of SetJobW).
constexpr DWORD JOB_CONTROL_PAUSE = 1;
constexpr DWORD JOB_CONTROL_RESUME = 2;
constexpr DWORD JOB_CONTROL_CANCEL = 3;
constexpr DWORD JOB_CONTROL_RESTART = 4;
constexpr DWORD JOB_CONTROL_DELETE = 5;
constexpr DWORD JOB_CONTROL_SENT_TO_PRINTER = 6;

constexpr DWORD JOB_STATUS_PAUSED = 0x1;
constexpr DWORD JOB_STATUS_ERROR = 0x2;
constexpr DWORD JOB_STATUS_DELETING = 0x4;
constexpr DWORD JOB_STATUS_SPOOLING = 0x8;
constexpr DWORD JOB_STATUS_PRINTING = 0x10;
constexpr DWORD JOB_STATUS_OFFLINE = 0x20;
constexpr DWORD JOB_STATUS_PAPEROUT = 0x40;
constexpr DWORD JOB_STATUS_PRINTED = 0x80;
constexpr DWORD JOB_STATUS_USER_INTERVENTION = 0x400;

constexpr DWORD MIN_PRIORITY = 1;
constexpr DWORD MAX_PRIORITY = 99;
constexpr DWORD DEF_PRIORITY = 1;

constexpr DWORD PORT_TYPE_WRITE = 0x1;
constexpr DWORD PORT_TYPE_READ = 0x2;

// Printing settings: which fields are set, and their values.
constexpr DWORD DM_ORIENTATION = 0x1;
constexpr DWORD DM_PAPERSIZE = 0x2;
constexpr DWORD DM_PAPERLENGTH = 0x4;
constexpr DWORD DM_PAPERWIDTH = 0x8;
constexpr DWORD DM_COPIES = 0x100;
constexpr DWORD DM_DEFAULTSOURCE = 0x200;
constexpr DWORD DM_COLOR = 0x800;
constexpr DWORD DM_DUPLEX = 0x1000;

constexpr std::int16_t DMORIENT_PORTRAIT = 1;
constexpr std::int16_t DMORIENT_LANDSCAPE = 2;
constexpr std::int16_t DMPAPER_LETTER = 1;
constexpr std::int16_t DMPAPER_LEGAL = 5;
constexpr std::int16_t DMPAPER_EXECUTIVE = 7;
constexpr std::int16_t DMPAPER_A3 = 8;
constexpr std::int16_t DMPAPER_A4 = 9;
constexpr std::int16_t DMPAPER_A5 = 11;
constexpr std::int16_t DMPAPER_B5 = 13;
constexpr std::int16_t DMBIN_AUTO = 7;
constexpr std::int16_t DMCOLOR_MONOCHROME = 1;
constexpr std::int16_t DMCOLOR_COLOR = 2;
constexpr std::int16_t DMDUP_SIMPLEX = 1;
constexpr std::int16_t DMDUP_VERTICAL = 2;
constexpr std::int16_t DMDUP_HORIZONTAL = 3;

// The printing settings of a printer (its defaults) and of a job. Lengths in tenths of a millimetre.
struct DEVMODEW {
  std::wstring dmDeviceName;  // the printer's name when read back
  DWORD dmFields = 0;
  std::int16_t dmOrientation = 0;
  std::int16_t dmPaperSize = 0;
  std::int16_t dmPaperLength = 0;
  std::int16_t dmPaperWidth = 0;
  std::int16_t dmCopies = 0;
  std::int16_t dmDefaultSource = 0;
  std::int16_t dmColor = 0;
  std::int16_t dmDuplex = 0;

  bool operator==(const DEVMODEW&) const = default;
};

// What OpenPrinterW is asked for. An empty data type takes the printer's own; settings, when
// given, become the settings of the documents printed through the handle.
struct PRINTER_DEFAULTSW {
  std::wstring pDatatype;
  std::optional<DEVMODEW> pDevMode;
  DWORD DesiredAccess = 0;
};

struct PRINTER_INFO_2W {
  std::wstring pServerName;
  std::wstring pPrinterName;
  std::wstring pShareName;
  std::wstring pPortName;  // one port, or several separated by commas
  std::wstring pDriverName;
  std::wstring pComment;
  std::wstring pLocation;
  std::optional<DEVMODEW> pDevMode;  // the printing defaults that new jobs take
  std::wstring pSepFile;
  std::wstring pPrintProcessor;
  std::wstring pDatatype;
  std::wstring pParameters;
  DWORD Attributes = 0;
  DWORD Priority = 0;
  DWORD DefaultPriority = 0;
  DWORD StartTime = 0;
  DWORD UntilTime = 0;
  DWORD Status = 0;
  DWORD cJobs = 0;
  DWORD AveragePPM = 0;
};

struct PORT_INFO_1W {
  std::wstring pName;
};

struct PORT_INFO_2W {
  std::wstring pPortName;
  std::wstring pMonitorName;
  std::wstring pDescription;
  DWORD fPortType = 0;
  DWORD Reserved = 0;
};

struct DRIVER_INFO_1W {
  std::wstring pName;
};

struct DRIVER_INFO_2W {
  DWORD cVersion = 0;
  std::wstring pName;
  std::wstring pEnvironment;
  std::wstring pDriverPath;
  std::wstring pDataFile;
  std::wstring pConfigFile;
};

struct DRIVER_INFO_3W {
  DWORD cVersion = 0;
  std::wstring pName;
  std::wstring pEnvironment;
  std::wstring pDriverPath;
  std::wstring pDataFile;
  std::wstring pConfigFile;
  std::wstring pHelpFile;
  std::vector<std::wstring> pDependentFiles;  // empty where Windows gives no list
  std::wstring pMonitorName;
  std::wstring pDefaultDataType;
};

struct JOB_INFO_1W {
  DWORD JobId = 0;
  std::wstring pPrinterName;
  std::wstring pMachineName;
  std::wstring pUserName;
  std::wstring pDocument;
  std::wstring pDatatype;
  std::wstring pStatus;  // a text that explains the status, empty when there is nothing to explain
  DWORD Status = 0;
  DWORD Priority = 0;
  DWORD Position = 0;
  DWORD TotalPages = 0;
  DWORD PagesPrinted = 0;
  SYSTEMTIME Submitted{};  // universal time
};

struct JOB_INFO_2W {
  DWORD JobId = 0;
  std::wstring pPrinterName;
  std::wstring pMachineName;
  std::wstring pUserName;
  std::wstring pDocument;
  std::wstring pNotifyName;
  std::wstring pDatatype;
  std::wstring pPrintProcessor;
  std::wstring pParameters;
  std::wstring pDriverName;
  std::optional<DEVMODEW> pDevMode;
  std::wstring pStatus;
  DWORD Status = 0;
  DWORD Priority = 0;
  DWORD Position = 0;
  DWORD StartTime = 0;
  DWORD UntilTime = 0;
  DWORD TotalPages = 0;
  DWORD Size = 0;
  SYSTEMTIME Submitted{};  // universal time
  DWORD Time = 0;
  DWORD PagesPrinted = 0;
  // This layer's own: the route of the document that made the job (DOC_INFO_1W, below).
  std::vector<std::wstring> route;
};

struct DOC_INFO_1W {
  std::wstring pDocName;
  std::wstring pOutputFile;
  std::wstring pDatatype;  // empty: the handle's or the printer's data type
  // This layer's own: the printers a job passed through before the document printed its data
  // again (a Reprint), the first one first; it stays with the job's record, so that the job is
  // never sent round to a printer it came from. Each a printer's name. (Initialised, so that a
  // document given by its first three fields alone leaves it empty without a warning.)
  std::vector<std::wstring> route = {};
};

}  // namespace platform
