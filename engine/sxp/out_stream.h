#pragma once
// The writer of documents. It builds the file's bytes in memory, as a text-mode file of the
// system holds them (every line break CR LF), so the caller can put the whole document on disk
// at once and never leaves half of one behind.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/sxp/persist.h"

class Tag;

namespace SXP {

class COutStream {
 public:
  // Writes into a buffer of its own.
  COutStream() : bytes_(own_) {}
  // Writes after what the buffer holds. A caller that writes documents often keeps one buffer,
  // whose memory then serves every document.
  explicit COutStream(std::string& buffer) : bytes_(buffer) {}
  COutStream(const COutStream&) = delete;
  COutStream& operator=(const COutStream&) = delete;

  // The XML declaration line that opens every document.
  void WriteDeclaration();

  void Indent();
  // Opens the element and writes its children one level deeper.
  void OpenTag(const Tag& tag, const Attributes& attributes);
  void CloseTag(const Tag& tag);
  // The same for an element whose name is no registered tag (a kept element).
  void OpenTag(std::string_view name, const Attributes& attributes);
  void CloseTag(std::string_view name);
  // A leaf of a kept element: its own attributes and its UTF-8 text.
  void WriteLeaf(std::string_view name, const Attributes& attributes, const std::string& text);
  // Text leaf: UTF-8, escaped; an empty text writes an empty-element tag.
  void WriteText(const Tag& tag, const std::wstring& text);
  void WriteNarrowText(const Tag& tag, const std::string& text);
  void WriteInt(const Tag& tag, std::int32_t value);
  void WriteBool(const Tag& tag, bool value);
  void WriteObject(const IPersistObj& object, const Attributes& attributes);

  const std::string& Bytes() const { return bytes_; }
  std::int32_t Depth() const { return depth_; }

 private:
  // A leaf whose text the writer appends; an empty text makes an empty-element tag.
  template <typename Text>
  void AppendLeaf(std::string_view name, const Attributes& attributes, const Text& text);
  template <std::size_t N>
  void Put(const char (&text)[N]);
  void PutAttributes(const Attributes& attributes);
  // A leaf whose text needs no escaping and is never empty (numbers, true and false).
  void WritePlainLeaf(const Tag& tag, const char* text);

  std::string own_;
  std::string& bytes_;
  std::int32_t depth_ = 0;
};

}  // namespace SXP
