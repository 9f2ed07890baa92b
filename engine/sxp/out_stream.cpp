#include "engine/sxp/out_stream.h"

#include "engine/sxp/escape.h"
#include "engine/sxp/tag.h"

namespace SXP {

namespace {
constexpr char kLineEnd[] = "\r\n";
}  // namespace

void COutStream::AppendName(const Tag& tag) { bytes_.append(tag.GetName(), tag.GetNameLength()); }

void COutStream::WriteDeclaration() {
  bytes_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  bytes_ += kLineEnd;
}

void COutStream::Indent() { bytes_.append(static_cast<std::size_t>(depth_ > 0 ? depth_ : 0), '\t'); }

void COutStream::OpenTag(const Tag& tag, const Attributes& attributes) {
  Indent();
  ++depth_;
  bytes_ += '<';
  AppendName(tag);
  for (const auto& [name, value] : attributes) {
    bytes_ += ' ';
    bytes_ += name;
    bytes_ += "=\"";
    AppendFileText(bytes_, value);
    bytes_ += '"';
  }
  bytes_ += '>';
  bytes_ += kLineEnd;
}

void COutStream::CloseTag(const Tag& tag) {
  --depth_;
  Indent();
  bytes_ += "</";
  AppendName(tag);
  bytes_ += '>';
  bytes_ += kLineEnd;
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
  bytes_ += '<';
  AppendName(tag);
  bytes_ += '>';
  bytes_ += text;
  bytes_ += "</";
  AppendName(tag);
  bytes_ += '>';
  bytes_ += kLineEnd;
}

template <typename Text>
void COutStream::WriteLeaf(const Tag& tag, const Text& text) {
  Indent();
  bytes_ += '<';
  AppendName(tag);
  const std::size_t openEnd = bytes_.size();
  bytes_ += '>';
  AppendFileText(bytes_, text);
  if (bytes_.size() == openEnd + 1) {
    // Nothing of the text could be written: an empty leaf.
    bytes_.back() = '/';
    bytes_ += '>';
  } else {
    bytes_ += "</";
    AppendName(tag);
    bytes_ += '>';
  }
  bytes_ += kLineEnd;
}

}  // namespace SXP
