#pragma once
// One element of a document being read, as the reading objects see it.
#include <cstdint>
#include <string>

#include "engine/sxp/persist.h"

namespace SXP {

class IElement {
 public:
  virtual ~IElement() = default;

  // The element's text, UTF-8, with entity and character references already replaced.
  virtual const std::string& GetData() const = 0;
  virtual const std::string& GetName() const = 0;
  // The attribute's value; empty when absent.
  virtual std::string GetAttribute(const std::string& name) const = 0;
  // Whether the element's name is the tag's (an index comparison).
  virtual bool IsA(const Tag& tag) = 0;
  // Whether the element's name is the text, case-sensitive.
  virtual bool IsNamed(const std::string& name) const = 0;
  virtual bool AttributeEquals(const std::string& name, const std::string& value) const = 0;

  // Leaf readers. A text leaf becomes wide text; a line break inside it reads as one LF.
  void ReadText(std::wstring& text) const;
  void ReadNarrowText(std::string& text) const { text = GetData(); }
  // An integer leaf, read as atol reads it into a 32-bit long.
  std::int32_t ReadInt() const;
  // A boolean leaf is true exactly when its text is "true".
  bool ReadBool() const { return GetData() == "true"; }
};

class CElement : public IElement {
 public:
  // Makes the element ready for a new start tag, keeping the memory it already holds.
  void Start(const char* name, const char** attributes);
  void AppendData(const char* bytes, int length) { text_.append(bytes, static_cast<std::size_t>(length)); }
  // The element's tag index, looked up once; -1 when the name is not registered.
  std::int32_t TagIndex();

  const std::string& GetData() const override { return text_; }
  const std::string& GetName() const override { return name_; }
  std::string GetAttribute(const std::string& name) const override;
  const Attributes& GetAttributes() const { return attributes_; }
  bool IsA(const Tag& tag) override;
  bool IsNamed(const std::string& name) const override { return name_ == name; }
  bool AttributeEquals(const std::string& name, const std::string& value) const override {
    return GetAttribute(name) == value;
  }

 private:
  std::string name_;
  std::string text_;
  Attributes attributes_;
  std::int32_t tagIndex_ = -1;
};

}  // namespace SXP
