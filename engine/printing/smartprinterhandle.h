#pragma once
// The owner of one spooler printer handle, with the printer operations built on it. Every read
// of the printer's record is a fresh one; nothing is cached.
#include <string>

#include "base/printer_handle.h"
#include "platform/spooler/spooler.h"

class SmartPrinterHandle {
 public:
  // Opens the printer with the access asked for. Access denied throws the Exception "Access
  // denied in Reprint action, try using in Run As action for remote printers."; any other
  // failure a Win32Exception. A constructed object always holds a handle.
  SmartPrinterHandle(const wchar_t* printerName, const platform::DWORD& access);
  virtual ~SmartPrinterHandle();
  SmartPrinterHandle(const SmartPrinterHandle&) = delete;
  SmartPrinterHandle& operator=(const SmartPrinterHandle&) = delete;

  platform::HANDLE Get() const { return printer_.Get(); }
  // Closes the handle once; a second close does nothing.
  void Close();

  platform::PRINTER_INFO_2W GetPrinterInfo2() const;
  // The whole port text: several ports stand there separated by commas.
  std::wstring GetPortName() const;
  platform::DWORD GetJobCount() const;
  // SetPrinterW with the values unchanged; throws Win32Exception on failure.
  bool SetPrinter(platform::DWORD level, const platform::PRINTER_INFO_2W* info, platform::DWORD command);
  void SetPort(const std::wstring& portName);
  void Rename(const wchar_t* newName);
  // Purges the printer's jobs and waits for them to go (up to 30 s), moves the printer to
  // "FILE:", deletes it and closes the handle. Throws when jobs remain or the delete fails;
  // a failed delete puts the printer back on its own port.
  void DeletePrinter();

 private:
  PrinterHandle printer_;
};
