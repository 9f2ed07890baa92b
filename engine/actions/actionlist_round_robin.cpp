#include "engine/actions/actionlist.h"
#include "engine/actions/round_robin.h"

platform::DWORD ActionList::NextRoundRobinIndex() const {
  const std::size_t count = actions.Count();
  return AdvanceRoundRobin(uid, {L"actionlist.cpp", 176, 181, 188, 201}, [count](platform::DWORD stored) {
    const platform::DWORD index = stored + 1;
    return index < count ? index : 0;
  });
}
