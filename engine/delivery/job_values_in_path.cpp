#include "engine/delivery/job_values_in_path.h"

#include <algorithm>
#include <optional>

#include "base/exception.h"
#include "base/path.h"

namespace {
constexpr wchar_t kSource[] = L"job_values_in_path.cpp";

// The variables a part of the path holds, each once, in their order.
class ValueNames {
 public:
  void Add(const std::wstring& variable) {
    if (std::find(names_.begin(), names_.end(), variable) == names_.end()) names_.push_back(variable);
  }
  void Add(const ValueNames& other) {
    for (const std::wstring& name : other.names_) Add(name);
  }
  bool Empty() const { return names_.empty(); }
  void Clear() { names_.clear(); }

  // "the job's value ?DN?", "the job's values ?UN? and ?DN?".
  std::wstring Text() const {
    std::wstring text = names_.size() == 1 ? L"the job's value " : L"the job's values ";
    for (std::size_t i = 0; i < names_.size(); ++i) text += (i == 0 ? L"?" : L" and ?") + names_[i] + L"?";
    return text;
  }

 private:
  std::vector<std::wstring> names_;
};

[[noreturn]] void Refuse(const std::wstring& action, const std::wstring& reason, unsigned line) {
  throw Exception((action + L" action: " + reason).c_str(), line, kSource);
}

}  // namespace

std::vector<ExpandedRun> SanitisePathRuns(const std::vector<ExpandedRun>& runs) {
  std::vector<ExpandedRun> sanitised;
  std::size_t index = 0;
  for (const ExpandedRun& run : runs) {
    ExpandedRun& clean = sanitised.emplace_back(ExpandedRun{std::wstring(), run.variable});
    for (const wchar_t c : run.text) {
      if (const std::optional<wchar_t> kept = SanitisedPathCharacter(c, index++)) clean.text += *kept;
    }
  }
  return sanitised;
}

void RequireJobValuesInTheirPlaces(const std::wstring& action, const std::vector<ExpandedRun>& path, PathNames names) {
  const std::wstring text = JoinedText(path);
  if (text.empty()) return;  // names no file either, which opening it reports
  // A name lies between two separators; a place between two separators of the template's text.
  std::wstring name;
  ValueNames nameValues;
  ValueNames placeValues;
  bool placeHasName = false;
  const auto endName = [&] {
    if ((name == L"." || name == L"..") && !nameValues.Empty()) {
      Refuse(action,
             L"the name \"" + name + L"\" in the path " + text + L" comes from " + nameValues.Text() +
                 L"; only the path's own text may name \".\" or \"..\"",
             63);
    }
    placeHasName = placeHasName || !name.empty();
    placeValues.Add(nameValues);
    name.clear();
    nameValues.Clear();
  };
  const auto endPlace = [&] {
    if (!placeHasName && !placeValues.Empty()) {
      Refuse(action, L"the path " + text + L" has an empty name in the place of " + placeValues.Text(), 75);
    }
    placeHasName = false;
    placeValues.Clear();
  };
  for (const ExpandedRun& run : path) {
    if (run.IsJobValue()) nameValues.Add(run.variable);
    for (const wchar_t c : run.text) {
      if (c != L'\\') {
        name += c;
        continue;
      }
      endName();
      // A value's separator ends a name inside the value's place, and the value bounds the next.
      if (run.IsJobValue()) {
        nameValues.Add(run.variable);
      } else {
        endPlace();
      }
    }
  }
  if (name.empty() && names == PathNames::File)
    Refuse(action, L"the path " + text + L" ends in a separator and names no file", 96);
  endName();
  endPlace();
}
