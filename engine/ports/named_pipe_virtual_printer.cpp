/*
 * Writes the port as a "Port" element and reads it back, and asks the spooler for the driver of
 * the printer that bears the port's name. While parsing, the ActionList element is handed to the
 * list's own handler, and DriverName's text is kept when that element ends.
 */
#include "engine/ports/named_pipe_virtual_printer.h"

#include "base/exception.h"
#include "base/printer_handle.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"
#include "platform/spooler/spooler.h"

namespace {
// Messages name NamedPipeVirtualPrinter.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"NamedPipeVirtualPrinter.cpp";

const Tag kPortTag("Port");
const Tag kDriverNameTag("DriverName");
const Tag kActionListTag("ActionList");

}  // namespace

NamedPipeVirtualPrinter::~NamedPipeVirtualPrinter() {
  // A port that was never started, or was already stopped, skips Stop. Stop would otherwise make
  // kernel objects only for them to be destroyed.
  if (IsListening()) Stop();
}

const Tag& NamedPipeVirtualPrinter::GetClassTag() const { return kPortTag; }

void NamedPipeVirtualPrinter::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kPortTag, attributes);
  stream.WriteText(kDriverNameTag, driverName);
  stream.WriteObject(list, attributes);
  stream.CloseTag(kPortTag);
}

void NamedPipeVirtualPrinter::BeginElement(SXP::IParser& parser, SXP::IElement& element) {
  if (element.IsA(kActionListTag)) parser.PushHandler(list);
}

void NamedPipeVirtualPrinter::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kDriverNameTag)) element.ReadText(driverName);
}

std::wstring NamedPipeVirtualPrinter::GetDriverName() {
  PrinterHandle printer;
  // Open's nonzero result is the error code carried by the exception; a failed read below throws
  // without a code of its own.
  if (const platform::DWORD error = printer.Open(GetName(), nullptr)) throw Win32Exception(error, 560, kSource);
  platform::PRINTER_INFO_2W info;
  if (!platform::GetPrinterW(printer.Get(), info)) throw Win32Exception(575, kSource);
  return info.pDriverName;
}
