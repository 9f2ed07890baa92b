#pragma once
// A machine of the test's own in a temporary folder: VELLORAN_MACHINE points at it for the
// test's lifetime, so tests run in parallel without shared state.
#include <string>

class TempMachine {
 public:
  TempMachine();
  ~TempMachine();
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
  std::string previous_;
  bool hadPrevious_ = false;
};
