/*
 * Parses a template from left to right with one read position over the stored text. NextToken
 * gives either a text run up to the next '?' or a variable token that holds its name and filters.
 * EvaluateEach looks each variable up, runs its filters and passes the text to Evaluate or
 * EvaluateRuns. Parsing and evaluation are interleaved, so the position only moves forward, and a
 * second evaluation of the same parser yields nothing.
 */
#include "engine/templates/template_parser.h"

#include "base/exception.h"
#include "platform/ascii_case.h"

namespace {

bool IsWhitespace(wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n' || c == L'\t'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsQuote(wchar_t c) { return c == L'\'' || c == L'"'; }

}  // namespace

template <typename Emit>
void TemplateParser::EvaluateEach(const TemplateVariables& variables, Emit emit) {
  while (!AtEnd()) {
    const std::shared_ptr<Token> token = NextToken();
    const auto* variable = dynamic_cast<const VariableToken*>(token.get());
    if (variable == nullptr) {
      emit(token->GetText(), nullptr);
      continue;
    }
    const Variant* stored = variables.Find(variable->GetText());
    // An unknown name emits nothing, so EvaluateRuns has no run for it either.
    if (stored == nullptr) continue;
    Variant value = *stored;
    // Filters apply in the order written, each to the result of the one before, on a copy, so the
    // stored value is unchanged; "?DN|trim |upper?" trims first, then upper-cases.
    for (std::size_t i = 0; i < variable->GetFilterCount(); ++i) value = variable->GetFilter(i)->Apply(value);
    emit(value.ToText(), variable);
  }
}

std::wstring TemplateParser::Evaluate(const TemplateVariables& variables) {
  std::wstring output;
  EvaluateEach(variables, [&output](const std::wstring& text, const VariableToken*) { output += text; });
  return output;
}

std::vector<ExpandedRun> TemplateParser::EvaluateRuns(const TemplateVariables& variables) {
  std::vector<ExpandedRun> runs;
  EvaluateEach(variables, [&runs](std::wstring text, const VariableToken* variable) {
    runs.push_back(ExpandedRun{std::move(text), variable == nullptr ? std::wstring() : variable->GetText()});
  });
  return runs;
}

void TemplateParser::SkipWhitespace() {
  while (!AtEnd() && IsWhitespace(Current())) ++position_;
}

std::shared_ptr<Token> TemplateParser::NextToken() {
  if (AtEnd()) throw Exception(L"Parsing past end of file");
  // A '?' always starts a variable, so a text run never contains one.
  return Current() == L'?' ? ParseVariable() : ParseText();
}

std::shared_ptr<Token> TemplateParser::ParseText() {
  const std::size_t start = position_;
  while (!AtEnd() && Current() != L'?') ++position_;
  return std::make_shared<TextToken>(TextFrom(start));
}

std::shared_ptr<Token> TemplateParser::ParseVariable() {
  auto token = std::make_shared<VariableToken>();
  // Skips the opening '?' and any whitespace before the name, so "? DN ?" names "DN".
  ++position_;
  SkipWhitespace();
  const std::size_t start = position_;
  for (;;) {
    if (AtEnd()) throw Exception(L"Variable not terminated");
    const wchar_t c = Current();
    // Whitespace inside the name stays in it: the name is set again at every run of it and
    // for the last time at the '?' or '|'.
    if (c == L'?' || c == L'|' || IsWhitespace(c)) {
      token->SetName(TextFrom(start));
      SkipWhitespace();
    }
    // Checked again because SkipWhitespace may reach the end; the loop top then throws "Variable
    // not terminated".
    if (!AtEnd() && Current() == L'?') {
      ++position_;
      return token;
    }
    if (!AtEnd() && Current() == L'|') {
      ParseFilters(*token);
      ++position_;  // the closing '?', or past the end of a template that ends in the filters
      return token;
    }
    ++position_;
  }
}

void TemplateParser::ParseFilters(VariableToken& token) {
  while (!AtEnd()) {
    SkipWhitespace();
    if (!AtEnd() && Current() == L'?') return;
    token.AddFilter(ParseFilter());
  }
}

std::shared_ptr<Filter> TemplateParser::ParseFilter() {
  // Always a '|': ParseVariable calls in on one, and ParseParameters stops only at '|', '?' or the
  // end.
  ++position_;  // the '|'
  SkipWhitespace();
  const std::size_t start = position_;
  // '|' and ',' do not end a name, so "trim|upper" is one (unknown) filter.
  for (;;) {
    if (AtEnd()) throw Exception(L"Unterminated filter");
    const wchar_t c = Current();
    // A name also stops at a quote or a digit, so "pad3" is the pad filter with the parameter "3".
    if (c == L'?' || IsWhitespace(c) || IsQuote(c) || IsDigit(c)) break;
    ++position_;
  }
  const std::wstring name = platform::AsciiLower(TextFrom(start));
  std::shared_ptr<Filter> filter = CreateFilter(name);
  if (!filter) throw Exception(L"Unexpected filter " + name);
  filter->SetParameters(ParseParameters());
  return filter;
}

std::vector<std::wstring> TemplateParser::ParseParameters() {
  std::vector<std::wstring> parameters;
  for (;;) {
    SkipWhitespace();
    if (AtEnd()) return parameters;
    const wchar_t c = Current();
    // Returns without consuming, which leaves the '|' for the next ParseFilter and the '?' for
    // ParseVariable.
    if (c == L'|' || c == L'?') return parameters;
    if (IsQuote(c)) {
      parameters.push_back(ParseQuoted());
    } else if (IsDigit(c)) {
      parameters.push_back(ParseNumber());
    } else if (c == L',') {
      ++position_;
    } else {
      throw Exception(L"Expected filter parameter, another filter or end of template");
    }
  }
}

std::wstring TemplateParser::ParseNumber() {
  const std::size_t start = position_;
  while (!AtEnd() && IsDigit(Current())) ++position_;
  return TextFrom(start);
}

std::wstring TemplateParser::ParseQuoted() {
  // No escape: the text runs to the next of the same quote, or to the end of the template.
  const wchar_t quote = Current();
  const std::size_t start = ++position_;
  while (!AtEnd() && Current() != quote) ++position_;
  std::wstring parameter = TextFrom(start);
  // Steps over the closing quote, or one past the end when there is none; AtEnd and TextFrom both
  // allow that.
  ++position_;
  return parameter;
}

std::wstring TemplateParser::TextFrom(std::size_t start) const {
  // Clamping covers a position left one past the end by ParseQuoted or ParseVariable.
  const std::size_t end = std::min(position_, text_.size());
  return start < end ? text_.substr(start, end - start) : std::wstring();
}
