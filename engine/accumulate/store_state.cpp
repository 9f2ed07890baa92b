#include "engine/accumulate/store_state.h"

#include <map>
#include <memory>

StoreState& StoreStateOf(const std::wstring& uid) {
  static std::mutex tableLock;
  static std::map<std::wstring, std::unique_ptr<StoreState>> table;
  const std::lock_guard<std::mutex> hold(tableLock);
  auto& state = table[uid];
  if (!state) state = std::make_unique<StoreState>();
  return *state;
}
