#include "engine/templates/expand_template.h"

std::wstring ExpandTemplate(const std::wstring& text, const IJob* job) {
  if (job == nullptr) throw ComError{platform::E_POINTER};
  return text;
}
