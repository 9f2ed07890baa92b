#pragma once
// The JSON values of the driver list file, held through shared pointers and never changed
// after reading. Texts are bytes as the file holds them.
#include <map>
#include <memory>
#include <string>
#include <vector>

class JSONType {
 public:
  virtual ~JSONType() = default;
};

class JSONString : public JSONType {
 public:
  explicit JSONString(std::string value) : value_(std::move(value)) {}
  const std::string& Value() const { return value_; }

 private:
  std::string value_;
};

// The number's text exactly as written; it is never converted.
class JSONNumber : public JSONType {
 public:
  explicit JSONNumber(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class JSONBoolean : public JSONType {
 public:
  explicit JSONBoolean(bool value) : value_(value) {}
  bool Value() const { return value_; }

 private:
  bool value_;
};

class JSONNull : public JSONType {};

class JSONArray : public JSONType {
 public:
  explicit JSONArray(std::vector<std::shared_ptr<JSONType>> elements) : elements_(std::move(elements)) {}
  const std::vector<std::shared_ptr<JSONType>>& Elements() const { return elements_; }

 private:
  std::vector<std::shared_ptr<JSONType>> elements_;
};

// Members ordered by byte comparison of their names.
class JSONObject : public JSONType {
 public:
  using Members = std::map<std::string, std::shared_ptr<JSONType>>;
  explicit JSONObject(Members members) : members_(std::move(members)) {}
  const Members& GetMembers() const { return members_; }
  // The member's value, or null when there is none.
  std::shared_ptr<JSONType> Find(const std::string& name) const;

 private:
  Members members_;
};

// Arrays and objects nest at most this deep; deeper input is refused rather than exhausting
// the stack.
constexpr int kMaxJSONNesting = 512;

// Reads the first value of the bytes; what follows it is not looked at. Empty input (or only
// whitespace) gives a JSONNull. Malformed input throws std::runtime_error with the reader's
// message ("Unexpected character", "string not terminated", "Nesting too deep" ...).
std::shared_ptr<JSONType> ReadJSON(const std::string& bytes);
