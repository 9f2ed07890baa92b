#pragma once
// The version record that every program carries in its own section (see version_info.h).
#include "platform/shell/version_info.h"

namespace platform {

struct VersionRecord {
  char marker[sizeof kVersionRecordMarker];
  VS_FIXEDFILEINFO info;
};

}  // namespace platform
