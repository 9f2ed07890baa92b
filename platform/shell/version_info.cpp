/*
 * Reads a program's version record back from its own 64-bit ELF file. The mapped path is opened,
 * then the header, the section table and the section name table are read with pread, and the
 * section named kVersionSectionName is checked for the marker and the fixed-info signature.
 * GetFileVersionInfoSizeW and GetFileVersionInfoW each read the file anew. The block is the raw
 * bytes of a VersionRecord, which VerQueryValueW copies back and checks before it gives the fixed
 * info.
 */
#include "platform/shell/version_info.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/files/path_errors.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/shell/version_record.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

template <typename T>
bool ReadAt(int fd, std::uint64_t offset, T* out, std::size_t count = 1) {
  const std::size_t size = sizeof(T) * count;
  // A positional read of count objects; a short read or an error gives false, and the descriptor's
  // offset is not moved.
  return pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// The record from the file's version section (64-bit ELF); false when it has none.
bool ReadRecordFromElf(int file, VersionRecord& record) {
  Elf64_Ehdr header{};
  // Rejects a file that is not ELF or is 32-bit, that has an unexpected section header size, or
  // whose name table index is out of range; zero sections fail here, because any index is at least
  // 0.
  if (!ReadAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shstrndx >= header.e_shnum)
    return false;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(file, header.e_shoff, sections.data(), sections.size())) return false;
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  std::string nameTable(names.sh_size, '\0');
  if (!ReadAt(file, names.sh_offset, nameTable.data(), nameTable.size())) return false;
  for (const auto& section : sections) {
    // Names that point past the table are skipped.
    if (section.sh_name >= nameTable.size() ||
        std::strcmp(nameTable.c_str() + section.sh_name, kVersionSectionName) != 0)
      continue;
    // The first section with the name decides: one that is too small, unreadable or has the wrong
    // marker or signature gives false without a further search.
    return section.sh_size >= sizeof record && ReadAt(file, section.sh_offset, &record) &&
           std::memcmp(record.marker, kVersionRecordMarker, sizeof record.marker) == 0 &&
           record.info.dwSignature == VS_FFI_SIGNATURE;
  }
  return false;
}

bool ReadRecord(const std::wstring& path, VersionRecord& record) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return false;
  const UniqueFd file(open(posixPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return FailForPath(posixPath), false;
  // An open failure keeps the path's error; any record that cannot be found gives
  // ERROR_RESOURCE_TYPE_NOT_FOUND.
  return ReadRecordFromElf(file.Get(), record) || Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, false);
}

}  // namespace

DWORD GetFileVersionInfoSizeW(const std::wstring& path, DWORD* handle) {
  if (handle != nullptr) *handle = 0;
  VersionRecord record{};
  // When a record is found, the size is always that of one VersionRecord.
  return ReadRecord(path, record) ? static_cast<DWORD>(sizeof record) : 0u;
}

BOOL GetFileVersionInfoW(const std::wstring& path, DWORD, std::vector<unsigned char>& block) {
  VersionRecord record{};
  if (!ReadRecord(path, record)) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  block.assign(bytes, bytes + sizeof record);
  return 1;
}

BOOL VerQueryValueW(const std::vector<unsigned char>& block, const std::wstring& subBlock, VS_FIXEDFILEINFO& info) {
  // Only the root, written "\" or "/", is answered.
  if (subBlock != L"\\" && subBlock != L"/") return Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, 0);
  VersionRecord record{};
  if (block.size() < sizeof record) return Fail(ERROR_INVALID_PARAMETER, 0);
  // Copying into a local record avoids reading a struct from unaligned vector bytes; bytes past
  // the record are ignored.
  std::memcpy(&record, block.data(), sizeof record);
  if (std::memcmp(record.marker, kVersionRecordMarker, sizeof record.marker) != 0)
    return Fail(ERROR_INVALID_PARAMETER, 0);
  info = record.info;
  return 1;
}

}  // namespace platform
