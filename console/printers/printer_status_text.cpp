/*
 * Turns a printer's status bits into text by walking a fixed table of bit and name pairs.
 */
#include "console/printers/printer_status_text.h"

#include <utility>

#include "platform/spooler/records.h"

namespace {

using namespace platform;

// The table's order is the order of the names in the text; a bit absent from the table is never
// named.
const std::pair<DWORD, const wchar_t*> kConditions[] = {
    {PRINTER_STATUS_PAUSED, L"Paused"},
    {PRINTER_STATUS_ERROR, L"Error"},
    {PRINTER_STATUS_PENDING_DELETION, L"Being deleted"},
    {PRINTER_STATUS_PAPER_JAM, L"Paper jam"},
    {PRINTER_STATUS_PAPER_OUT, L"Paper out"},
    {PRINTER_STATUS_MANUAL_FEED, L"Manual feed"},
    {PRINTER_STATUS_PAPER_PROBLEM, L"Paper problem"},
    {PRINTER_STATUS_OFFLINE, L"Offline"},
    {PRINTER_STATUS_IO_ACTIVE, L"Input/output active"},
    {PRINTER_STATUS_BUSY, L"Busy"},
    {PRINTER_STATUS_PRINTING, L"Printing"},
    {PRINTER_STATUS_OUTPUT_BIN_FULL, L"Output bin full"},
    {PRINTER_STATUS_NOT_AVAILABLE, L"Not available"},
    {PRINTER_STATUS_WAITING, L"Waiting"},
    {PRINTER_STATUS_PROCESSING, L"Processing"},
    {PRINTER_STATUS_INITIALIZING, L"Initialising"},
    {PRINTER_STATUS_WARMING_UP, L"Warming up"},
    {PRINTER_STATUS_TONER_LOW, L"Toner low"},
    {PRINTER_STATUS_NO_TONER, L"Out of toner"},
    {PRINTER_STATUS_PAGE_PUNT, L"Page too complex"},
    {PRINTER_STATUS_USER_INTERVENTION, L"Needs attention"},
    {PRINTER_STATUS_OUT_OF_MEMORY, L"Out of memory"},
    {PRINTER_STATUS_DOOR_OPEN, L"Door open"},
    {PRINTER_STATUS_SERVER_UNKNOWN, L"Server unknown"},
    {PRINTER_STATUS_POWER_SAVE, L"Power save"},
};

}  // namespace

std::wstring PrinterStatusText(DWORD status) {
  std::wstring text;
  for (const auto& [bit, condition] : kConditions) {
    // Each set bit adds its name, with a comma before all but the first: Paused and Paper out
    // together give "Paused, Paper out".
    if ((status & bit) != 0) text += (text.empty() ? L"" : L", ") + std::wstring(condition);
  }
  // A status of zero, or one with only bits outside the table, gives "Ready".
  return text.empty() ? L"Ready" : text;
}
