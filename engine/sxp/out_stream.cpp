#include "engine/sxp/out_stream.h"

#include "engine/sxp/escape.h"
#include "engine/sxp/tag.h"

namespace SXP {

template <std::size_t N>
void COutStream::Put(const char (&text)[N]) {
  bytes_.append(text, N - 1);
}

void COutStream::PutName(const Tag& tag) { bytes_.append(tag.GetName(), tag.GetNameLength()); }

void COutStream::WriteDeclaration() { Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"); }

void COutStream::Indent() { bytes_.append(static_cast<std::size_t>(depth_ > 0 ? depth_ : 0), '\t'); }

void COutStream::OpenTag(const Tag& tag, const Attributes& attributes) {
  Indent();
  ++depth_;
  Put("<");
  PutName(tag);
  for (const auto& [name, value] : attributes) {
    Put(" ");
    bytes_.append(name);
    Put("=\"");
    AppendFileText(bytes_, value);
    Put("\"");
  }
  Put(">\r\n");
}

void COutStream::CloseTag(const Tag& tag) {
  --depth_;
  Indent();
  Put("</");
  PutName(tag);
  Put(">\r\n");
}

void COutStream::WriteText(const Tag& tag, const std::wstring& text) { WriteLeaf(tag, text); }

void COutStream::WriteNarrowText(const Tag& tag, const std::string& text) { WriteLeaf(tag, text); }

void COutStream::WriteInt(const Tag& tag, std::int32_t value) { WritePlainLeaf(tag, std::to_string(value).c_str()); }

void COutStream::WriteBool(const Tag& tag, bool value) { WritePlainLeaf(tag, value ? "true" : "false"); }

void COutStream::WriteObject(const IPersistObj& object, const Attributes& attributes) {
  object.WriteElement(*this, attributes);
}

void COutStream::WritePlainLeaf(const Tag& tag, const char* text) {
  Indent();
  Put("<");
  PutName(tag);
  Put(">");
  bytes_.append(text);
  Put("</");
  PutName(tag);
  Put(">\r\n");
}

template <typename Text>
void COutStream::WriteLeaf(const Tag& tag, const Text& text) {
  Indent();
  Put("<");
  PutName(tag);
  const std::size_t openEnd = bytes_.size();
  Put(">");
  AppendFileText(bytes_, text);
  if (bytes_.size() == openEnd + 1) {
    // Nothing of the text could be written: an empty leaf.
    bytes_.back() = '/';
    Put(">\r\n");
    return;
  }
  Put("</");
  PutName(tag);
  Put(">\r\n");
}

}  // namespace SXP
