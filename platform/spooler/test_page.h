#pragma once
// The spooler's own test page: one fixed PostScript page that the build takes from the data
// folder, so every program that prints it has the same bytes.
#include <string_view>

namespace platform::spooler {

std::string_view TestPageData();

}  // namespace platform::spooler
