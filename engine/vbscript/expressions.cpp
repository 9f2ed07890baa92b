/*
 * Evaluates and assigns the resolved expression nodes against a Context. Locals go through the
 * frame's slots, globals through the context's globals, and host items through its items table.
 * Arguments are evaluated left to right into ArgumentValues before any call, and objects are
 * reached through Invoke with a member id and a Get, Call or Put kind. A Let assignment stores an
 * object's value rather than the object, while Set insists on an object. The unresolved nodes
 * raise run-time errors if they run.
 */
#include "engine/vbscript/expressions.h"

#include <array>

#include "engine/vbscript/builtins.h"
#include "engine/vbscript/coercion.h"
#include "engine/vbscript/context.h"
#include "engine/vbscript/errors.h"

namespace vbscript {

namespace {

// Up to this many arguments are evaluated into a buffer on the machine stack.
constexpr std::size_t kInlineArguments = 6;

// The arguments' values, evaluated left to right.
class ArgumentValues {
 public:
  // Slots past the given arguments, extra of them, stay Empty for the caller to fill. For example,
  // two arguments with one extra make three slots in the inline buffer, while seven arguments use
  // a heap vector.
  ArgumentValues(Context& context, const ExprList& arguments, std::size_t extra = 0) {
    size_ = arguments.size() + extra;
    if (size_ > kInlineArguments) {
      heap_.resize(size_);
      data_ = heap_.data();
    } else {
      data_ = inline_.data();
    }
    // Only the given arguments are evaluated here; the extra slots are left untouched.
    for (std::size_t i = 0; i < arguments.size(); ++i) data_[i] = arguments[i]->Eval(context);
  }
  Arguments Span() { return Arguments(data_, size_); }
  Variant& operator[](std::size_t index) { return data_[index]; }
  std::size_t Size() const { return size_; }

