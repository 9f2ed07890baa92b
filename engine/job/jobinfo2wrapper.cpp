/*
 * Gathers one spooler job's record into a map of named text fields. Load opens the printer by
 * name, fetches the record by job id through the function given to the constructor, and passes it
 * to Keep. Keep copies the strings, writes numbers as unsigned decimal text, and keeps the route.
 * Get and GetNumber read fields back, with missing fields giving empty text or 0. Set, SetNumber
 * and SetSerialNumber add or overwrite fields.
 */
#include "engine/job/jobinfo2wrapper.h"

#include <cwchar>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/printing/smartprinterhandle.h"

using namespace platform;

namespace {

constexpr wchar_t kSource[] = L"jobinfo2wrapper.cpp";
constexpr const wchar_t* kInvalidGetJob = L"Invalid GetJob function pointer";

// A settings field is signed; its text is that of the sign-extended 32-bit pattern.
std::wstring SettingText(std::int16_t value) {
  // The int16 is sign-extended before the bits are read as unsigned, so -1 becomes 0xFFFFFFFF and
  // is written "4294967295", while 5 stays "5".
  return UnsignedToWide(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}

}  // namespace

JobInfo2Wrapper::JobInfo2Wrapper(GetJobFunction getJob) : getJob_(getJob) {
  if (getJob_ == nullptr) throw Exception(kInvalidGetJob, 11, kSource);
}

bool JobInfo2Wrapper::Load(const std::wstring& printerName, const JOB_INFO_2W& job, const std::wstring& spoolPath,
                           const std::wstring& portName) {
  if (getJob_ == nullptr) throw Exception(kInvalidGetJob, 20, kSource);
  // The printer is opened for use only, and the handle is held until Load returns.
  const SmartPrinterHandle printer(printerName.c_str(), PRINTER_ACCESS_USE);
  // The spooler hands the record over whole, so there is no size to ask for first.
  JOB_INFO_2W record;
  // A failed fetch throws, so true is the only value Load returns.
  if (!getJob_(printer.Get(), job.JobId, record)) throw Win32Exception(35, kSource);
  Keep(record, spoolPath, portName);
  return true;
}

// Every Set overwrites by name. Calling Keep again with a record that has no device mode therefore
// leaves the settings fields of the earlier record in place.
void JobInfo2Wrapper::Keep(const JOB_INFO_2W& record, const std::wstring& spoolPath, const std::wstring& portName) {
  Set(L"PrinterName", record.pPrinterName);
  Set(L"MachineName", record.pMachineName);
  Set(L"Document", record.pDocument);
  Set(L"UserName", record.pUserName);
  Set(L"NotifyName", record.pNotifyName);
  Set(L"DataType", record.pDatatype);
  Set(L"PrintProcessor", record.pPrintProcessor);
  Set(L"Parameters", record.pParameters);
  Set(L"DriverName", record.pDriverName);
  Set(L"StatusText", record.pStatus);
  Set(L"PortName", portName);
  Set(L"TotalPages", UnsignedToWide(record.TotalPages));
  Set(L"Size", UnsignedToWide(record.Size));
  Set(L"JobID", UnsignedToWide(record.JobId));
  Set(L"Priority", UnsignedToWide(record.Priority));
  Set(L"Status", UnsignedToWide(record.Status));
  Set(L"PrintFilePath", spoolPath);
  route_ = record.route;
  // The settings fields are stored only when the record carries a device mode; otherwise Get gives
  // empty text for them.
  if (record.pDevMode) {
    const DEVMODEW& settings = *record.pDevMode;
    Set(L"Orientation", SettingText(settings.dmOrientation));
    Set(L"PaperSize", SettingText(settings.dmPaperSize));
    Set(L"PaperWidth", SettingText(settings.dmPaperWidth));
    Set(L"PaperLength", SettingText(settings.dmPaperLength));
    Set(L"Copies", SettingText(settings.dmCopies));
    Set(L"PaperSource", SettingText(settings.dmDefaultSource));
    Set(L"Color", SettingText(settings.dmColor));
    Set(L"Duplex", SettingText(settings.dmDuplex));
  }
}

std::wstring JobInfo2Wrapper::Get(const std::wstring& name) const {
  const auto field = fields_.find(name);
  // Uses find rather than operator[], so reading an absent name inserts nothing and Get stays
  // const.
  return field == fields_.end() ? std::wstring() : field->second;
}

platform::DWORD JobInfo2Wrapper::GetNumber(const std::wstring& name) const {
  // wcstoul reads base 10 and stops at the first non-digit, so "" gives 0 and "12abc" gives 12. A
  // "4294967295" written by SetNumber(-1) reads back as 0xFFFFFFFF.
  return static_cast<DWORD>(std::wcstoul(Get(name).c_str(), nullptr, 10));
}

void JobInfo2Wrapper::Set(const std::wstring& name, const std::wstring& text) { fields_[name] = text; }

void JobInfo2Wrapper::SetNumber(const std::wstring& name, std::int32_t number) {
  // The cast reinterprets the bits, so negative numbers are stored as large unsigned values that
  // GetNumber returns unchanged.
  Set(name, UnsignedToWide(static_cast<std::uint32_t>(number)));
}

void JobInfo2Wrapper::SetSerialNumber(std::int32_t number) { SetNumber(L"SerialNumber", number); }
