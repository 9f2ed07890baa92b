#pragma once
// The Err object: the last run-time error that On Error Resume Next let pass, and Raise and
// Clear. Its value, where an object stands for one, is the error number.
#include "engine/vbscript/errors.h"
#include "engine/vbscript/object.h"

namespace vbscript {

class ErrObject final : public Object {
 public:
  void Set(const ScriptError& error);
  void Clear();
  std::int32_t Number() const { return number_; }
  const std::wstring& Description() const { return description_; }
  const std::wstring& Source() const { return source_; }

  std::wstring TypeName() const override { return L"ErrObject"; }
  MemberId FindMember(std::wstring_view lowerName) const override;
  Variant Invoke(MemberId member, InvokeKind kind, std::span<Variant> arguments) override;

 private:
  std::int32_t number_ = 0;
  std::wstring description_;
  std::wstring source_;
  std::wstring helpFile_;
  std::int32_t helpContext_ = 0;
};

}  // namespace vbscript
