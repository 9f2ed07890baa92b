#pragma once
// Printing settings as the store keeps them: one line of numbers. The device name is not
// kept; it is the printer's name when a record is read back.
#include <optional>
#include <string>

#include "platform/spooler/records.h"

namespace platform::spooler {

// The settings a printer gets when it is added without any: portrait A4, one copy, the
// automatic tray, colour, one-sided.
DEVMODEW DefaultPrinterSettings();

std::string SettingsToText(const DEVMODEW& settings);

// None for a text that no call of SettingsToText made.
std::optional<DEVMODEW> SettingsFromText(const std::string& text, const std::wstring& deviceName);

}  // namespace platform::spooler
