/*
 * Builds a document's bytes in either the caller's buffer or its own, indenting each tag by one
 * tab per level and ending every line with CR LF. Attribute values and leaf text are escaped
 * through AppendFileText. OpenTag raises the depth and CloseTag lowers it, so every open needs a
 * matching close with the same name. Leaves are written at the current depth and leave it
 * unchanged.
 */
#include "engine/sxp/out_stream.h"

#include "engine/sxp/escape.h"
#include "engine/sxp/tag.h"

namespace SXP {

namespace {

std::string_view NameOf(const Tag& tag) { return {tag.GetName(), tag.GetNameLength()}; }

const Attributes kNoAttributes;

}  // namespace

template <std::size_t N>
void COutStream::Put(const char (&text)[N]) {
  // N - 1 leaves out the literal's terminating null.
  bytes_.append(text, N - 1);
}

void COutStream::PutAttributes(const Attributes& attributes) {
  for (const auto& [name, value] : attributes) {
    Put(" ");
    // Attribute names go out as they are; only the values are escaped. The map writes them sorted
    // by name.
    bytes_.append(name);
    Put("=\"");
    AppendFileText(bytes_, value);
    Put("\"");
  }
}

void COutStream::WriteDeclaration() { Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"); }

// A negative depth, from more closes than opens, indents nothing.
void COutStream::Indent() { bytes_.append(static_cast<std::size_t>(depth_ > 0 ? depth_ : 0), '\t'); }

void COutStream::OpenTag(const Tag& tag, const Attributes& attributes) { OpenTag(NameOf(tag), attributes); }

void COutStream::CloseTag(const Tag& tag) { CloseTag(NameOf(tag)); }

void COutStream::OpenTag(std::string_view name, const Attributes& attributes) {
  Indent();
  ++depth_;
  Put("<");
  bytes_.append(name);
  PutAttributes(attributes);
  Put(">\r\n");
}

void COutStream::CloseTag(std::string_view name) {
  // The depth is lowered before indenting so that the close tag lines up with its open tag.
  --depth_;
  Indent();
  Put("</");
  bytes_.append(name);
  Put(">\r\n");
}

void COutStream::WriteText(const Tag& tag, const std::wstring& text) { AppendLeaf(NameOf(tag), kNoAttributes, text); }

void COutStream::WriteNarrowText(const Tag& tag, const std::string& text) {
  AppendLeaf(NameOf(tag), kNoAttributes, text);
}

void COutStream::WriteLeaf(std::string_view name, const Attributes& attributes, const std::string& text) {
  AppendLeaf(name, attributes, text);
}

void COutStream::WriteInt(const Tag& tag, std::int32_t value) { WritePlainLeaf(tag, std::to_string(value).c_str()); }

void COutStream::WriteBool(const Tag& tag, bool value) { WritePlainLeaf(tag, value ? "true" : "false"); }

void COutStream::WriteObject(const IPersistObj& object, const Attributes& attributes) {
  object.WriteElement(*this, attributes);
}

void COutStream::WritePlainLeaf(const Tag& tag, const char* text) {
  Indent();
  Put("<");
  bytes_.append(NameOf(tag));
  Put(">");
  bytes_.append(text);
  Put("</");
  bytes_.append(NameOf(tag));
  Put(">\r\n");
}

template <typename Text>
void COutStream::AppendLeaf(std::string_view name, const Attributes& attributes, const Text& text) {
  Indent();
  Put("<");
  bytes_.append(name);
  PutAttributes(attributes);
  // openEnd is where the '>' goes. If the size is still openEnd + 1 afterwards, AppendFileText
  // added nothing, either because the text was empty or because all of it was dropped. In that
  // case the '>' becomes '/', and "<Name>" turns into "<Name/>\r\n".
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
  bytes_.append(name);
  Put(">\r\n");
}

}  // namespace SXP
