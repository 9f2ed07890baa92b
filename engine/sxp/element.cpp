/*
 * Reads an element's leaf text and turns the parser's start-tag arguments into an element object
 * that is reused for each new start tag and looks up its tag index only when asked.
 */
#include "engine/sxp/element.h"

#include <algorithm>

#include "base/stringtools.h"
#include "engine/sxp/tag.h"
#include "platform/codepage.h"

namespace SXP {

void IElement::ReadText(std::wstring& text) const {
  const std::string& data = GetData();
  // Most leaves are ASCII, which needs no decoding.
  if (std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    text.assign(data.begin(), data.end());
  } else {
    text = platform::Utf8ToWide(data);
  }
}

std::int32_t IElement::ReadInt() const { return ToLong(platform::Utf8ToWide(GetData())); }

void CElement::Start(const char* name, const char** attributes) {
  name_.assign(name);
  text_.clear();
  attributes_.clear();
  // The attributes come as a null-ended array of name and value pairs, and a null array means
  // there are none. A name given twice keeps its last value.
  for (const char** pair = attributes; pair && pair[0]; pair += 2) attributes_[pair[0]] = pair[1];
  tagIndex_ = -1;
}

std::int32_t CElement::TagIndex() {
  // -1 stands both for "not looked up yet" and for "not registered", so an unregistered name is
  // looked up again on every call.
  if (tagIndex_ == -1) tagIndex_ = TagTable::Instance().Find(name_);
  return tagIndex_;
}

std::string CElement::GetAttribute(const std::string& name) const {
  const auto found = attributes_.find(name);
  return found == attributes_.end() ? std::string() : found->second;
}

bool CElement::IsA(const Tag& tag) { return TagIndex() != -1 && TagIndex() == tag.GetIndex(); }

}  // namespace SXP
