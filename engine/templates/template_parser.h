#pragma once
// Reads a template and expands it against variables, one token at a time: text runs are
// copied, each "?name|filter params ...?" gives the named value through its filters.
#include <memory>
#include <string>
#include <vector>

#include "engine/templates/expanded_run.h"
#include "engine/templates/template_variables.h"
#include "engine/templates/tokens.h"

class TemplateParser {
 public:
  explicit TemplateParser(std::wstring text) : text_(std::move(text)) {}

  // The expanded text. Any error of the template, found before or after text already
  // expanded, throws Exception and returns nothing; an unknown variable gives no text and its
  // filters are not applied.
  std::wstring Evaluate(const TemplateVariables& variables);
  // The same expansion, run by run: each text run of the template, and the value of each variable
  // it knows, an empty value too, in their order.
  std::vector<ExpandedRun> EvaluateRuns(const TemplateVariables& variables);

  bool AtEnd() const { return position_ >= text_.size(); }
  void SkipWhitespace();
  // The next text run or variable; throws Exception "Parsing past end of file" at the end.
  std::shared_ptr<Token> NextToken();

 private:
  // Calls emit(text, variable) for each run in order; variable is null for the template's text.
  template <typename Emit>
  void EvaluateEach(const TemplateVariables& variables, Emit emit);
  std::shared_ptr<Token> ParseText();
  std::shared_ptr<Token> ParseVariable();
  void ParseFilters(VariableToken& token);
  std::shared_ptr<Filter> ParseFilter();
  std::vector<std::wstring> ParseParameters();
  std::wstring ParseNumber();
  std::wstring ParseQuoted();

  wchar_t Current() const { return text_[position_]; }
  // The text from start up to the read position; a position past the end counts as the end.
  std::wstring TextFrom(std::size_t start) const;

  std::wstring text_;
  std::size_t position_ = 0;
};
