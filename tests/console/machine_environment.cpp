// Every test runs on a temporary machine. Tests that make none of their own share this one, so
// that no test reads or writes the state of the machine it runs on, nor files of the current
// folder (the log's default path is relative).
#include <gtest/gtest.h>

#include <memory>

#include "console_machine.h"

namespace {

class MachineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { machine_ = std::make_unique<ConsoleMachine>(); }
  void TearDown() override { machine_.reset(); }

 private:
  std::unique_ptr<ConsoleMachine> machine_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);

}  // namespace
