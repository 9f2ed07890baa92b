#include "base/exception.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/round_robin.h"

namespace {
// Messages name loadbalancing.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"loadbalancing.cpp";
}  // namespace

platform::DWORD LoadBalancing::NextAvailableIndex() const {
  return AdvanceRoundRobin(uid, {kSource, 121, 126, 133, 154}, [this](platform::DWORD position) {
    const auto count = static_cast<platform::DWORD>(actions.Count());
    if (count == 0) throw Exception(L"No printers in Load Balance action", 141, kSource);
    // At most count + 1 candidates: with none available the first one asked is taken.
    for (platform::DWORD asked = 0;;) {
      position = (position + 1) % count;
      if (actions.At(position)->IsAvailable() || ++asked > count) return position;
    }
  });
}
