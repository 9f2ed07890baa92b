/*
 * Turns the words of `print` into a PrintRequest and later writes that request's names and
 * settings into a spooled job's record. ParsePrintRequest checks every option and refuses any
 * value that does not fit. ApplyTo copies only the parts that were given, so the rest of the
 * record stays as the spooler reported it.
 */
#include "tools/machine/printer_print_request.h"

#include "platform/codepage.h"
#include "tools/machine/printer_arguments.h"

namespace machine_tool {

namespace {

using platform::Utf8ToWide;

constexpr const char* kSynopsis =
    "print PRINTER FILE [--document NAME] [--user NAME] [--machine NAME] [--datatype RAW|XPS_PASS] [--pages N] "
    "[--copies N] [--color] [--duplex 1|2|3] [--orientation 1|2]";
// A bound on a document's pages, each of which is one call to the spooler.
constexpr std::uint32_t kMaxPages = 10000;

// An option left out gives no name, and one given empty is refused. Otherwise the name is
// converted to a wide string, so a name this returns is never empty.
std::optional<std::wstring> Name(const VerbArguments& arguments, const std::string& option) {
  const auto name = arguments.Value(option);
  if (!name) return std::nullopt;
  if (name->empty()) VerbArguments::RefuseValue(option + " takes a name that is not empty");
  return Utf8ToWide(*name);
}

// Takes a number from 1 to high. It fits in an int16 because high is one, so --duplex takes 1 to
// DMDUP_HORIZONTAL and --copies up to INT16_MAX.
std::optional<std::int16_t> Setting(const VerbArguments& arguments, const std::string& option, std::int16_t high) {
  const auto number = arguments.Number(option, 1, static_cast<std::uint32_t>(high));
  if (!number) return std::nullopt;
  return static_cast<std::int16_t>(*number);
}

}  // namespace

PrintRequest ParsePrintRequest(const std::vector<std::string>& args) {
  const VerbArguments arguments(
      args, 2, kSynopsis,
      {"--document", "--user", "--machine", "--datatype", "--pages", "--copies", "--duplex", "--orientation"},
      {"--color"});
  PrintRequest request;
  request.printer = arguments.Operand(0);
  request.file = arguments.Operand(1);
  // With no --document, the job is named by the file path exactly as it was typed.
  request.document = Utf8ToWide(arguments.Value("--document").value_or(request.file));
  if (const auto datatype = arguments.Value("--datatype")) {
    if (*datatype != "RAW" && *datatype != "XPS_PASS") VerbArguments::RefuseValue("--datatype takes RAW or XPS_PASS");
    request.datatype = Utf8ToWide(*datatype);
  }
  // Pages range from 0 to kMaxPages and default to 1. A value of 0 sends the data outside any
  // page.
  request.pages = arguments.Number("--pages", 0, kMaxPages).value_or(1);
  request.user = Name(arguments, "--user");
  if (const auto machine = Name(arguments, "--machine")) {
    // Name never returns an empty string, so front() always has a character to read. For example,
    // "--machine HOST" becomes "\\HOST", while "\\HOST" is kept as it is.
    request.machine = machine->front() == L'\\' ? *machine : L"\\\\" + *machine;
  }
  request.copies = Setting(arguments, "--copies", INT16_MAX);
  request.duplex = Setting(arguments, "--duplex", platform::DMDUP_HORIZONTAL);
  request.orientation = Setting(arguments, "--orientation", platform::DMORIENT_LANDSCAPE);
  request.color = arguments.Flag("--color");
  return request;
}

void PrintRequest::ApplyTo(platform::JOB_INFO_2W& job) const {
  // The user name also becomes the notify name, so the job reports to the restated user.
  if (user) job.pUserName = job.pNotifyName = *user;
  if (machine) job.pMachineName = *machine;
  // Starts from the job's own settings, when it has any, so fields that are not asked for keep
  // their values. Each field that is set also sets its bit in dmFields.
  platform::DEVMODEW settings = job.pDevMode.value_or(platform::DEVMODEW{});
  if (copies) {
    settings.dmFields |= platform::DM_COPIES;
    settings.dmCopies = *copies;
  }
  if (duplex) {
    settings.dmFields |= platform::DM_DUPLEX;
    settings.dmDuplex = *duplex;
  }
  if (orientation) {
    settings.dmFields |= platform::DM_ORIENTATION;
    settings.dmOrientation = *orientation;
  }
  if (color) {
    settings.dmFields |= platform::DM_COLOR;
    settings.dmColor = platform::DMCOLOR_COLOR;
  }
  job.pDevMode = settings;
}

}  // namespace machine_tool
