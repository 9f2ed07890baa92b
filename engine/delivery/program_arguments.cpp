#include "engine/delivery/program_arguments.h"

#include "engine/delivery/job_values_in_path.h"
#include "engine/templates/expand_template.h"
#include "engine/templates/template_variable_text.h"
#include "platform/services/process.h"

namespace {

// The argument template expanded for the job. A path argument reaches the program with its ".."
// names as written, so its job values are held to their places here, as in a written file's path.
std::wstring ExpandArgument(const std::wstring& action, const std::wstring& argumentTemplate, const IJob* job) {
  const std::vector<ExpandedRun> runs = ExpandTemplateRuns(argumentTemplate, job);
  std::wstring argument = JoinedText(runs);
  if (platform::IsMappedArgument(argument)) {
    RequireJobValuesInTheirPlaces(action, SanitisePathRuns(runs), PathNames::FileOrFolder);
  }
  return argument;
}

}  // namespace

std::vector<std::wstring> SplitParameterTemplate(const std::wstring& parameters) {
  return platform::SplitCommandLineArguments(parameters, 0, CopyTemplateVariable);
}

std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  return quoted + L"\"";
}

std::wstring BuildCommandLine(const std::wstring& action, const std::wstring& program, const std::wstring& parameters,
                              const IJob* job) {
  const bool quote = program.find(L' ') != std::wstring::npos && program.front() != L'"';
  std::wstring commandLine = quote ? L"\"" + program + L"\"" : program;
  commandLine += L' ';
  bool first = true;
  for (const std::wstring& argument : SplitParameterTemplate(parameters)) {
    if (!first) commandLine += L' ';
    commandLine += QuoteArgument(ExpandArgument(action, argument, job));
    first = false;
  }
  return commandLine;
}

platform::DWORD TimeoutMilliseconds(std::int32_t seconds) {
  constexpr std::int64_t kLongestFiniteWait = 0xFFFFFFFE;
  const std::int64_t milliseconds = static_cast<std::int64_t>(seconds) * 1000;
  if (milliseconds < 0 || milliseconds > kLongestFiniteWait) return static_cast<platform::DWORD>(kLongestFiniteWait);
  return static_cast<platform::DWORD>(milliseconds);
}
