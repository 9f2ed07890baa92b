// The reader of the driver list file: what it reads, and the message of each malformed input.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "engine/printing/json.h"
#include "support/case_name.h"

namespace {

// A compact picture of a value: null, true, false, n(text), s(text), [a,b], {k:v,...}.
std::string Describe(const std::shared_ptr<JSONType>& value) {
  // Tests each JSON type in turn with dynamic casts, and a value of none of these types prints as
  // ?.
  if (std::dynamic_pointer_cast<JSONNull>(value)) return "null";
  if (auto boolean = std::dynamic_pointer_cast<JSONBoolean>(value)) return boolean->Value() ? "true" : "false";
  // Numbers print their kept text, so 1e+5 shows as written rather than as a parsed value.
  if (auto number = std::dynamic_pointer_cast<JSONNumber>(value)) return "n(" + number->Text() + ")";
  if (auto text = std::dynamic_pointer_cast<JSONString>(value)) return "s(" + text->Value() + ")";
  std::string out;
  if (auto array = std::dynamic_pointer_cast<JSONArray>(value)) {
    for (const auto& element : array->Elements()) out += (out.empty() ? "" : ",") + Describe(element);
    return "[" + out + "]";
  }
  if (auto object = std::dynamic_pointer_cast<JSONObject>(value)) {
    // Members print in the order GetMembers yields them. The cases expect names sorted with the
    // last duplicate kept, so {"b":1,"a":[true],"b":2} prints as {a:[true],b:n(2)}.
    for (const auto& [name, member] : object->GetMembers()) {
      out += (out.empty() ? "" : ",") + name + ":" + Describe(member);
    }
    return "{" + out + "}";
  }
  return "?";
}

// The value read, or "error: " and the reader's message.
std::string Read(const std::string& bytes) {
  // Only std::runtime_error is turned into text, so any other exception escapes and fails the
  // test.
  try {
    return Describe(ReadJSON(bytes));
  } catch (const std::runtime_error& error) {
    return std::string("error: ") + error.what();
  }
}

struct Case {
  std::string input;
  std::string expected;
};

// gtest calls this to print a parameter in failure output, showing just the input rather than the
// whole Case.
void PrintTo(const Case& testCase, std::ostream* out) { *out << '"' << testCase.input << '"'; }

class JsonReaderTest : public ::testing::TestWithParam<Case> {};

TEST_P(JsonReaderTest, ReadsOrRefuses) { EXPECT_EQ(Read(GetParam().input), GetParam().expected) << GetParam().input; }

INSTANTIATE_TEST_SUITE_P(
    Values, JsonReaderTest,
    ::testing::Values(
        // Empty input, literals and what follows the first value.
        Case{"", "null"}, Case{" \t\r\n", "null"}, Case{"true", "true"}, Case{"false x", "false"}, Case{"null", "null"},
        Case{"truex", "error: Unknown literal"}, Case{"True", "error: Unexpected character"},
        Case{"\xEF\xBB\xBF{}", "error: Unexpected character"}, Case{"+1", "error: Unexpected character"},
        Case{"{} {\"a\":1}", "{}"},
        // Strings and their escapes.
        Case{R"("a\"\/\\b")", "s(a\"/\\b)"}, Case{R"("\b\f\n\r\t")", "s(\b\f\n\r\t)"}, Case{R"("\u0041")", "s(A)"},
        Case{R"("\u00e9\u00E9")", "s(\xE9\xE9)"}, Case{"\"\xC3\xA9\"", "s(\xC3\xA9)"},
        Case{R"("\u0100")", "error: Unicode values > 0xFF not supported"},
        Case{R"("\u00G1")", "error: Not a hex character"}, Case{R"("\u00)", "error: unicode escape short"},
        Case{R"("\x")", "error: Unknown escape"}, Case{"\"\\", "error: Unknown escape"},
        Case{"\"abc", "error: string not terminated"}, Case{"\"a\nb\"", "error: unescaped character"},
        // Numbers keep their text.
        Case{"0", "n(0)"}, Case{"0.5", "n(0.5)"}, Case{"0e1", "n(0e1)"}, Case{"-01", "n(-01)"}, Case{"-", "n(-)"},
        Case{"1.", "n(1.)"}, Case{"1e", "n(1e)"}, Case{"1e+5", "n(1e+5)"}, Case{"1E-5", "n(1E-5)"},
        Case{"12+3", "n(12)"}, Case{"01", "error: Numbers should not start with a zero"},
        Case{"00", "error: Numbers should not start with a zero"},
        Case{"1.2.3", "error: Only one decimal point allowed in a number"},
        Case{"1e5.0", "error: Only one decimal point allowed in a number"},
        Case{"1e5e6", "error: Only one exponent allowed"},
        Case{"1-", "error: Minus symbol only allowed in first character or before exponent"},
        Case{"1e+-5", "error: Minus symbol only allowed in first character or before exponent"},
        // Arrays and objects: commas are optional and may repeat; the last of a repeated name wins.
        Case{"[1 2 3]", "[n(1),n(2),n(3)]"}, Case{"[,,1,,]", "[n(1)]"}, Case{"[1", "error: Array not terminated"},
        Case{R"({"b":1,"a":[true],"b":2})", "{a:[true],b:n(2)}"}, Case{R"({"a" : {} "c":null})", "{a:{},c:null}"},
        Case{R"({"D":{"IsPDF":true})", "error: Object not terminated"},
        Case{R"({"a":1)", "error: Object not terminated"}, Case{R"({"a":true)", "error: Object not terminated"},
        Case{R"({"a":)", "error: Object not terminated"},
        Case{"{1:2}", "error: Expected string as key to member in object"},
        Case{R"({"a" 1})", "error: Expected colon between key and value in object member"},
        Case{R"({"a")", "error: Expected colon between key and value in object member"}),
    test_support::NameCasesBy([](const Case& c) { return c.input; }));

TEST(JsonNestingTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
  // kMaxJSONNesting brackets nest exactly to the limit and must still read; only the start of the
  // long description is compared.
  const std::string deepest(kMaxJSONNesting, '[');
  EXPECT_EQ(Read(deepest + std::string(kMaxJSONNesting, ']')).substr(0, 4), "[[[[");
  // The extra [] adds one level beyond the limit, which must be refused.
  EXPECT_EQ(Read(deepest + "[]" + std::string(kMaxJSONNesting, ']')), "error: Nesting too deep");
  // A million unclosed brackets report nesting rather than an unterminated array, so depth is
  // checked as each level opens, before the end of input is reached.
  EXPECT_EQ(Read(std::string(1000000, '[')), "error: Nesting too deep");
  EXPECT_EQ(Read(std::string(1000000, '{')), "error: Nesting too deep");  // a key is read as a value
  std::string objects;
  // The loop runs kMaxJSONNesting + 1 times and opens one object per member value, so the depth
  // passes the limit by one.
  for (int i = 0; i <= kMaxJSONNesting; ++i) objects += "{\"a\":";
  EXPECT_EQ(Read(objects), "error: Nesting too deep");
}

}  // namespace
