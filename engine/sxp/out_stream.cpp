#include "engine/sxp/out_stream.h"

#include "engine/sxp/escape.h"
#include "engine/sxp/tag.h"

namespace SXP {

namespace {
constexpr char kLineEnd[] = "\r\n";
}  // namespace

void COutStream::WriteDeclaration() {
  bytes_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  bytes_ += kLineEnd;
}

void COutStream::Indent() { bytes_.append(static_cast<std::size_t>(depth_ > 0 ? depth_ : 0), '\t'); }

void COutStream::OpenTag(const Tag& tag, const Attributes& attributes) {
  Indent();
  ++depth_;
  bytes_ += '<';
  bytes_ += tag.GetName();
  for (const auto& [name, value] : attributes) {
    bytes_ += ' ';
    bytes_ += name;
    bytes_ += "=\"";
    AppendText(EscapeXml(value));
    bytes_ += '"';
  }
  bytes_ += '>';
  bytes_ += kLineEnd;
}

void COutStream::CloseTag(const Tag& tag) {
  --depth_;
  Indent();
  bytes_ += "</";
  bytes_ += tag.GetName();
  bytes_ += '>';
  bytes_ += kLineEnd;
}

void COutStream::WriteText(const Tag& tag, const std::wstring& text) { WriteLeaf(tag, EscapeXml(text)); }

void COutStream::WriteNarrowText(const Tag& tag, const std::string& text) { WriteLeaf(tag, EscapeXml(text)); }

void COutStream::WriteInt(const Tag& tag, std::int32_t value) { WriteLeaf(tag, std::to_string(value)); }

void COutStream::WriteBool(const Tag& tag, bool value) { WriteLeaf(tag, value ? "true" : "false"); }

void COutStream::WriteObject(const IPersistObj& object, const Attributes& attributes) {
  object.WriteElement(*this, attributes);
}

void COutStream::WriteLeaf(const Tag& tag, const std::string& escaped) {
  Indent();
  bytes_ += '<';
  bytes_ += tag.GetName();
  if (escaped.empty()) {
    bytes_ += "/>";
  } else {
    bytes_ += '>';
    AppendText(escaped);
    bytes_ += "</";
    bytes_ += tag.GetName();
    bytes_ += '>';
  }
  bytes_ += kLineEnd;
}

void COutStream::AppendText(const std::string& text) {
  for (char c : text) {
    if (c == '\n') bytes_ += '\r';
    bytes_ += c;
  }
}

}  // namespace SXP
