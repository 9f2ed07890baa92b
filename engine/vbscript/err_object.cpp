/*
 * Implements the Err object's members: reading and writing the five fields of the last error,
 * Clear, and Raise, which builds a ScriptError from its arguments and the fields held and then
 * throws it. Set copies a caught ScriptError into the fields, and Clear resets them. FindMember
 * maps a lowercased name to a member id. Invoke dispatches on that id and on whether the call is a
 * Put, so a name is looked up before it is invoked.
 */
#include "engine/vbscript/err_object.h"

#include "engine/vbscript/coercion.h"

namespace vbscript {

namespace {

// Number takes the default member's id, so an Err used with no member named reaches Number; the
// other members follow it in order.
enum Member : MemberId { kNumber = kDefaultMember, kDescription, kSource, kHelpFile, kHelpContext, kClear, kRaise };

// The names are stored in lowercase because FindMember compares them with a name that is already
// lowered.
constexpr struct {
  const wchar_t* name;
  Member member;
} kMembers[] = {
    {L"number", kNumber},     {L"description", kDescription}, {L"source", kSource},
    {L"helpfile", kHelpFile}, {L"helpcontext", kHelpContext}, {L"clear", kClear},
    {L"raise", kRaise},
};

// An argument counts as given only if it exists and is neither Empty nor Missing, so Err.Raise 1,
// Empty takes the source that Err holds.
bool Given(std::span<Variant> arguments, std::size_t index) {
  return index < arguments.size() && !arguments[index].IsEmptyOrMissing();
}

// The text given, or what Err holds until it is cleared, or the fallback.
std::wstring TextOr(std::span<Variant> arguments, std::size_t index, const std::wstring& held,
                    const std::wstring& fallback) {
  if (Given(arguments, index)) return ToString(arguments[index]);
  // An empty held text counts as nothing held, so the fallback is used.
  return held.empty() ? fallback : held;
}

// The number an error raised with this number has: the language's own numbers and those of
// other components stand; an HRESULT of the language's runtime (0x800A....) or of a common
// failure is its runtime number; any other positive number beyond 16 bits is refused.
std::int32_t RaisedNumber(std::int32_t number) {
  constexpr struct {
    std::uint32_t hresult;
    std::int32_t number;
  } kCommon[] = {
      {0x8007000Eu, err::kOutOfMemory},          // E_OUTOFMEMORY
      {0x80070057u, err::kInvalidCall},          // E_INVALIDARG
      {0x80020005u, err::kTypeMismatch},         // DISP_E_TYPEMISMATCH
      {0x8002000Au, err::kOverflow},             // DISP_E_OVERFLOW
      {0x8002000Bu, err::kSubscriptOutOfRange},  // DISP_E_BADINDEX
      {0x80020012u, err::kDivisionByZero},       // DISP_E_DIVBYZERO
  };
  // The number is compared as unsigned bits so that the high HRESULT bits match the table; for
  // example, 0x800A000D keeps its low 16 bits and becomes 13.
  const auto bits = static_cast<std::uint32_t>(number);
  if ((bits & 0xFFFF0000u) == 0x800A0000u) return static_cast<std::int32_t>(bits & 0xFFFFu);
  for (const auto& common : kCommon) {
    if (common.hresult == bits) return common.number;
  }
  // A negative number that matches no entry passes through unchanged, while a positive one above
  // 65535 raises error 5 instead.
  if (number > 0xFFFF) Raise(err::kInvalidCall);
  return number;
}

}  // namespace

// Copies every field of the caught error over what was held, including its help file and help
// context.
void ErrObject::Set(const ScriptError& error) {
  number_ = error.Number();
  description_ = error.Description();
  source_ = error.Source();
  helpFile_ = error.HelpFile();
  helpContext_ = error.HelpContext();
}

// Replaces all five fields with a fresh object's zero and empty values.
void ErrObject::Clear() { *this = ErrObject(); }

MemberId ErrObject::FindMember(std::wstring_view lowerName) const {
  for (const auto& entry : kMembers) {
    if (lowerName == entry.name) return entry.member;
  }
  // An unknown name gives kNoMember; Clear and Raise are found here in the same way as the
  // properties.
  return kNoMember;
}

Variant ErrObject::Invoke(MemberId member, InvokeKind kind, std::span<Variant> arguments) {
  // A Put needs exactly one argument, the value. Only the five properties can be written, so Clear
  // or Raise on the left of an assignment raises 438.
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
  // Raise throws whether it is read or called. Its arguments are the number, then source,
  // description, help file and help context.
  if (member == kRaise) {
    if (arguments.empty() || arguments.size() > 5) Raise(err::kWrongArgumentCount);
    const std::int32_t number = RaisedNumber(ToLong(arguments[0]));
    // Zero, whether given or produced by the mapping, is refused with error 5.
    if (number == 0) Raise(err::kInvalidCall);
    // What is not given is what Err holds until it is cleared.
    ScriptError error(number, TextOr(arguments, 2, description_, ErrorText(number)),
                      TextOr(arguments, 1, source_, kRuntimeErrorSource));
    // The help file falls back to empty text when it is neither given nor held.
    error.SetHelp(TextOr(arguments, 3, helpFile_, std::wstring()),
                  Given(arguments, 4) ? ToLong(arguments[4]) : helpContext_);
    throw error;
  }
  // Reading a property or calling Clear takes no arguments, so Err.Number(1) raises 450.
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
