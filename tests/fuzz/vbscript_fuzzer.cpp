// The VBScript interpreter on any text: it compiles and runs the script or reports the
// language's error, within its time and memory bounds, and never crashes or leaks.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/vbscript/interpreter.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring source = platform::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  vbscript::Interpreter interpreter;
  // Short enough that an endless loop costs the run little, long enough to reach deep code.
  interpreter.SetTimeLimit(std::chrono::milliseconds(200));
  if (!interpreter.Parse(source)) interpreter.Run();
  return 0;
}
