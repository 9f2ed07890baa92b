#include "base/exception.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/round_robin.h"

platform::DWORD LoadBalancing::NextAvailableIndex() const {
  return AdvanceRoundRobin(uid, {L"loadbalancing.cpp", 121, 126, 133, 154}, [this](platform::DWORD position) {
    const auto count = static_cast<platform::DWORD>(actions.Count());
    if (count == 0) throw Exception(L"No printers in Load Balance action", 141, L"loadbalancing.cpp");
    // At most count + 1 candidates: with none available the first one asked is taken.
    for (platform::DWORD asked = 0;;) {
      position = (position + 1) % count;
      if (actions.At(position)->IsAvailable() || ++asked > count) return position;
    }
  });
}
