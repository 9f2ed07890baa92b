/*
 * Maps printer status bits to words and back through one table, kWords. The table's order fixes
 * the order of the words in printed status and in the usage text. SetStatusWords also serves the
 * job list, which passes a table of its own.
 */
#include "tools/machine/printer_status_words.h"

#include "platform/spooler/records.h"

namespace machine_tool {

namespace {

using namespace platform;

const StatusWord kWords[] = {
    {PRINTER_STATUS_PAUSED, "paused"},
    {PRINTER_STATUS_ERROR, "error"},
    {PRINTER_STATUS_PENDING_DELETION, "pending-deletion"},
    {PRINTER_STATUS_PAPER_JAM, "paper-jam"},
    {PRINTER_STATUS_PAPER_OUT, "paper-out"},
    {PRINTER_STATUS_MANUAL_FEED, "manual-feed"},
    {PRINTER_STATUS_PAPER_PROBLEM, "paper-problem"},
    {PRINTER_STATUS_OFFLINE, "offline"},
    {PRINTER_STATUS_IO_ACTIVE, "io-active"},
    {PRINTER_STATUS_BUSY, "busy"},
    {PRINTER_STATUS_PRINTING, "printing"},
    {PRINTER_STATUS_OUTPUT_BIN_FULL, "output-bin-full"},
    {PRINTER_STATUS_NOT_AVAILABLE, "not-available"},
    {PRINTER_STATUS_WAITING, "waiting"},
    {PRINTER_STATUS_PROCESSING, "processing"},
    {PRINTER_STATUS_INITIALIZING, "initializing"},
    {PRINTER_STATUS_WARMING_UP, "warming-up"},
    {PRINTER_STATUS_TONER_LOW, "toner-low"},
    {PRINTER_STATUS_NO_TONER, "no-toner"},
    {PRINTER_STATUS_PAGE_PUNT, "page-punt"},
    {PRINTER_STATUS_USER_INTERVENTION, "user-intervention"},
    {PRINTER_STATUS_OUT_OF_MEMORY, "out-of-memory"},
    {PRINTER_STATUS_DOOR_OPEN, "door-open"},
    {PRINTER_STATUS_SERVER_UNKNOWN, "server-unknown"},
    {PRINTER_STATUS_POWER_SAVE, "power-save"},
};

}  // namespace

// Words come out in the table's order, not the order of the bits. A status with the offline and
// paper-out bits set gives "paper-out,offline".
std::string SetStatusWords(DWORD status, std::span<const StatusWord> words) {
  std::string text;
  for (const auto& [bit, word] : words) {
    if ((status & bit) != 0) text += (text.empty() ? "" : ",") + std::string(word);
  }
  return text;
}

// Bits missing from the table are ignored, so a status holding only such bits also shows as
// "ready".
std::string PrinterStatusText(DWORD status) {
  const std::string text = SetStatusWords(status, kWords);
  return text.empty() ? "ready" : text;
}

// The match is exact and case-sensitive. "ready" is not in the table and finds nothing, while
// "paused" is found and left for callers to refuse.
std::optional<DWORD> PrinterStatusBit(const std::string& word) {
  for (const auto& [bit, known] : kWords) {
    if (word == known) return bit;
  }
  return std::nullopt;
}

// The list includes "paused" and leaves out "ready", because it follows kWords exactly.
std::string PrinterStatusWords() {
  std::string words;
  for (const auto& entry : kWords) words += (words.empty() ? "" : " ") + std::string(entry.second);
  return words;
}

}  // namespace machine_tool
