#pragma once
// Element names. Every element name of the configuration is a static Tag, registered in the
// process-wide TagTable before main runs; elements are matched to tags by index, so reading
// compares integers, never strings.
#include <array>
#include <cstdint>
#include <string>

class Tag {
 public:
  // The name must live as long as the process (a string literal); it is not copied.
  explicit Tag(const char* name);

  const char* GetName() const { return name_; }
  std::size_t GetNameLength() const { return length_; }
  std::int32_t GetIndex() const { return index_; }

 private:
  const char* name_;
  std::size_t length_;
  std::int32_t index_ = -1;
};

class TagTable {
 public:
  static constexpr std::int32_t kSlots = 256;

  // The table, made with its slots empty on the first call and kept to the end of the process.
  static TagTable& Instance();
  // A table of its own; the program registers its names only in Instance.
  TagTable() = default;

  // The slot of the name, stored in the first free slot of its probe sequence when new.
  // Throws Exception when the table is full.
  std::int32_t Insert(const char* name);
  // The slot of the name, or -1 when it is not registered.
  std::int32_t Find(const char* name, std::size_t length) const;
  std::int32_t Find(const std::string& name) const { return Find(name.data(), name.size()); }

  static std::uint32_t Hash(const char* name, std::size_t length);

 private:
  // An empty string marks a free slot.
  std::array<std::string, kSlots> slots_;
};
