#pragma once
// Program files for tests of version records.
#include <string>

// Writes a minimal 64-bit ELF file whose version section holds the given file version.
void WriteVersionedFile(const std::string& path, unsigned major, unsigned minor, unsigned patch, unsigned build);
