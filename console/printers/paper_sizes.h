#pragma once
// The paper sizes a printer's printing preferences offer, with the dimensions that go with each.
#include <cstdint>
#include <span>

struct PaperSize {
  std::int16_t id;      // the size's number in the printing settings
  const wchar_t* name;  // as the preferences show it
  std::int16_t width;   // tenths of a millimetre, held in portrait
  std::int16_t length;
};

std::span<const PaperSize> PaperSizes();
