/*
 * Turns a print job's properties into template variables and hands the template to TemplateParser,
 * which returns either plain text or runs tagged by origin. Job fields go in under a long name
 * and, where there is one, a two-letter name, and derived document-name and time variables are
 * added after them. Both entry points reject a null job and rebuild the variables on every call.
 * The job time's calendar fields are read while the variables are built, so a job time that does
 * not convert fails every expansion, whatever variables the template names.
 */
#include "engine/templates/expand_template.h"

#include "base/stringtools.h"
#include "engine/templates/template_parser.h"

namespace {

// Signed values are shown as unsigned, so -1 becomes "4294967295", the same text Variant gives a
// number.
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
  // "C:\my.docs\report" keeps its name because the dot lies before the last separator;
  // "C:\a\report.pdf" gives "C:\a\report".
  return separator != std::wstring::npos && dot < separator ? document : document.substr(0, dot);
}

std::wstring FileNamePart(const std::wstring& path) {
  const auto separator = LastSeparator(path);
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

TemplateVariables JobVariables(const IJob& job) {
  TemplateVariables variables;
  variables.Insert(L"ID", Variant(Decimal(job.GetID())));
  variables.Insert({L"SerialNumber", L"SN"}, Variant(Decimal(job.GetSerialNumber())));
  variables.Insert({L"PrinterName", L"PN"}, Variant(job.GetPrinterName()));
  variables.Insert({L"LastPrinter", L"LP"}, Variant(job.GetLastPrinter()));
  variables.Insert({L"MachineName", L"MN"}, Variant(AfterLastBackslash(job.GetMachineName())));
  variables.Insert({L"UserName", L"UN"}, Variant(job.GetUserName()));
  variables.Insert({L"DocumentName", L"DN"}, Variant(job.GetDocument()));
  variables.Insert({L"NotifyName", L"NN"}, Variant(job.GetNotifyName()));
  variables.Insert({L"DataType", L"DT"}, Variant(job.GetDataType()));
  variables.Insert({L"DriverName", L"DR"}, Variant(job.GetDriverName()));
  variables.Insert({L"TotalPages", L"TP"}, Variant(Decimal(job.GetTotalPages())));
  variables.Insert({L"Priority", L"PR"}, Variant(Decimal(job.GetPriority())));
  variables.Insert({L"Size", L"SI"}, Variant(Decimal(job.GetSize())));
  variables.Insert({L"PrintFilePath", L"PF"}, Variant(job.GetPrintFilePath()));
  variables.Insert({L"Orientation", L"OR"}, Variant(Decimal(job.GetOrientation())));
  variables.Insert({L"PaperWidth", L"PW"}, Variant(Decimal(job.GetPaperWidth())));
  variables.Insert({L"PaperLength", L"PL"}, Variant(Decimal(job.GetPaperLength())));
  variables.Insert({L"PaperSize", L"PS"}, Variant(Decimal(job.GetPaperSize())));
  variables.Insert({L"ExceptionDescription", L"ED"}, Variant(job.GetExceptionDescription()));
  variables.Insert({L"ExceptionCode", L"EC"}, Variant(Decimal(job.GetExceptionCode())));
  // "ID" and "Copies" have no short name.
  variables.Insert(L"Copies", Variant(Decimal(job.GetCopies())));

  // DX is the document without its extension, folders kept; DY is its bare file name, so
  // "C:\a\report.pdf" gives "C:\a\report" and "report".
  const std::wstring withoutExtension = WithoutExtension(job.GetDocument());
  variables.Insert(L"DX", Variant(withoutExtension));
  variables.Insert(L"DY", Variant(FileNamePart(withoutExtension)));

  // "now" keeps the date itself so that the dateformat filter can take it; the fields below are
  // already text.
  variables.Insert(L"now", Variant::FromDate(job.GetJobTime()));
  const platform::SYSTEMTIME time = Variant::DateFields(job.GetJobTime());
  // ZeroPadWide gets 2 for each time field and 4 for the year; the weekday number is not padded.
  variables.Insert(L"SE", Variant(ZeroPadWide(2, time.wSecond)));
  variables.Insert(L"MI", Variant(ZeroPadWide(2, time.wMinute)));
  variables.Insert(L"HO", Variant(ZeroPadWide(2, time.wHour)));
  variables.Insert(L"DA", Variant(ZeroPadWide(2, time.wDay)));
  variables.Insert(L"MO", Variant(ZeroPadWide(2, time.wMonth)));
  variables.Insert(L"YE", Variant(ZeroPadWide(4, time.wYear)));
  variables.Insert(L"WD", Variant(UnsignedToWide(time.wDayOfWeek)));
  return variables;
}

}  // namespace

std::wstring ExpandTemplate(const std::wstring& text, const IJob* job) {
  if (job == nullptr) throw ComError{platform::E_POINTER};
  const TemplateVariables variables = JobVariables(*job);
  return TemplateParser(text).Evaluate(variables);
}

std::vector<ExpandedRun> ExpandTemplateRuns(const std::wstring& text, const IJob* job) {
  if (job == nullptr) throw ComError{platform::E_POINTER};
  const TemplateVariables variables = JobVariables(*job);
  return TemplateParser(text).EvaluateRuns(variables);
}
