#pragma once
// The objects that scripts reach: the host's named items and the interpreter's own Err. Members
// are found by their lower-case names once and then invoked by number.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/vbscript/variant.h"

namespace vbscript {

enum class InvokeKind { Get, Put, Call };

using MemberId = std::int32_t;
// The member a value is taken from when an object stands where a value is needed.
inline constexpr MemberId kDefaultMember = 0;
inline constexpr MemberId kNoMember = -1;

class Object : public RefCounted {
 public:
  virtual ~Object() = default;

  // What TypeName gives for the object.
  virtual std::wstring TypeName() const = 0;
  // The member of that lower-case name, or kNoMember.
  virtual MemberId FindMember(std::wstring_view lowerName) const = 0;
  // Gets, puts (the value is the last argument) or calls the member; raises the language's
  // errors, "Object doesn't support this property or method" for what the member cannot do.
  virtual Variant Invoke(MemberId member, InvokeKind kind, std::span<Variant> arguments) = 0;
};

}  // namespace vbscript
