/*
 * Lists the paper sizes offered, each with its portrait width and length in tenths of a
 * millimetre; Letter's 8.5 in is 215.9 mm, stored as 2159.
 */
#include "console/printers/paper_sizes.h"

#include "platform/spooler/records.h"

std::span<const PaperSize> PaperSizes() {
  static constexpr PaperSize kSizes[] = {
      {platform::DMPAPER_A3, L"A3 (297 x 420 mm)", 2970, 4200},
      {platform::DMPAPER_A4, L"A4 (210 x 297 mm)", 2100, 2970},
      {platform::DMPAPER_A5, L"A5 (148 x 210 mm)", 1480, 2100},
      {platform::DMPAPER_B5, L"B5 (182 x 257 mm)", 1820, 2570},
      {platform::DMPAPER_LETTER, L"Letter (8.5 x 11 in)", 2159, 2794},
      {platform::DMPAPER_LEGAL, L"Legal (8.5 x 14 in)", 2159, 3556},
      {platform::DMPAPER_EXECUTIVE, L"Executive (7.25 x 10.5 in)", 1842, 2667},
  };
  // The table is static, so the returned span stays valid for the whole program.
  return kSizes;
}
