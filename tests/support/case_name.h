#pragma once
// Readable names for the cases of parameterised tests, so that a failing case is named in the
// test listing by what it is about rather than by its index or its bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

// The case's number and its words run together as a test name: "the printer's driver is
// unknown" as case 3 becomes "03_ThePrintersDriverIsUnknown". Anything but letters and digits
// only separates words; the number keeps cases with alike words apart.
std::string CaseName(std::size_t index, std::string_view words);

// The generator INSTANTIATE_TEST_SUITE_P takes, naming each case by the words that the given
// function finds in it.
template <typename Words>
auto NameCasesBy(Words words) {
  return [words](const auto& info) { return CaseName(info.index, words(info.param)); };
}

}  // namespace test_support
