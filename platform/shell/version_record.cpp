// The running program's own version record. The link pulls this object into every program
// that uses the platform library (see platform/CMakeLists.txt), so each carries its version.
#include "platform/shell/version_record.h"

namespace {

constexpr platform::DWORD Pack(unsigned high, unsigned low) { return (high & 0xFFFFu) << 16 | (low & 0xFFFFu); }

}  // namespace

// The section name must match kVersionSectionName.
extern "C" const platform::VersionRecord velloran_version_record;
extern "C" __attribute__((section(".velloran_version"), used, aligned(8)))
const platform::VersionRecord velloran_version_record = {
    {'V', 'E', 'L', 'L', 'O', 'R', 'A', 'N', '-', 'V', 'E', 'R', 'S', 'I', 'O', 'N'},
    {platform::VS_FFI_SIGNATURE, platform::VS_FFI_STRUCVERSION, Pack(VELLORAN_VERSION_MAJOR, VELLORAN_VERSION_MINOR),
     Pack(VELLORAN_VERSION_PATCH, VELLORAN_VERSION_BUILD), Pack(VELLORAN_VERSION_MAJOR, VELLORAN_VERSION_MINOR),
     Pack(VELLORAN_VERSION_PATCH, VELLORAN_VERSION_BUILD), 0, 0, 0, 0, 0, 0, 0},
};
