/*
 * Runs one tiny script end to end and checks its shown output.
 */
#include <gtest/gtest.h>

#include "tests/engine/vbscript/script_runner.h"

TEST(VbscriptSmoke, Runs) {
  const auto outcome = vbscript_test::Run(L"Dim x\nx = 1 + 2\nMsgBox x & \"!\"\n");
  // The streamed description is only evaluated when the assertion fails, which is when failure is
  // set.
  ASSERT_FALSE(outcome.failure) << outcome.failure->description;
  EXPECT_EQ(outcome.output, L"3!");
}
