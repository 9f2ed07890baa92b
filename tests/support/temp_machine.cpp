/*
 * Makes a unique temporary folder and points VELLORAN_MACHINE at it, then puts back the earlier
 * value, or removes the variable, when done.
 */
#include "support/temp_machine.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempMachine::TempMachine() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velloran-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary machine folder");
  root_ = pattern;
  if (const char* previous = std::getenv("VELLORAN_MACHINE")) {
    previous_ = previous;
    hadPrevious_ = true;
  }
  setenv("VELLORAN_MACHINE", root_.c_str(), 1);
}

TempMachine::~TempMachine() {
  if (hadPrevious_) {
    setenv("VELLORAN_MACHINE", previous_.c_str(), 1);
  } else {
    // The variable is unset rather than set empty, so code sees it as absent again.
    unsetenv("VELLORAN_MACHINE");
  }
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}
