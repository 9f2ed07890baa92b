/*
 * Builds the job object's property table at compile time. Each entry pairs a name and type with
 * captureless lambdas, turned into plain function pointers. Each lambda calls one IJob getter or
 * setter, fixed as a template argument, and wraps or unwraps the matching JobValue alternative.
 * JobProperties exposes the table as it stands and FindJobProperty searches it by name. The
 * JScript engine also uses an entry's position in the table as its accessor's identity.
 */
#include "engine/scripting/job_properties.h"

#include "engine/job/job.h"
#include "platform/ascii_case.h"

namespace {

template <std::int32_t (IJob::*Get)() const, void (IJob::*Put)(std::int32_t)>
constexpr JobProperty Long(const wchar_t* name) {
  // The setter's std::get throws std::bad_variant_access when the value holds another alternative,
  // which is why JScript writes pass through ToJobValue first.
  return {name, JobPropertyType::Long, [](const IJob& job) -> JobValue { return (job.*Get)(); },
          [](IJob& job, const JobValue& value) { (job.*Put)(std::get<std::int32_t>(value)); }};
}

template <const std::wstring& (IJob::*Get)() const, void (IJob::*Put)(const std::wstring&)>
constexpr JobProperty Text(const wchar_t* name) {
  return {name, JobPropertyType::Text, [](const IJob& job) -> JobValue { return (job.*Get)(); },
          [](IJob& job, const JobValue& value) { (job.*Put)(std::get<std::wstring>(value)); }};
}

template <bool (IJob::*Get)() const, void (IJob::*Put)(bool)>
constexpr JobProperty Flag(const wchar_t* name) {
  return {name, JobPropertyType::Flag, [](const IJob& job) -> JobValue { return (job.*Get)(); },
          [](IJob& job, const JobValue& value) { (job.*Put)(std::get<bool>(value)); }};
}

// The job keeps its time as a bare double. Wrapping it in JobDate keeps it apart from the other
// alternatives, and the setter unwraps it again.
constexpr JobProperty JobTime() {
  return {L"JobTime", JobPropertyType::Date, [](const IJob& job) -> JobValue { return JobDate{job.GetJobTime()}; },
          [](IJob& job, const JobValue& value) { job.PutJobTime(std::get<JobDate>(value).value); }};
}

// The order sets the order in which the JScript accessors are defined, and each accessor refers to
// its entry by its index here.
constexpr JobProperty kProperties[] = {
    Long<&IJob::GetSerialNumber, &IJob::PutSerialNumber>(L"SerialNumber"),
    Long<&IJob::GetSize, &IJob::PutSize>(L"Size"),
    Long<&IJob::GetPriority, &IJob::PutPriority>(L"Priority"),
    Long<&IJob::GetTotalPages, &IJob::PutTotalPages>(L"TotalPages"),
    Long<&IJob::GetID, &IJob::PutID>(L"ID"),
    Text<&IJob::GetDriverName, &IJob::PutDriverName>(L"DriverName"),
    Text<&IJob::GetDataType, &IJob::PutDataType>(L"DataType"),
    Text<&IJob::GetNotifyName, &IJob::PutNotifyName>(L"NotifyName"),
    Text<&IJob::GetDocument, &IJob::PutDocument>(L"Document"),
    Text<&IJob::GetUserName, &IJob::PutUserName>(L"UserName"),
    Text<&IJob::GetMachineName, &IJob::PutMachineName>(L"MachineName"),
    Text<&IJob::GetPrinterName, &IJob::PutPrinterName>(L"PrinterName"),
    Text<&IJob::GetPrintFilePath, &IJob::PutPrintFilePath>(L"PrintFilePath"),
    Text<&IJob::GetPortName, &IJob::PutPortName>(L"PortName"),
    JobTime(),
    Flag<&IJob::GetSkipNext, &IJob::PutSkipNext>(L"SkipNext"),
    Flag<&IJob::GetStop, &IJob::PutStop>(L"Stop"),
    Text<&IJob::GetLastPrinter, &IJob::PutLastPrinter>(L"LastPrinter"),
    Long<&IJob::GetOrientation, &IJob::PutOrientation>(L"Orientation"),
    Long<&IJob::GetPaperWidth, &IJob::PutPaperWidth>(L"PaperWidth"),
    Long<&IJob::GetPaperLength, &IJob::PutPaperLength>(L"PaperLength"),
    Long<&IJob::GetPaperSize, &IJob::PutPaperSize>(L"PaperSize"),
    Flag<&IJob::GetFailed, &IJob::PutFailed>(L"Failed"),
    Long<&IJob::GetExceptionCode, &IJob::PutExceptionCode>(L"ExceptionCode"),
    Text<&IJob::GetExceptionDescription, &IJob::PutExceptionDescription>(L"ExceptionDescription"),
    Long<&IJob::GetCopies, &IJob::PutCopies>(L"Copies"),
    Long<&IJob::GetPaperSource, &IJob::PutPaperSource>(L"PaperSource"),
    Flag<&IJob::GetColor, &IJob::PutColor>(L"Color"),
    Flag<&IJob::GetDuplex, &IJob::PutDuplex>(L"Duplex"),
    Long<&IJob::GetExitCode, &IJob::PutExitCode>(L"ExitCode"),
};

}  // namespace

std::span<const JobProperty> JobProperties() { return kProperties; }

const JobProperty* FindJobProperty(std::wstring_view name) {
  // Both sides are lowered by ASCII rules only, so "copies" finds Copies while letters outside
  // ASCII must match exactly. The first match in table order wins.
  const std::wstring lower = platform::AsciiLower(std::wstring(name));
  for (const JobProperty& property : kProperties) {
    if (platform::AsciiLower(property.name) == lower) return &property;
  }
  return nullptr;
}
