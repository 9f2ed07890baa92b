#pragma once
// Tables of programs and what they show, or the error that ends them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/engine/vbscript/script_runner.h"

namespace vbscript_test {

struct OutputCase {
  const char* name;
  const wchar_t* source;
  const wchar_t* output;
};

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

inline void ExpectOutputs(std::initializer_list<OutputCase> cases) {
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run(c.source);
    if (outcome.failure) {
      ADD_FAILURE() << "error " << outcome.failure->number << " at line " << outcome.failure->line << ": "
                    << Narrow(outcome.failure->description);
      continue;
    }
    EXPECT_EQ(outcome.output, c.output);
  }
}

struct ErrorCase {
  const char* name;
  const wchar_t* source;
  std::int32_t number;
  std::int32_t line;
  // 0: not checked.
  std::int32_t column = 0;
};

// Whether each program fails to compile (compileErrors) or fails at run time, with the number
// and position given.
inline void ExpectErrors(std::initializer_list<ErrorCase> cases, bool compileErrors) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run(c.source);
    if (!outcome.failure) {
      ADD_FAILURE() << "no error; output " << Narrow(outcome.output);
      continue;
    }
    EXPECT_EQ(outcome.compiled, !compileErrors) << Narrow(outcome.failure->description);
    EXPECT_EQ(outcome.failure->number, c.number) << Narrow(outcome.failure->description);
    EXPECT_EQ(outcome.failure->line, c.line);
    if (c.column != 0) {
      EXPECT_EQ(outcome.failure->column, c.column);
    }
  }
}

}  // namespace vbscript_test
