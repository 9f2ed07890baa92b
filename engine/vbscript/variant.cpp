#include "engine/vbscript/variant.h"

#include "engine/vbscript/errors.h"
#include "engine/vbscript/object.h"

namespace vbscript {

namespace {

// What the strings and arrays of the scripts on this thread may take together, so that a
// script that keeps growing them ends in an error instead of exhausting the process.
constexpr std::size_t kMemoryBudget = std::size_t{256} << 20;
thread_local std::size_t liveBytes = 0;

void ChargeBytes(std::size_t bytes, std::int32_t errorNumber) {
  if (bytes > kMemoryBudget - liveBytes) Raise(errorNumber);
  liveBytes += bytes;
}

void RefundBytes(std::size_t bytes) { liveBytes -= bytes; }

}  // namespace

void CheckStringLength(std::size_t length) {
  if (length > kMaxStringLength) Raise(err::kOutOfStringSpace);
}

StringRep::StringRep(std::wstring value) : text_(std::move(value)) {
  CheckStringLength(text_.size());
  charged_ = text_.size() * sizeof(wchar_t);
  ChargeBytes(charged_, err::kOutOfStringSpace);
}

StringRep::~StringRep() { RefundBytes(charged_); }

void StringRep::Append(std::wstring_view more) {
  CheckStringLength(text_.size() + more.size());
  const std::size_t extra = more.size() * sizeof(wchar_t);
  ChargeBytes(extra, err::kOutOfStringSpace);
  charged_ += extra;
  text_.append(more);
}

Variant Variant::String(std::wstring text) { return String(new StringRep(std::move(text))); }

Variant Variant::String(StringRep* shared) {
  Variant v(VarType::String);
  shared->AddRef();
  v.u_.s = shared;
  return v;
}

Variant Variant::Object(class Object* object) {
  Variant v(VarType::Object);
  if (object) object->AddRef();
  v.u_.o = object;
  return v;
}

Variant Variant::Array(ArrayRep* array) {
  Variant v(VarType::Array);
  array->AddRef();
  v.u_.a = array;
  return v;
}

void Variant::AddRefHeld() const {
  switch (type_) {
    case VarType::String:
      u_.s->AddRef();
      break;
    case VarType::Object:
      if (u_.o) u_.o->AddRef();
      break;
    case VarType::Array:
      u_.a->AddRef();
      break;
    default:
      break;
  }
}

void Variant::ReleaseHeld() {
  switch (type_) {
    case VarType::String:
      if (u_.s->Release()) delete u_.s;
      break;
    case VarType::Object:
      if (u_.o && u_.o->Release()) delete u_.o;
      break;
    case VarType::Array:
      if (u_.a->Release()) delete u_.a;
      break;
    default:
      break;
  }
  type_ = VarType::Empty;
}

ArrayRep& Variant::MutableArray() {
  if (u_.a->IsShared()) {
    auto* copy = new ArrayRep(*u_.a);
    copy->AddRef();
    u_.a->Release();
    u_.a = copy;
  }
  return *u_.a;
}

void Variant::AppendString(std::wstring_view more) {
  if (type_ == VarType::String && !u_.s->IsShared()) {
    u_.s->Append(more);
    return;
  }
  std::wstring text = type_ == VarType::String ? u_.s->Text() : std::wstring();
  CheckStringLength(text.size() + more.size());
  text.append(more);
  *this = String(std::move(text));
}

std::size_t ArrayRep::CountItems(const std::vector<std::int32_t>& upper) {
  // An array without dimensions (Dim a()) holds nothing until it is given bounds.
  if (upper.empty()) return 0;
  std::size_t count = 1;
  for (const std::int32_t bound : upper) {
    if (bound < -1) Raise(err::kOverflow);
    const auto length = static_cast<std::size_t>(static_cast<std::int64_t>(bound) + 1);
    if (length != 0 && count > kMemoryBudget / sizeof(Variant) / length) Raise(err::kOutOfMemory);
    count *= length;
  }
  return count;
}

void ArrayRep::Charge(std::size_t items) {
  const std::size_t bytes = items * sizeof(Variant);
  if (bytes > charged_) {
    ChargeBytes(bytes - charged_, err::kOutOfMemory);
  } else {
    RefundBytes(charged_ - bytes);
  }
  charged_ = bytes;
}

ArrayRep::ArrayRep(std::vector<std::int32_t> upperBounds) : upper_(std::move(upperBounds)) {
  const std::size_t count = CountItems(upper_);
  Charge(count);
  items_.resize(count);
}

ArrayRep::ArrayRep(const ArrayRep& other) : RefCounted(), upper_(other.upper_) {
  Charge(other.items_.size());
  items_ = other.items_;
}

ArrayRep::~ArrayRep() { RefundBytes(charged_); }

std::size_t ArrayRep::IndexOf(const std::int32_t* subscripts, std::size_t count) const {
  if (count != upper_.size() || items_.empty()) Raise(err::kSubscriptOutOfRange);
  std::size_t index = 0;
  std::size_t stride = 1;
  for (std::size_t d = 0; d < count; ++d) {
    if (subscripts[d] < 0 || subscripts[d] > upper_[d]) Raise(err::kSubscriptOutOfRange);
    index += static_cast<std::size_t>(subscripts[d]) * stride;
    stride *= static_cast<std::size_t>(upper_[d]) + 1;
  }
  return index;
}

void ArrayRep::Resize(std::vector<std::int32_t> upperBounds, bool preserve) {
  if (fixed) Raise(err::kFixedArray);
  const std::size_t count = CountItems(upperBounds);
  if (!preserve) {
    Charge(count);
    items_.clear();
    items_.resize(count);
    upper_ = std::move(upperBounds);
    return;
  }
  if (upperBounds.size() != upper_.size()) Raise(err::kSubscriptOutOfRange);
  for (std::size_t d = 0; d + 1 < upper_.size(); ++d) {
    if (upperBounds[d] != upper_[d]) Raise(err::kSubscriptOutOfRange);
  }
  // With the first dimensions unchanged and the first subscript fastest, the elements that
  // stay are a prefix of the old ones.
  Charge(count);
  items_.resize(count);
  upper_ = std::move(upperBounds);
}

}  // namespace vbscript
