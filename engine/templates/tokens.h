/*
 * Token is the common base the parser returns through shared_ptr. EvaluateEach tells the two kinds
 * apart by dynamic_cast: it copies a TextToken's text and looks up a VariableToken's name.
 */
#pragma once
// The pieces a template is read into: literal text, and variables with their filters.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/noncopyable.h"
#include "engine/templates/filters.h"

class Token : public Noncopyable {
 public:
  virtual ~Token() = default;
  virtual std::wstring GetText() const = 0;
};

class TextToken : public Token {
 public:
  explicit TextToken(std::wstring text) : text_(std::move(text)) {}
  std::wstring GetText() const override { return text_; }

 private:
  std::wstring text_;
};

class VariableToken : public Token {
 public:
  // The name as written, not yet lower-cased.
  std::wstring GetText() const override { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }

  void AddFilter(std::shared_ptr<Filter> filter) { filters_.push_back(std::move(filter)); }
  std::size_t GetFilterCount() const { return filters_.size(); }
  // at() throws std::out_of_range for an index that is not below GetFilterCount.
  std::shared_ptr<Filter> GetFilter(std::size_t index) const { return filters_.at(index); }

 private:
  std::wstring name_;
  // Filters run in the order they were added, which is the order they are written.
  std::vector<std::shared_ptr<Filter>> filters_;
};

inline bool IsTextToken(const Token& token) { return dynamic_cast<const TextToken*>(&token) != nullptr; }
inline bool IsVariableToken(const Token& token) { return dynamic_cast<const VariableToken*>(&token) != nullptr; }
