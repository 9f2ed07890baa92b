/*
 * Supplies the language's text for each error number, and builds and throws ScriptError. ErrorText
 * searches a table ordered by number. The ScriptError constructors that take no description get
 * theirs from ErrorText and use the run-time source, and both Raise overloads throw one of those.
 */
#include "engine/vbscript/errors.h"

#include <algorithm>
#include <iterator>

namespace vbscript {

namespace {

// Holds one number and its text. The table below must stay in ascending order of number, because
// the binary search in ErrorText relies on it.
struct Text {
  std::int32_t number;
  const wchar_t* text;
};

// Sorted by number.
constexpr Text kTexts[] = {
    {5, L"Invalid procedure call or argument"},
    {6, L"Overflow"},
    {7, L"Out of memory"},
    {9, L"Subscript out of range"},
    {10, L"This array is fixed or temporarily locked"},
    {11, L"Division by zero"},
    {13, L"Type mismatch"},
    {14, L"Out of string space"},
    {17, L"Can't perform requested operation"},
    {28, L"Out of stack space"},
    {35, L"Sub or Function not defined"},
    {48, L"Error in loading DLL"},
    {51, L"Internal error"},
    {91, L"Object variable not set"},
    {92, L"For loop not initialized"},
    {94, L"Invalid use of Null"},
    {424, L"Object required"},
    {429, L"ActiveX component can't create object"},
    {438, L"Object doesn't support this property or method"},
    {450, L"Wrong number of arguments or invalid property assignment"},
    {451, L"Object not a collection"},
    {458, L"Variable uses an Automation type not supported in VBScript"},
    {500, L"Variable is undefined"},
    {501, L"Illegal assignment"},
    {1001, L"Out of memory"},
    {1002, L"Syntax error"},
    {1003, L"Expected ':'"},
    {1005, L"Expected '('"},
    {1006, L"Expected ')'"},
    {1010, L"Expected identifier"},
    {1011, L"Expected '='"},
    {1012, L"Expected 'If'"},
    {1013, L"Expected 'To'"},
    {1014, L"Expected 'End'"},
    {1015, L"Expected 'Function'"},
    {1016, L"Expected 'Sub'"},
    {1017, L"Expected 'Then'"},
    {1018, L"Expected 'Wend'"},
    {1019, L"Expected 'Loop'"},
    {1020, L"Expected 'Next'"},
    {1021, L"Expected 'Case'"},
    {1022, L"Expected 'Select'"},
    {1023, L"Expected expression"},
    {1024, L"Expected statement"},
    {1025, L"Expected end of statement"},
    {1026, L"Expected integer constant"},
    {1027, L"Expected 'While' or 'Until'"},
    {1028, L"Expected 'While', 'Until' or end of statement"},
    {1031, L"Invalid number"},
    {1032, L"Invalid character"},
    {1033, L"Unterminated string constant"},
    {1038, L"'loop' without 'do'"},
    {1039, L"Invalid 'exit' statement"},
    {1040, L"Invalid 'for' loop control variable"},
    {1041, L"Name redefined"},
    {1042, L"Must be first statement on the line"},
    {1044, L"Cannot use parentheses when calling a Sub"},
    {1045, L"Expected literal constant"},
    {1046, L"Expected 'In'"},
    {1055, L"Unexpected 'Next'"},
};

}  // namespace

std::wstring ErrorText(std::int32_t number) {
  // The stop number is checked before the search because it has no entry in the table.
  if (number == err::kAborted) return L"The script was stopped";
  // lower_bound finds the first entry not below the number, and only an exact match counts, so 8,
  // which lies between 7 and 9, gets the unknown text.
  const auto found = std::lower_bound(std::begin(kTexts), std::end(kTexts), number,
                                      [](const Text& entry, std::int32_t n) { return entry.number < n; });
  if (found != std::end(kTexts) && found->number == number) return found->text;
  // Any number missing from the table gets this text, compile-time numbers included.
  return L"Unknown runtime error";
}

ScriptError::ScriptError(std::int32_t number) : ScriptError(number, ErrorText(number), kRuntimeErrorSource) {}

// For example, number 500 with the name x gives the description Variable is undefined: 'x'.
ScriptError::ScriptError(std::int32_t number, std::wstring_view name)
    : ScriptError(number, ErrorText(number) + L": '" + std::wstring(name) + L"'", kRuntimeErrorSource) {}

// The help file starts empty and the help context starts at zero until SetHelp is called.
ScriptError::ScriptError(std::int32_t number, std::wstring description, std::wstring source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {}

// Both overloads always throw, which matches their [[noreturn]] declarations.
void Raise(std::int32_t number) { throw ScriptError(number); }

void Raise(std::int32_t number, std::wstring_view name) { throw ScriptError(number, name); }

}  // namespace vbscript
