/*
 * Lists the spooler's ports at construction and keeps only their names. It throws when the
 * enumeration fails.
 */
#include "base/portnames.h"

#include "base/exception.h"
#include "platform/spooler/spooler.h"

namespace {
constexpr wchar_t kSource[] = L"portnames.cpp";
}  // namespace

PortNames::PortNames() {
  std::vector<platform::PORT_INFO_2W> ports;
  if (!platform::EnumPortsW(nullptr, ports)) throw Win32Exception(17, kSource);
  for (auto& port : ports) push_back(std::move(port.pPortName));
}
