#pragma once
// The only kind of port object: a virtual printer whose port is a named pipe. Held through
// shared pointers by the configuration and by the printer changes.
#include "engine/ports/virtual_printer.h"

class NamedPipeVirtualPrinter : public IVirtualPrinter {
 public:
  const Tag& GetClassTag() const override;
  // "Port": the leaf "DriverName" (also when empty), then the port's "ActionList".
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  void SetName(const std::wstring& name) override { list.SetLabel(name); }
  std::wstring GetName() const override { return list.GetDescription(); }
  void OnTimeout() override { list.actions.OnTimeout(); }
  platform::DWORD GetTimeout() override { return list.actions.GetTimeout(); }
  // Throws Win32Exception when the printer cannot be opened or read (1801 when there is none).
  std::wstring GetDriverName() override;
};
