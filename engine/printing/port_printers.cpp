// FindPrintersForPort of printers.h: the printers whose port list holds a port, apart from the
// rest of printers.h because its messages name another source file.
#include "base/exception.h"
#include "engine/printing/printers.h"
#include "platform/spooler/spooler.h"

namespace {
// Messages name NamedPipeVirtualPrinter.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"NamedPipeVirtualPrinter.cpp";
}  // namespace

std::vector<std::wstring> FindPrintersForPort(std::wstring port) {
  std::vector<std::wstring> names;
  if (!platform::EnumPrinterNamesOnPortW(port, names)) throw Win32Exception(230, kSource);
  return names;
}
