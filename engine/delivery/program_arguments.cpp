#include "engine/delivery/program_arguments.h"

#include "engine/templates/expand_template.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Copies the template variable that starts at position (its opening '?') into the argument
// unchanged and leaves position behind its closing '?'. Quotes of filter parameters hide '?'.
void CopyVariable(const std::wstring& text, std::size_t& position, std::wstring& argument) {
  argument += text[position++];
  bool inFilters = false;
  while (position < text.size()) {
    const wchar_t c = text[position++];
    argument += c;
    if (c == L'?') return;
    if (c == L'|') inFilters = true;
    if (inFilters && (c == L'\'' || c == L'"')) {
      const std::size_t close = text.find(c, position);
      const std::size_t end = close == std::wstring::npos ? text.size() : close + 1;
      argument.append(text, position, end - position);
      position = end;
    }
  }
}

}  // namespace

std::vector<std::wstring> SplitParameterTemplate(const std::wstring& parameters) {
  std::vector<std::wstring> arguments;
  std::size_t position = 0;
  for (;;) {
    while (position < parameters.size() && IsBlank(parameters[position])) ++position;
    if (position == parameters.size()) return arguments;
    std::wstring argument;
    bool quoted = false;
    while (position < parameters.size() && (quoted || !IsBlank(parameters[position]))) {
      if (parameters[position] == L'?') {
        CopyVariable(parameters, position, argument);
        continue;
      }
      std::size_t backslashes = 0;
      while (position < parameters.size() && parameters[position] == L'\\') {
        ++backslashes;
        ++position;
      }
      if (position < parameters.size() && parameters[position] == L'"') {
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          argument += L'"';
        } else if (quoted && position + 1 < parameters.size() && parameters[position + 1] == L'"') {
          argument += L'"';
          ++position;
        } else {
          quoted = !quoted;
        }
        ++position;
      } else {
        argument.append(backslashes, L'\\');
        if (backslashes == 0) argument += parameters[position++];
      }
    }
    arguments.push_back(std::move(argument));
  }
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

std::wstring BuildCommandLine(const std::wstring& program, const std::wstring& parameters, const IJob* job) {
  const bool quote = program.find(L' ') != std::wstring::npos && (program.empty() || program.front() != L'"');
  std::wstring commandLine = quote ? L"\"" + program + L"\"" : program;
  commandLine += L' ';
  bool first = true;
  for (const std::wstring& argument : SplitParameterTemplate(parameters)) {
    if (!first) commandLine += L' ';
    commandLine += QuoteArgument(ExpandTemplate(argument, job));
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
