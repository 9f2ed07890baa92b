#include "platform/ascii_case.h"
#include "platform/files/path_component.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/machine.h"

namespace platform {

namespace {

// sun_path holds 108 bytes with its terminating NUL.
constexpr std::size_t kMaxSocketPath = 107;
constexpr std::size_t kPipePrefixLength = 9;  // "\\.\pipe\"

}  // namespace

bool PipeSocketPath(const std::wstring& pipePath, std::string& socketPath) {
  if (!IsPipePath(pipePath) || pipePath.size() == kPipePrefixLength) return Fail(ERROR_INVALID_NAME, false);
  // Each backslash-separated part is one component; pipe names are found without regard to
  // case, so the parts are encoded in small letters.
  std::string relative;
  std::size_t start = kPipePrefixLength;
  for (;;) {
    const std::size_t end = pipePath.find(L'\\', start);
    const std::wstring part = pipePath.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!relative.empty()) relative += '/';
    relative += EncodePathComponent(AsciiLower(part));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  socketPath = MachinePath("pipe/" + relative);
  if (socketPath.size() <= kMaxSocketPath) return true;
  socketPath = MachinePath("pipe/" + HashedPathComponent(relative));
  if (socketPath.size() <= kMaxSocketPath) return true;
  return Fail(ERROR_FILENAME_EXCED_RANGE, false);
}

}  // namespace platform
