#pragma once
// The values of the language. Strings, arrays and objects are shared between variables by
// reference count (the interpreter runs on one thread, so counts are plain integers); arrays
// are copied when a shared one is written, so they keep the language's value semantics.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vbscript {

// The numbers are the language's own (VarType); Array is or-ed with the element type.
enum class VarType : std::uint16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Variant = 12,
  Byte = 17,
  Array = 0x2000,
};

class RefCounted {
 public:
  void AddRef() const { ++refs_; }
  // True when the last reference went.
  bool Release() const { return --refs_ == 0; }
  bool IsShared() const { return refs_ > 1; }

 protected:
  RefCounted() = default;
  RefCounted(const RefCounted&) {}
  RefCounted& operator=(const RefCounted&) { return *this; }
  ~RefCounted() = default;

 private:
  mutable std::int32_t refs_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* pointer) : p_(pointer) {
    if (p_) p_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.p_) {}
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~Ref() { Reset(); }
  Ref& operator=(Ref other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  void Reset() {
    if (p_ && p_->Release()) delete p_;
    p_ = nullptr;
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

class Object;
class ArrayRep;

class StringRep final : public RefCounted {
 public:
  explicit StringRep(std::wstring value);
  ~StringRep();
  const std::wstring& Text() const { return text_; }
  // Only for the sole owner: grows the text in place.
  void Append(std::wstring_view more);

 private:
  std::wstring text_;
  std::size_t charged_ = 0;
};

class Variant {
 public:
  Variant() noexcept { u_.i64 = 0; }
  Variant(const Variant& other) : type_(other.type_), u_(other.u_) { AddRefHeld(); }
  Variant(Variant&& other) noexcept : type_(other.type_), u_(other.u_) { other.type_ = VarType::Empty; }
  ~Variant() { ReleaseHeld(); }
  Variant& operator=(const Variant& other) {
    if (this != &other) {
      Variant copy(other);
      Swap(copy);
    }
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    Variant moved(std::move(other));
    Swap(moved);
    return *this;
  }
  void Swap(Variant& other) noexcept {
    std::swap(type_, other.type_);
    std::swap(u_, other.u_);
  }

  static Variant Null() { return Variant(VarType::Null); }
  static Variant Boolean(bool value) {
    Variant v(VarType::Boolean);
    v.u_.b = value;
    return v;
  }
  static Variant Byte(std::uint8_t value) {
    Variant v(VarType::Byte);
    v.u_.byte = value;
    return v;
  }
  static Variant Integer(std::int16_t value) {
    Variant v(VarType::Integer);
    v.u_.i16 = value;
    return v;
  }
  static Variant Long(std::int32_t value) {
    Variant v(VarType::Long);
    v.u_.i32 = value;
    return v;
  }
  static Variant Single(float value) {
    Variant v(VarType::Single);
    v.u_.f = value;
    return v;
  }
  static Variant Double(double value) {
    Variant v(VarType::Double);
    v.u_.d = value;
    return v;
  }
  // Currency is a count of ten-thousandths.
  static Variant Currency(std::int64_t scaled) {
    Variant v(VarType::Currency);
    v.u_.i64 = scaled;
    return v;
  }
  // A date is a count of days since 30 December 1899, the time of day as the fraction.
  static Variant Date(double value) {
    Variant v(VarType::Date);
    v.u_.d = value;
    return v;
  }
  // Raises "Out of string space" for a text beyond the interpreter's bounds.
  static Variant String(std::wstring text);
  static Variant String(std::wstring_view text) { return String(std::wstring(text)); }
  static Variant String(const wchar_t* text) { return String(std::wstring(text)); }
  static Variant String(StringRep* shared);
  // A null object is Nothing.
  static Variant Object(Object* object);
  static Variant Array(ArrayRep* array);
  // An argument left out of a call.
  static Variant Missing() { return Variant(VarType::Error); }

  VarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsNull() const { return type_ == VarType::Null; }
  bool IsString() const { return type_ == VarType::String; }
  bool IsObject() const { return type_ == VarType::Object; }
  bool IsArray() const { return type_ == VarType::Array; }
  bool IsMissing() const { return type_ == VarType::Error; }
  bool IsEmptyOrMissing() const { return IsEmpty() || IsMissing(); }

  bool AsBoolean() const { return u_.b; }
  std::uint8_t AsByte() const { return u_.byte; }
  std::int16_t AsInteger() const { return u_.i16; }
  std::int32_t AsLong() const { return u_.i32; }
  float AsSingle() const { return u_.f; }
  double AsDouble() const { return u_.d; }
  std::int64_t AsCurrency() const { return u_.i64; }
  double AsDate() const { return u_.d; }
  const std::wstring& AsString() const { return u_.s->Text(); }
  StringRep* AsStringRep() const { return u_.s; }
  class Object* AsObject() const {
    return u_.o;
  }
  ArrayRep* AsArray() const { return u_.a; }

  // The array to change: a shared one is copied first, so other holders keep their values.
  ArrayRep& MutableArray();
  // Appends to a string held by this variant alone without copying it; otherwise makes a
  // new string.
  void AppendString(std::wstring_view more);

 private:
  explicit Variant(VarType type) noexcept : type_(type) { u_.i64 = 0; }
  bool HoldsRef() const { return type_ == VarType::String || type_ == VarType::Object || type_ == VarType::Array; }
  void AddRefHeld() const;
  void ReleaseHeld();

  VarType type_ = VarType::Empty;
  union Payload {
    bool b;
    std::uint8_t byte;
    std::int16_t i16;
    std::int32_t i32;
    std::int64_t i64;
    float f;
    double d;
    StringRep* s;
    class Object* o;
    ArrayRep* a;
  } u_;
};

// An array of the language: lower bounds are always 0, the first subscript varies fastest in
// memory (so For Each runs in that order).
class ArrayRep final : public RefCounted {
 public:
  // Raises "Out of memory" beyond the interpreter's bounds; an upper bound of -1 makes an
  // empty dimension.
  explicit ArrayRep(std::vector<std::int32_t> upperBounds);
  ArrayRep(const ArrayRep& other);
  ~ArrayRep();

  std::size_t Dimensions() const { return upper_.size(); }
  std::int32_t UpperBound(std::size_t dimension) const { return upper_[dimension]; }
  const std::vector<std::int32_t>& UpperBounds() const { return upper_; }
  std::vector<Variant>& Items() { return items_; }
  const std::vector<Variant>& Items() const { return items_; }
  // The place of the element; raises "Subscript out of range".
  std::size_t IndexOf(const std::int32_t* subscripts, std::size_t count) const;
  // New bounds; with preserve the elements that stay in bounds keep their values, and only the
  // last dimension may change.
  void Resize(std::vector<std::int32_t> upperBounds, bool preserve);

  // Declared with its bounds (Dim a(3)): it can never be resized.
  bool fixed = false;

 private:
  static std::size_t CountItems(const std::vector<std::int32_t>& upper);
  // Puts count elements in a block with room for capacity of them (the first ones kept with
  // preserve, the rest empty).
  void MoveToBlockOf(std::size_t count, std::size_t capacity, bool preserve);

  std::vector<std::int32_t> upper_;
  std::vector<Variant> items_;
  std::size_t charged_ = 0;
};

// The longest string the interpreter makes, in characters.
inline constexpr std::size_t kMaxStringLength = std::size_t{1} << 24;
// Raises "Out of string space" when a string of that length may not be made.
void CheckStringLength(std::size_t length);

}  // namespace vbscript
