#pragma once
// Where the script editor opens: the rectangle it had when it was last closed with OK, kept in
// the product key, unless that rectangle would now lie mostly off the screen.
#include <cstdint>

// The last normal rectangle of the editor, as the product key keeps it; top is kMaximised when
// the editor was last closed maximised.
struct EditorPlacement {
  std::uint32_t top = 0;
  std::uint32_t bottom = 0;
  std::uint32_t left = 0;
  std::uint32_t right = 0;
};

inline constexpr std::uint32_t kMaximised = 0xFFFFFFFFu;

enum class PlacementChoice { Keep, Maximise, Apply };

// Apply when the rectangle starts on the screen (left and top are unsigned, so a negative edge
// never does) and at least half of its area fits between its corner and the screen's far
// edges. A rectangle without width or height is never applied.
PlacementChoice ChoosePlacement(const EditorPlacement& saved, std::uint32_t screenWidth, std::uint32_t screenHeight);
