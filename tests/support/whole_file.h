#pragma once
// The bytes of a whole file, for tests that check what code under test wrote.
#include <string>

// Empty when the file is missing or cannot be read.
std::string ReadWholeFile(const std::string& path);
