#include "engine/actions/actionlist.h"
#include "engine/actions/round_robin.h"

namespace {
// Messages name actionlist.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"actionlist.cpp";
}  // namespace

platform::DWORD ActionList::NextRoundRobinIndex() const {
  const std::size_t count = actions.Count();
  return AdvanceRoundRobin(uid, {kSource, 176, 181, 188, 201}, [count](platform::DWORD stored) {
    const platform::DWORD index = stored + 1;
    return index < count ? index : 0;
  });
}
