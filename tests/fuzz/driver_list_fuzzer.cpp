// The driver list reader on any bytes: it reads a value or refuses the bytes with its message,
// and never crashes, leaks or runs out of stack; the flags are then looked up as the driver
// list looks them up.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/printing/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::shared_ptr<JSONType> root;
  try {
    root = ReadJSON(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  const auto drivers = std::dynamic_pointer_cast<JSONObject>(root);
  if (!drivers) return 0;
  for (const auto& [name, value] : drivers->GetMembers()) {
    const auto driver = std::dynamic_pointer_cast<JSONObject>(value);
    if (!driver) continue;
    for (const char* flag : {"IsPDF", "IsText", "IsXPS", "RequiresUI"}) {
      if (const auto found = std::dynamic_pointer_cast<JSONBoolean>(driver->Find(flag))) (void)found->Value();
    }
  }
  return 0;
}
