/*
 * Gives each tag name a fixed index: its slot in one process-wide hash table with linear probing,
 * filled as Tag objects are constructed. Insert returns the existing slot for a name already
 * present, so equal names share one index. Find looks a name up without adding it.
 */
#include "engine/sxp/tag.h"

#include <cstring>

#include "base/exception.h"

namespace {
constexpr wchar_t kSource[] = L"tag.cpp";
}  // namespace

Tag::Tag(const char* name) : name_(name), length_(std::strlen(name)) { index_ = TagTable::Instance().Insert(name); }

TagTable& TagTable::Instance() {
  // Built on first use, so Tags constructed during static initialization can still insert into it.
  static TagTable table;
  return table;
}

std::uint32_t TagTable::Hash(const char* name, std::size_t length) {
  std::uint32_t hash = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // Bytes of 128 and above count negative, as signed chars.
    hash = hash * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(name[i])));
  }
  return hash;
}

std::int32_t TagTable::Insert(const char* name) {
  const std::size_t length = std::strlen(name);
  // Masking gives the hash modulo the table size only when kSlots is a power of two.
  std::int32_t slot = static_cast<std::int32_t>(Hash(name, length) & (kSlots - 1));
  // A full table would otherwise probe for ever.
  for (std::int32_t probes = 0; probes < kSlots; ++probes) {
    std::string& entry = slots_[slot];
    if (entry.empty()) {
      entry.assign(name, length);
      return slot;
    }
    if (entry.size() == length && entry.compare(0, length, name, length) == 0) return slot;
    slot = (slot + 1) & (kSlots - 1);
  }
  throw Exception(L"The element name table is full", 40, kSource);
}

std::int32_t TagTable::Find(const char* name, std::size_t length) const {
  if (length == 0) return -1;
  std::int32_t slot = static_cast<std::int32_t>(Hash(name, length) & (kSlots - 1));
  for (std::int32_t probes = 0; probes < kSlots; ++probes) {
    const std::string& entry = slots_[slot];
    // Nothing is ever removed, so a free slot ends the probe chain.
    if (entry.empty()) return -1;
    if (entry.size() == length && entry.compare(0, length, name, length) == 0) return slot;
    slot = (slot + 1) & (kSlots - 1);
  }
  return -1;
}
