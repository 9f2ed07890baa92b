#pragma once
// Names that come from programs (pipe names, port names) turned into file names of the machine
// root, so that no name can climb out of its folder or meet another name's file.
#include <cstdint>
#include <string>

namespace platform {

// The text as one path component: ASCII letters, digits, "-", "_" and "." (not leading) stay;
// every other byte of its UTF-8 form becomes %XX, and empty text becomes "%". So a component
// is never "." or "..", never hidden, never holds "/" or "#", and two texts never share one.
std::string EncodePathComponent(const std::wstring& text);

// A 64-bit hash of the bytes (FNV-1a): the same on every run and in every process.
std::uint64_t HashOfBytes(const std::string& bytes);

// "#" and sixteen hexadecimal digits of a hash of the bytes: a short stand-in for a component
// too long to use, which no encoded component can equal.
std::string HashedPathComponent(const std::string& bytes);

// EncodePathComponent of the text, cut to at most maxBytes and ended by the hash of the whole
// text when it is longer, so that long names stay distinct.
std::string BoundedPathComponent(const std::wstring& text, std::size_t maxBytes);

}  // namespace platform
