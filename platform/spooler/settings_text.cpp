/*
 * Converts printing settings to and from the store's single line of numbers. SettingsToText writes
 * the nine fields in a fixed order, separated by spaces, and SettingsFromText reads them back in
 * that same order, with the device name supplied by the caller.
 */
#include "platform/spooler/settings_text.h"

#include <sstream>

namespace platform::spooler {

DEVMODEW DefaultPrinterSettings() {
  DEVMODEW settings;
  settings.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
                      DM_COLOR | DM_DUPLEX;
  settings.dmOrientation = DMORIENT_PORTRAIT;
  settings.dmPaperSize = DMPAPER_A4;
  // In tenths of a millimetre, 2970 long by 2100 wide is an A4 sheet, matching dmPaperSize.
  settings.dmPaperLength = 2970;
  settings.dmPaperWidth = 2100;
  settings.dmCopies = 1;
  settings.dmDefaultSource = DMBIN_AUTO;
  settings.dmColor = DMCOLOR_COLOR;
  settings.dmDuplex = DMDUP_SIMPLEX;
  return settings;
}

std::string SettingsToText(const DEVMODEW& s) {
  std::ostringstream out;
  out << s.dmFields << ' ' << s.dmOrientation << ' ' << s.dmPaperSize << ' ' << s.dmPaperLength << ' ' << s.dmPaperWidth
      << ' ' << s.dmCopies << ' ' << s.dmDefaultSource << ' ' << s.dmColor << ' ' << s.dmDuplex;
  return out.str();
}

std::optional<DEVMODEW> SettingsFromText(const std::string& text, const std::wstring& deviceName) {
  std::istringstream in(text);
  DEVMODEW s;
  s.dmDeviceName = deviceName;
  // Reading stops at the first field that is not a number or does not fit its type, so a line with
  // fewer than nine numbers yields none; text after the ninth is not looked at.
  if (!(in >> s.dmFields >> s.dmOrientation >> s.dmPaperSize >> s.dmPaperLength >> s.dmPaperWidth >> s.dmCopies >>
        s.dmDefaultSource >> s.dmColor >> s.dmDuplex)) {
    return std::nullopt;
  }
  return s;
}

}  // namespace platform::spooler
