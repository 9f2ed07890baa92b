#include "engine/vbscript/variant.h"

#include <algorithm>
#include <iterator>

#include "engine/vbscript/errors.h"
#include "engine/vbscript/object.h"
#include "engine/vbscript/run_clock.h"

namespace vbscript {

namespace {

// What the strings and arrays of the scripts on this thread may take together (with their own
// bookkeeping, and both blocks while one grows into another), so that a script that keeps
// growing them ends in an error instead of exhausting the process.
constexpr std::size_t kMemoryBudget = std::size_t{256} << 20;
thread_local std::size_t liveBytes = 0;

void ChargeBytes(std::size_t bytes, std::int32_t errorNumber) {
  // Filling the bytes is work of their size.
  SpendWork(bytes / sizeof(wchar_t));
  if (bytes > kMemoryBudget - liveBytes) Raise(errorNumber);
  liveBytes += bytes;
}

void RefundBytes(std::size_t bytes) { liveBytes -= bytes; }

// Charges the bytes, then makes what they are for; a making that fails gives them back.
template <class Make>
void ChargeAndMake(std::size_t bytes, std::int32_t errorNumber, Make make) {
  ChargeBytes(bytes, errorNumber);
  try {
    make();
  } catch (...) {
    RefundBytes(bytes);
    throw;
  }
}

// A heap block's own bookkeeping and rounding, at most.
constexpr std::size_t kBlockOverhead = 32;
// What a string or an array takes besides its characters or elements: the object and the
// blocks it holds (a string's text; an array's bounds and elements).
constexpr std::size_t kStringOverhead = sizeof(StringRep) + 2 * kBlockOverhead;
constexpr std::size_t kArrayOverhead = sizeof(ArrayRep) + 3 * kBlockOverhead;
// Unused room a new string may keep, in characters.
constexpr std::size_t kSpareRoom = 4096;

}  // namespace

void CheckStringLength(std::size_t length) {
  if (length > kMaxStringLength) Raise(err::kOutOfStringSpace);
}

StringRep::StringRep(std::wstring value) : text_(std::move(value)) {
  CheckStringLength(text_.size());
  // A text built by appends may hold room for as much again; a long one gives it back rather
  // than have it count.
  if (text_.capacity() - text_.size() > kSpareRoom && text_.capacity() - text_.size() > text_.size() / 4) {
    text_.shrink_to_fit();
  }
  charged_ = kStringOverhead + text_.capacity() * sizeof(wchar_t);
  ChargeBytes(charged_, err::kOutOfStringSpace);
}

StringRep::~StringRep() { RefundBytes(charged_); }

void StringRep::Append(std::wstring_view more) {
  const std::size_t length = text_.size() + more.size();
  CheckStringLength(length);
  if (length > text_.capacity()) {
    // Doubling keeps a loop of appends linear; the old block lives until the text has moved.
    const std::size_t capacity = std::min(std::max(length, 2 * text_.capacity()), kMaxStringLength);
    const std::size_t oldBytes = text_.capacity() * sizeof(wchar_t);
    const std::size_t newBytes = capacity * sizeof(wchar_t);
    ChargeAndMake(newBytes, err::kOutOfStringSpace, [this, capacity] { text_.reserve(capacity); });
    RefundBytes(oldBytes);
    charged_ = charged_ - oldBytes + newBytes;
  }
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

ArrayRep::ArrayRep(std::vector<std::int32_t> upperBounds) : upper_(std::move(upperBounds)) {
  const std::size_t count = CountItems(upper_);
  charged_ = kArrayOverhead + count * sizeof(Variant);
  ChargeAndMake(charged_, err::kOutOfMemory, [this, count] { items_.resize(count); });
}

ArrayRep::ArrayRep(const ArrayRep& other) : RefCounted(), upper_(other.upper_) {
  charged_ = kArrayOverhead + other.items_.size() * sizeof(Variant);
  ChargeAndMake(charged_, err::kOutOfMemory, [this, &other] { items_ = other.items_; });
}

ArrayRep::~ArrayRep() { RefundBytes(charged_); }

void ArrayRep::MoveToBlockOf(std::size_t count, std::size_t capacity, bool preserve) {
  // The new block is charged before the old one goes, as both are alive in between.
  const std::size_t oldBytes = items_.capacity() * sizeof(Variant);
  const std::size_t newBytes = capacity * sizeof(Variant);
  const std::size_t kept = preserve ? std::min(count, items_.size()) : 0;
  // Counted before anything is charged: once the block is made, nothing here may fail.
  SpendWork(kept);
  std::vector<Variant> moved;
  ChargeAndMake(newBytes, err::kOutOfMemory, [&moved, capacity] { moved.reserve(capacity); });
  if (preserve) {
    std::move(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(kept), std::back_inserter(moved));
  }
  moved.resize(count);
  items_.swap(moved);
  charged_ = charged_ - oldBytes + newBytes;
  RefundBytes(oldBytes);
}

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
  if (preserve) {
    if (upperBounds.size() != upper_.size()) Raise(err::kSubscriptOutOfRange);
    for (std::size_t d = 0; d + 1 < upper_.size(); ++d) {
      if (upperBounds[d] != upper_[d]) Raise(err::kSubscriptOutOfRange);
    }
  }
  // With the first dimensions unchanged and the first subscript fastest, the elements that
  // stay are a prefix of the old ones.
  if (!preserve) {
    // The old elements go before the new ones are made.
    std::vector<Variant>().swap(items_);
    RefundBytes(charged_ - kArrayOverhead);
    charged_ = kArrayOverhead;
    MoveToBlockOf(count, count, false);
  } else if (count > items_.capacity()) {
    // Room to grow by half again keeps a loop that grows an array by one element linear.
    MoveToBlockOf(count, std::max(count, items_.capacity() + items_.capacity() / 2), true);
  } else {
    items_.resize(count);
  }
  upper_ = std::move(upperBounds);
}

}  // namespace vbscript
