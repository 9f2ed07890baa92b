#include "console/scripts/editor_placement.h"

PlacementChoice ChoosePlacement(const EditorPlacement& saved, std::uint32_t screenWidth, std::uint32_t screenHeight) {
  if (saved.top == kMaximised) return PlacementChoice::Maximise;
  if (screenWidth == 0 || screenHeight == 0) return PlacementChoice::Keep;
  if (saved.left >= screenWidth || saved.top >= screenHeight) return PlacementChoice::Keep;
  // In 64 bits and only for a real rectangle: a damaged one must not wrap into a small area.
  if (saved.right <= saved.left || saved.bottom <= saved.top) return PlacementChoice::Keep;
  const std::uint64_t room = std::uint64_t{screenHeight - saved.top} * std::uint64_t{screenWidth - saved.left};
  const std::uint64_t area = std::uint64_t{saved.right - saved.left} * std::uint64_t{saved.bottom - saved.top};
  return room >= area / 2 ? PlacementChoice::Apply : PlacementChoice::Keep;
}