 private:
  std::array<Variant, kInlineArguments> inline_;
  std::vector<Variant> heap_;
  // Points into inline_ or heap_ of this same object, so an ArgumentValues is used where it is
  // made and never copied.
  Variant* data_;
  std::size_t size_;
};

// Set needs an object and keeps it. Let replaces an object by ValueOf of it, so x = obj stores the
// object's value and not the object.
void Store(Variant& variable, Variant value, AssignKind kind) {
  if (kind == AssignKind::Set) {
    if (!value.IsObject()) Raise(err::kObjectRequired);
  } else if (value.IsObject()) {
    value = ValueOf(value);
  }
  variable = std::move(value);
}

// A value that is not an object raises 424 naming the member, and an object variable holding no
// object raises 91.
Object& ObjectIn(const Variant& value, const std::wstring& name) {
  if (!value.IsObject()) Raise(err::kObjectRequired, name);
  if (value.AsObject() == nullptr) Raise(err::kObjectNotSet);
  return *value.AsObject();
}

// Each of the first count values becomes a Long subscript, in order.
std::vector<std::int32_t> Subscripts(ArgumentValues& values, std::size_t count) {
  std::vector<std::int32_t> subscripts(count);
  for (std::size_t i = 0; i < count; ++i) subscripts[i] = ToLong(values[i]);
  return subscripts;
}

Variant InvokeMember(Context& context, Object& object, MemberId member, InvokeKind kind, const ExprList& arguments) {
  ArgumentValues values(context, arguments);
  return object.Invoke(member, kind, values.Span());
}

void PutMember(Context& context, Object& object, MemberId member, const ExprList& arguments, Variant value,
               AssignKind kind) {
  // One extra slot receives the assigned value after the arguments, so obj.m(1, 2) = v invokes Put
  // with 1, 2, v.
  ArgumentValues values(context, arguments, 1);
  if (kind == AssignKind::Let && value.IsObject()) value = ValueOf(value);
  values[arguments.size()] = std::move(value);
  object.Invoke(member, InvokeKind::Put, values.Span());
}

}  // namespace

// Any expression that does not override Assign cannot be assigned to and raises 501.
void Expr::Assign(Context&, Variant, AssignKind) const { Raise(err::kIllegalAssignment); }

// An unresolved name that runs raises 500 with its name.
Variant NameExpr::Eval(Context&) const { Raise(err::kUndefinedVariable, name); }

// An unresolved application that runs raises 35.
Variant ApplyExpr::Eval(Context&) const { Raise(err::kUndefinedProcedure); }

namespace {

struct FoundMember {
  Object& object;
  MemberId member;
};

// The object the expression reaches and its member of that name, looked up each time it runs.
FoundMember FindMemberOf(Context& context, const MemberExpr& expr) {
  // The object expression runs before the lookup and before any argument, so its side effects come
  // first.
  Object& target = ObjectIn(expr.object->Eval(context), expr.name);
  const MemberId member = target.FindMember(expr.lowerName);
  // An unknown member raises 438, naming the member as written.
  if (member == kNoMember) Raise(err::kNoSuchMember, expr.name);
  return {target, member};
}

}  // namespace

Variant MemberExpr::Eval(Context& context) const {
  const FoundMember found = FindMemberOf(context, *this);
  return InvokeMember(context, found.object, found.member, InvokeKind::Get, arguments);
}

void MemberExpr::Perform(Context& context) const {
  const FoundMember found = FindMemberOf(context, *this);
  InvokeMember(context, found.object, found.member, InvokeKind::Call, arguments);
}

void MemberExpr::Assign(Context& context, Variant value, AssignKind kind) const {
  const FoundMember found = FindMemberOf(context, *this);
  PutMember(context, found.object, found.member, arguments, std::move(value), kind);
}

// Each frame slot is a pointer. Reading copies the value it points at, and Reference hands back
// that same pointer.
Variant LocalExpr::Eval(Context& context) const { return *context.frame->slots[slot]; }

Variant* LocalExpr::Reference(Context& context) const { return context.frame->slots[slot]; }

void LocalExpr::Assign(Context& context, Variant value, AssignKind kind) const {
  // A constant raises 501 with its name before any value is stored.
  if (isConstant) Raise(err::kIllegalAssignment, name);
  Store(*context.frame->slots[slot], std::move(value), kind);
}

// The slot, an int32, is used as an index into the globals.
Variant GlobalExpr::Eval(Context& context) const { return context.globals[static_cast<std::size_t>(slot)]; }

Variant* GlobalExpr::Reference(Context& context) const { return &context.globals[static_cast<std::size_t>(slot)]; }

void GlobalExpr::Assign(Context& context, Variant value, AssignKind kind) const {
  if (isConstant) Raise(err::kIllegalAssignment, name);
  Store(context.globals[static_cast<std::size_t>(slot)], std::move(value), kind);
}

Variant UndefinedExpr::Eval(Context&) const { Raise(err::kUndefinedVariable, name); }

void UndefinedExpr::Assign(Context&, Variant, AssignKind) const { Raise(err::kUndefinedVariable, name); }

// A call of an unknown name raises 13 with that name.
Variant UnknownCallExpr::Eval(Context&) const { Raise(err::kTypeMismatch, name); }

Variant IndexExpr::Eval(Context& context) const {
  // The target runs before the arguments.
  const Variant container = target->Eval(context);
  ArgumentValues values(context, arguments);
  if (container.IsArray()) {
    // Every argument is a subscript, and IndexOf turns the subscripts into a position in the flat
    // item list.
    const std::vector<std::int32_t> subscripts = Subscripts(values, values.Size());
    const ArrayRep& array = *container.AsArray();
    return array.Items()[array.IndexOf(subscripts.data(), subscripts.size())];
  }
  // A non-null object is read through its default member with the arguments. Anything else raises
  // 13, including an object variable that holds no object.
  if (container.IsObject() && container.AsObject() != nullptr) {
    return container.AsObject()->Invoke(kDefaultMember, InvokeKind::Get, values.Span());
  }
  Raise(err::kTypeMismatch);
}

void IndexExpr::Assign(Context& context, Variant value, AssignKind kind) const {
  Variant* variable = target->Reference(context);
  // Only a target that gives a reference can be assigned through an index; any other target raises
  // 501.
  if (variable == nullptr) Raise(err::kIllegalAssignment);
  ArgumentValues values(context, arguments);
  if (variable->IsObject() && variable->AsObject() != nullptr) {
    Object& object = *variable->AsObject();
    if (kind == AssignKind::Let && value.IsObject()) value = ValueOf(value);
    // The Put goes to the default member with the subscripts followed by the value, in the same
    // layout PutMember uses.
    std::vector<Variant> all(values.Span().begin(), values.Span().end());
    all.push_back(std::move(value));
    object.Invoke(kDefaultMember, InvokeKind::Put, all);
    return;
  }
  if (!variable->IsArray()) Raise(err::kTypeMismatch);
  const std::vector<std::int32_t> subscripts = Subscripts(values, values.Size());
  // The array is written through MutableArray, and Store applies the Set or Let rule to the
  // element.
  ArrayRep& array = variable->MutableArray();
  Store(array.Items()[array.IndexOf(subscripts.data(), subscripts.size())], std::move(value), kind);
}

std::optional<ArrayElement> IndexExpr::Element(Context& context) const {
  const Variant* variable = target->Reference(context);
  // No element is returned when the target is not an array variable, so only array elements are
  // read this way.
  if (variable == nullptr || !variable->IsArray()) return std::nullopt;
  ArgumentValues values(context, arguments);
  ArrayElement element{Subscripts(values, values.Size()), Variant()};
  // The variable is looked at again: a subscript may have called a procedure that changed it.
  const Variant container = *target->Reference(context);
  if (!container.IsArray()) Raise(err::kTypeMismatch);
  const ArrayRep& array = *container.AsArray();
  // The element's value is copied out together with its subscripts so that WriteBack can later
  // store at the same place.
  element.value = array.Items()[array.IndexOf(element.subscripts.data(), element.subscripts.size())];
  return element;
}

void IndexExpr::WriteBack(Context& context, const ArrayElement& element, Variant value) const {
  // The reference is taken again and must still be an array, or 13 is raised. The value is then
  // stored as it is, without Store's Set or Let rule.
  Variant* variable = target->Reference(context);
  if (variable == nullptr || !variable->IsArray()) Raise(err::kTypeMismatch);
  ArrayRep& array = variable->MutableArray();
  array.Items()[array.IndexOf(element.subscripts.data(), element.subscripts.size())] = std::move(value);
}

Variant ProcedureCallExpr::Eval(Context& context) const { return CallProcedure(context, procedure, arguments); }

Variant BuiltinCallExpr::Eval(Context& context) const {
  // A statement-only builtin used as a value raises 13, and a value-only builtin used as a
  // statement raises 458.
  if (builtin.place == CallPlace::StatementOnly) Raise(err::kTypeMismatch, builtin.name);
  return Call(context);
}

void BuiltinCallExpr::Perform(Context& context) const {
  if (builtin.place == CallPlace::ValueOnly) Raise(err::kUnsupportedType, builtin.name);
  Call(context);
}

Variant BuiltinCallExpr::Call(Context& context) const {
  const auto count = static_cast<std::int64_t>(arguments.size());
  // The count is checked before any argument is evaluated, so a wrong count raises 450 before any
  // argument's side effect happens.
  if (count < builtin.minArguments || count > builtin.maxArguments) Raise(err::kWrongArgumentCount, builtin.name);
  ArgumentValues values(context, arguments);
  return builtin.function(context, values.Span());
}

// Wraps the item's object pointer as an object value.
Variant NamedItemExpr::Eval(Context& context) const { return Variant::Object(context.items[item].object.Get()); }

Variant ItemMemberExpr::Eval(Context& context) const {
  return InvokeMember(context, *context.items[item].object, member, InvokeKind::Get, arguments);
}

void ItemMemberExpr::Perform(Context& context) const {
  InvokeMember(context, *context.items[item].object, member, InvokeKind::Call, arguments);
}

void ItemMemberExpr::Assign(Context& context, Variant value, AssignKind kind) const {
  PutMember(context, *context.items[item].object, member, arguments, std::move(value), kind);
}

Variant OperatorChainExpr::Eval(Context& context) const {
  // For a + b - c, evaluation takes a, then b and a + b, then c and (a + b) - c, so each operand
  // runs after the result so far is formed.
  Variant result = first->Eval(context);
  for (const Link& link : links) {
    const Variant next = link.operand->Eval(context);
    result = link.function(result, next);
  }
  return result;
}

int OperatorChainExpr::ChildrenHeight() const {
  int height = first->height;
  // The tallest operand sets the height, not the length of the chain.
  for (const Link& link : links) height = std::max(height, link.operand->height);
  return height;
}

Variant CompareResult(CompareOp op, Ordering ordering) {
  // A Null ordering gives Null for every operator.
  if (ordering == Ordering::Null) return Variant::Null();
  switch (op) {
    case CompareOp::Equal:
      return Variant::Boolean(ordering == Ordering::Equal);
    case CompareOp::NotEqual:
      return Variant::Boolean(ordering != Ordering::Equal);
    case CompareOp::Less:
      return Variant::Boolean(ordering == Ordering::Less);
    case CompareOp::Greater:
      return Variant::Boolean(ordering == Ordering::Greater);
    case CompareOp::LessEqual:
      // LessEqual is true for anything but Greater, and GreaterEqual is true for anything but
      // Less.
      return Variant::Boolean(ordering != Ordering::Greater);
    case CompareOp::GreaterEqual:
      return Variant::Boolean(ordering != Ordering::Less);
  }
  // Reached only for an op outside the enumeration.
  return Variant::Null();
}

Variant CompareExpr::Eval(Context& context) const {
  const Variant a = left->Eval(context);
  const Variant b = right->Eval(context);
  // The left side runs first, and Compare is also told which side is a literal in the source.
  return CompareResult(op, Compare(a, b, left->IsLiteral(), right->IsLiteral()));
}

Variant IsExpr::Eval(Context& context) const {
  const Variant a = left->Eval(context);
  const Variant b = right->Eval(context);
  // True only when SameObject finds that both values are the same object.
  return Variant::Boolean(SameObject(a, b));
}

void AppendConcatenated(Variant& text, const Variant& next) {
  // Null, an object on either side, or text that is not a string goes through Concatenate, which
  // builds a new value.
  if (text.IsNull() || next.IsNull() || text.IsObject() || next.IsObject() || !text.IsString()) {
    text = Concatenate(text, next);
    return;
  }
  // Text that belongs to this variant alone grows in place.
  if (next.IsString()) {
    text.AppendString(next.AsString());
  } else if (!next.IsEmpty()) {
    text.AppendString(ToString(next));
  }
}

Variant ConcatExpr::Eval(Context& context) const {
  // parts must hold at least one expression. The first value starts the text and each later part
  // is appended in order.
  Variant result = parts[0]->Eval(context);
  for (std::size_t i = 1; i < parts.size(); ++i) AppendConcatenated(result, parts[i]->Eval(context));
  return result;
}

}  // namespace vbscript
