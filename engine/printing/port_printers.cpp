// FindPrintersForPort of printers.h: the printers whose port list holds a port, apart from the
// rest of printers.h because its messages name another source file.
#include <algorithm>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/printing/printers.h"
#include "platform/spooler/spooler.h"

namespace {
// Messages name NamedPipeVirtualPrinter.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"NamedPipeVirtualPrinter.cpp";
}  // namespace

std::vector<std::wstring> FindPrintersForPort(std::wstring port) {
  std::vector<std::wstring> names;
  for (const auto& printer : LocalPrinters({230, kSource})) {
    const auto pieces = SplitCommaList(printer.pPortName);
    if (std::find(pieces.begin(), pieces.end(), port) != pieces.end()) names.push_back(printer.pPrinterName);
  }
  return names;
}
