#include "engine/ports/named_pipe_virtual_printer.h"

#include "base/exception.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"
#include "platform/spooler/spooler.h"

namespace {

const Tag kPortTag("Port");
const Tag kDriverNameTag("DriverName");
const Tag kActionListTag("ActionList");

// Closes the printer on every way out.
class OpenPrinter {
 public:
  explicit OpenPrinter(const std::wstring& name) {
    if (!platform::OpenPrinterW(name, &handle_, nullptr)) throw Win32Exception(560, L"NamedPipeVirtualPrinter.cpp");
  }
  ~OpenPrinter() { platform::ClosePrinter(handle_); }
  OpenPrinter(const OpenPrinter&) = delete;
  OpenPrinter& operator=(const OpenPrinter&) = delete;

  platform::HANDLE Handle() const { return handle_; }

 private:
  platform::HANDLE handle_ = nullptr;
};

}  // namespace

NamedPipeVirtualPrinter::~NamedPipeVirtualPrinter() {
  if (context != nullptr) Stop();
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
  const OpenPrinter printer(GetName());
  platform::PRINTER_INFO_2W info;
  if (!platform::GetPrinterW(printer.Handle(), info)) throw Win32Exception(575, L"NamedPipeVirtualPrinter.cpp");
  return info.pDriverName;
}
