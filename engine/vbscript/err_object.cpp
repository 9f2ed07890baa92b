#include "engine/vbscript/err_object.h"

#include "engine/vbscript/coercion.h"

namespace vbscript {

namespace {

enum Member : MemberId { kNumber = kDefaultMember, kDescription, kSource, kHelpFile, kHelpContext, kClear, kRaise };

constexpr struct {
  const wchar_t* name;
  Member member;
} kMembers[] = {
    {L"number", kNumber},     {L"description", kDescription}, {L"source", kSource},
    {L"helpfile", kHelpFile}, {L"helpcontext", kHelpContext}, {L"clear", kClear},
    {L"raise", kRaise},
};

std::wstring OptionalText(std::span<Variant> arguments, std::size_t index) {
  if (index >= arguments.size() || arguments[index].IsEmptyOrMissing()) return std::wstring();
  return ToString(arguments[index]);
}

}  // namespace

void ErrObject::Set(const ScriptError& error) {
  number_ = error.Number();
  description_ = error.Description();
  source_ = error.Source();
  helpFile_.clear();
  helpContext_ = 0;
}

void ErrObject::Clear() { *this = ErrObject(); }

MemberId ErrObject::FindMember(std::wstring_view lowerName) const {
  for (const auto& entry : kMembers) {
    if (lowerName == entry.name) return entry.member;
  }
  return kNoMember;
}

Variant ErrObject::Invoke(MemberId member, InvokeKind kind, std::span<Variant> arguments) {
  if (kind == InvokeKind::Put) {
    if (arguments.size() != 1) Raise(err::kWrongArgumentCount);
    const Variant& value = arguments[0];
    switch (member) {
      case kNumber:
        number_ = ToLong(value);
        return Variant();
      case kDescription:
        description_ = ToString(value);
        return Variant();
      case kSource:
        source_ = ToString(value);
        return Variant();
      case kHelpFile:
        helpFile_ = ToString(value);
        return Variant();
      case kHelpContext:
        helpContext_ = ToLong(value);
        return Variant();
      default:
        Raise(err::kNoSuchMember);
    }
  }
  if (member == kRaise) {
    if (arguments.empty() || arguments.size() > 5) Raise(err::kWrongArgumentCount);
    const std::int32_t number = ToLong(arguments[0]);
    if (number == 0) Raise(err::kInvalidCall);
    std::wstring source = OptionalText(arguments, 1);
    std::wstring description = OptionalText(arguments, 2);
    throw ScriptError(number, description.empty() ? ErrorText(number) : description,
                      source.empty() ? kRuntimeErrorSource : source);
  }
  if (!arguments.empty()) Raise(err::kWrongArgumentCount);
  switch (member) {
    case kNumber:
      return Variant::Long(number_);
    case kDescription:
      return Variant::String(description_);
    case kSource:
      return Variant::String(source_);
    case kHelpFile:
      return Variant::String(helpFile_);
    case kHelpContext:
      return Variant::Long(helpContext_);
    case kClear:
      Clear();
      return Variant();
    default:
      Raise(err::kNoSuchMember);
  }
}

}  // namespace vbscript
