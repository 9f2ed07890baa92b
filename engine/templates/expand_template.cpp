#include "engine/templates/expand_template.h"

#include "base/stringtools.h"
#include "engine/templates/template_parser.h"

namespace {

std::wstring Decimal(std::int32_t number) { return UnsignedToWide(static_cast<std::uint32_t>(number)); }

// The machine name without the backslashes the spooler puts in front of it.
std::wstring AfterLastBackslash(const std::wstring& name) {
  const auto slash = name.rfind(L'\\');
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

std::size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

// The document without its extension: a '.' counts only after the last folder separator, so
// a folder such as "my.docs" keeps its name.
std::wstring WithoutExtension(const std::wstring& document) {
  const auto dot = document.rfind(L'.');
  if (dot == std::wstring::npos) return document;
  const auto separator = LastSeparator(document);
  return separator != std::wstring::npos && dot < separator ? document : document.substr(0, dot);
}

std::wstring FileNamePart(const std::wstring& path) {
  const auto separator = LastSeparator(path);
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

void Insert(TemplateVariables& variables, const wchar_t* longName, const wchar_t* shortName, const Variant& value) {
  if (longName != nullptr) variables.Insert(longName, value);
  if (shortName != nullptr) variables.Insert(shortName, value);
}

void InsertText(TemplateVariables& variables, const wchar_t* longName, const wchar_t* shortName,
                const std::wstring& text) {
  Insert(variables, longName, shortName, Variant(text));
}

TemplateVariables JobVariables(const IJob& job) {
  TemplateVariables variables;
  InsertText(variables, L"ID", nullptr, Decimal(job.GetID()));
  InsertText(variables, L"SerialNumber", L"SN", Decimal(job.GetSerialNumber()));
  InsertText(variables, L"PrinterName", L"PN", job.GetPrinterName());
  InsertText(variables, L"LastPrinter", L"LP", job.GetLastPrinter());
  InsertText(variables, L"MachineName", L"MN", AfterLastBackslash(job.GetMachineName()));
  InsertText(variables, L"UserName", L"UN", job.GetUserName());
  InsertText(variables, L"DocumentName", L"DN", job.GetDocument());
  InsertText(variables, L"NotifyName", L"NN", job.GetNotifyName());
  InsertText(variables, L"DataType", L"DT", job.GetDataType());
  InsertText(variables, L"DriverName", L"DR", job.GetDriverName());
  InsertText(variables, L"TotalPages", L"TP", Decimal(job.GetTotalPages()));
  InsertText(variables, L"Priority", L"PR", Decimal(job.GetPriority()));
  InsertText(variables, L"Size", L"SI", Decimal(job.GetSize()));
  InsertText(variables, L"PrintFilePath", L"PF", job.GetPrintFilePath());
  InsertText(variables, L"Orientation", L"OR", Decimal(job.GetOrientation()));
  InsertText(variables, L"PaperWidth", L"PW", Decimal(job.GetPaperWidth()));
  InsertText(variables, L"PaperLength", L"PL", Decimal(job.GetPaperLength()));
  InsertText(variables, L"PaperSize", L"PS", Decimal(job.GetPaperSize()));
  InsertText(variables, L"ExceptionDescription", L"ED", job.GetExceptionDescription());
  InsertText(variables, L"ExceptionCode", L"EC", Decimal(job.GetExceptionCode()));
  InsertText(variables, L"Copies", nullptr, Decimal(job.GetCopies()));

  const std::wstring withoutExtension = WithoutExtension(job.GetDocument());
  InsertText(variables, nullptr, L"DX", withoutExtension);
  InsertText(variables, nullptr, L"DY", FileNamePart(withoutExtension));

  Insert(variables, nullptr, L"now", Variant::FromDate(job.GetJobTime()));
  const platform::SYSTEMTIME time = Variant::DateFields(job.GetJobTime());
  InsertText(variables, nullptr, L"SE", ZeroPadWide(2, time.wSecond));
  InsertText(variables, nullptr, L"MI", ZeroPadWide(2, time.wMinute));
  InsertText(variables, nullptr, L"HO", ZeroPadWide(2, time.wHour));
  InsertText(variables, nullptr, L"DA", ZeroPadWide(2, time.wDay));
  InsertText(variables, nullptr, L"MO", ZeroPadWide(2, time.wMonth));
  InsertText(variables, nullptr, L"YE", ZeroPadWide(4, time.wYear));
  InsertText(variables, nullptr, L"WD", UnsignedToWide(time.wDayOfWeek));
  return variables;
}

}  // namespace

std::wstring ExpandTemplate(const std::wstring& text, const IJob* job) {
  if (job == nullptr) throw ComError{platform::E_POINTER};
  const TemplateVariables variables = JobVariables(*job);
  return TemplateParser(text).Evaluate(variables);
}
