#pragma once
// A template's expansion told apart by origin: the runs of the template's own text, and the
// value each variable filled in, so that a caller can tell what the job chose from what the
// administrator wrote.
#include <string>
#include <vector>

struct ExpandedRun {
  std::wstring text;
  // The variable as the template names it ("DN", "UserName"); empty for the template's own text.
  std::wstring variable;

  bool IsJobValue() const { return !variable.empty(); }
};

// The runs joined: the expanded text.
inline std::wstring JoinedText(const std::vector<ExpandedRun>& runs) {
  std::wstring text;
  for (const ExpandedRun& run : runs) text += run.text;
  return text;
}
