#pragma once
// The bytes of a whole file, for tests that check what code under test wrote.
#include <string>

// The file's bytes; whenMissing when it is missing or cannot be read, so that a test can tell
// a missing file from an empty one where that matters.
std::string ReadWholeFile(const std::string& path, const std::string& whenMissing = "");
