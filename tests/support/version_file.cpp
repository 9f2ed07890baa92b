/*
 * Writes a minimal 64-bit little-endian ELF file that holds a version record. It writes the
 * header, the record, a string table of section names padded to 8 bytes, and then three section
 * headers: the null one, the record's and the string table's.
 */
#include "support/version_file.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/shell/version_record.h"

void WriteVersionedFile(const std::string& path, unsigned major, unsigned minor, unsigned patch, unsigned build) {
  platform::VersionRecord record{};
  std::memcpy(record.marker, platform::kVersionRecordMarker, sizeof record.marker);
  record.info.dwSignature = platform::VS_FFI_SIGNATURE;
  record.info.dwStrucVersion = platform::VS_FFI_STRUCVERSION;
  record.info.dwFileVersionMS = major << 16 | minor;
  record.info.dwFileVersionLS = patch << 16 | build;

  const std::string names =
      std::string("\0", 1) + ".shstrtab" + std::string("\0", 1) + platform::kVersionSectionName + std::string("\0", 1);
  const std::uint64_t recordOffset = sizeof(Elf64_Ehdr);
  const std::uint64_t namesOffset = recordOffset + sizeof record;
  // Rounds up to a multiple of 8 for the section headers, so 90 becomes 96.
  const std::uint64_t sectionsOffset = (namesOffset + names.size() + 7) / 8 * 8;

  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_machine = EM_X86_64;
  header.e_version = EV_CURRENT;
  header.e_ehsize = sizeof header;
  header.e_shoff = sectionsOffset;
  header.e_shentsize = sizeof(Elf64_Shdr);
  // Section 0 stays all zero as ELF's null section, and section 2 holds the names of the others.
  header.e_shnum = 3;
  header.e_shstrndx = 2;

  Elf64_Shdr sections[3] = {};
  sections[1].sh_name = 11;  // after "\0.shstrtab\0"
  sections[1].sh_type = SHT_PROGBITS;
  sections[1].sh_offset = recordOffset;
  sections[1].sh_size = sizeof record;
  sections[2].sh_name = 1;
  sections[2].sh_type = SHT_STRTAB;
  sections[2].sh_offset = namesOffset;
  sections[2].sh_size = names.size();

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(&header), sizeof header);
  file.write(reinterpret_cast<const char*>(&record), sizeof record);
  file.write(names.data(), static_cast<std::streamsize>(names.size()));
  // Writes between 0 and 7 zero bytes, the padding up to sectionsOffset.
  file.write("\0\0\0\0\0\0\0\0", static_cast<std::streamsize>(sectionsOffset - namesOffset - names.size()));
  file.write(reinterpret_cast<const char*>(sections), sizeof sections);
  // The stream's failure state sticks, so this one check covers the open and every write.
  if (!file) throw std::runtime_error("cannot write " + path);
}
