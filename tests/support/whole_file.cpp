/*
 * Reads a file's bytes into a string unchanged, or gives the caller's fallback when the file
 * cannot be opened.
 */
#include "support/whole_file.h"

#include <fstream>
#include <iterator>

std::string ReadWholeFile(const std::string& path, const std::string& whenMissing) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return whenMissing;
  return std::string(std::istreambuf_iterator<char>(file), {});
}
