/*
 * Reads JSON by recursive descent over a byte string. Value looks at the next non-whitespace byte
 * and hands off to the string, number, literal, array or object reader; arrays and objects call
 * Value again for their elements. Nested counts depth around each array and object, and every
 * error goes through Fail as std::runtime_error. The Reader holds only a reference to the bytes
 * and must not outlive them.
 */
#include <stdexcept>

#include "engine/printing/json.h"

namespace {

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}

  std::shared_ptr<JSONType> Value() {
    SkipWhitespace();
    const int next = Peek();
    // Arrays and objects test for the end before calling Value, but after a colon the end gives a
    // JSONNull. The object loop then fails, e.g. "{\"a\":" gives "Object not terminated".
    if (next == kEnd) return std::make_shared<JSONNull>();
    if (next == '"') return std::make_shared<JSONString>(String());
    if (next == '-' || IsDigit(next)) return std::make_shared<JSONNumber>(Number());
    if (next == '[') return Nested([this] { return Array(); });
    // Any run of lowercase letters is read as a word first, so "tru" fails as "Unknown literal".
    if (next >= 'a' && next <= 'z') return Literal();
    if (next == '{') return Nested([this] { return Object(); });
    Fail("Unexpected character");
  }

 private:
  static constexpr int kEnd = -1;

  [[noreturn]] static void Fail(const char* message) { throw std::runtime_error(message); }
  static bool IsDigit(int c) { return c >= '0' && c <= '9'; }

  // The unsigned char cast maps bytes of 0x80 and above to 128..255, so they can never be taken
  // for kEnd (-1).
  int Peek() const { return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_]) : kEnd; }
  int Take() {
    const int c = Peek();
    if (c != kEnd) ++position_;
    return c;
  }
  void SkipWhitespace() {
    while (Peek() == '\t' || Peek() == '\n' || Peek() == '\r' || Peek() == ' ') ++position_;
  }

  template <typename Read>
  std::shared_ptr<JSONType> Nested(Read read) {
    // The depth rises before the read: 512 nested brackets are accepted and the 513th fails.
    if (++depth_ > kMaxJSONNesting) Fail("Nesting too deep");
    auto value = read();
    --depth_;
    return value;
  }

  std::string String() {
    Take();  // the opening quotation mark
    std::string text;
    for (;;) {
      const int c = Take();
      if (c == kEnd) Fail("string not terminated");
      if (c == '"') return text;
      if (c == '\\') {
        text += Escape();
      } else if (c < 0x20) {
        Fail("unescaped character");
      } else {
        text += static_cast<char>(c);
      }
    }
  }

  char Escape() {
    switch (Take()) {
      case '"':
        return '"';
      case '/':
        return '/';
      case '\\':
        return '\\';
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      case 'u':
        return UnicodeEscape();
      default:
        Fail("Unknown escape");
    }
  }

  char UnicodeEscape() {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const int c = Take();
      if (c == kEnd) Fail("unicode escape short");
      value = value * 16 + HexDigit(c);
    }
    if (value > 0xFF) Fail("Unicode values > 0xFF not supported");
    return static_cast<char>(value);
  }

  static unsigned HexDigit(int c) {
    if (IsDigit(c)) return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    Fail("Not a hex character");
  }

  // Collects minus signs, digits, '.', 'e'/'E', and '+' only right after an exponent letter. For
  // example, "-0.5e+3" is read whole, and the text is kept without conversion.
  std::string Number() {
    std::string text;
    bool point = false;
    bool exponent = false;
    for (;;) {
      const int c = Peek();
      const bool afterExponent = !text.empty() && (text.back() == 'e' || text.back() == 'E');
      if (c == '-') {
        if (!text.empty() && !afterExponent) Fail("Minus symbol only allowed in first character or before exponent");
      } else if (c == '+') {
        // A '+' anywhere else ends the number, and the caller then meets it as an unexpected
        // character.
        if (!afterExponent) break;
      } else if (c == '.') {
        // A point after the exponent fails, e.g. "1e2.5".
        if (point || exponent) Fail("Only one decimal point allowed in a number");
        point = true;
      } else if (c == 'e' || c == 'E') {
        if (exponent) Fail("Only one exponent allowed");
        exponent = true;
      } else if (!IsDigit(c)) {
        break;
      }
      text += static_cast<char>(Take());
    }
    // Only the first character is tested: "012" fails, while "0.12" and "0e1" pass.
    if (text.size() > 1 && text[0] == '0' && !point && !exponent) Fail("Numbers should not start with a zero");
    return text;
  }

  std::shared_ptr<JSONType> Literal() {
    std::string word;
    while (Peek() >= 'a' && Peek() <= 'z') word += static_cast<char>(Take());
    if (word == "true") return std::make_shared<JSONBoolean>(true);
    if (word == "false") return std::make_shared<JSONBoolean>(false);
    if (word == "null") return std::make_shared<JSONNull>();
    Fail("Unknown literal");
  }

  // Commas between elements and members are optional and may repeat.
  std::shared_ptr<JSONType> Array() {
    Take();  // '['
    std::vector<std::shared_ptr<JSONType>> elements;
    for (;;) {
      SkipWhitespace();
      const int c = Peek();
      if (c == ',') {
        // Commas are skipped wherever they appear: "[1 2]" gives two elements and "[,,]" gives
        // none.
        Take();
      } else if (c == ']') {
        Take();
        return std::make_shared<JSONArray>(std::move(elements));
      } else if (c == kEnd) {
        Fail("Array not terminated");
      } else {
        elements.push_back(Value());
      }
    }
  }

  std::shared_ptr<JSONType> Object() {
    Take();  // '{'
    JSONObject::Members members;
    for (;;) {
      SkipWhitespace();
      const int c = Peek();
      if (c == ',') {
        Take();
      } else if (c == '}') {
        Take();
        return std::make_shared<JSONObject>(std::move(members));
      } else if (c == kEnd) {
        Fail("Object not terminated");
      } else {
        // The key is read as a full value and refused afterwards if it is not a string, so a
        // bracket used as a key is first parsed as nested.
        const auto key = std::dynamic_pointer_cast<JSONString>(Value());
        if (!key) Fail("Expected string as key to member in object");
        SkipWhitespace();
        if (Take() != ':') Fail("Expected colon between key and value in object member");
        SkipWhitespace();
        // For a repeated key, the later value replaces the earlier one.
        members[key->Value()] = Value();
      }
    }
  }

  const std::string& bytes_;
  std::size_t position_ = 0;
  int depth_ = 0;
};

}  // namespace

// A member whose value is JSON null gives a JSONNull here, not a null pointer.
std::shared_ptr<JSONType> JSONObject::Find(const std::string& name) const {
  const auto found = members_.find(name);
  return found == members_.end() ? nullptr : found->second;
}

std::shared_ptr<JSONType> ReadJSON(const std::string& bytes) { return Reader(bytes).Value(); }
