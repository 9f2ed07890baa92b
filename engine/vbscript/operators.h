#pragma once
// The language's operators over values, with its rules for types, Null and promotion (a whole
// number that outgrows Integer becomes Long, then Double).
#include "engine/vbscript/variant.h"

namespace vbscript {

Variant Add(const Variant& a, const Variant& b);
Variant Subtract(const Variant& a, const Variant& b);
Variant Multiply(const Variant& a, const Variant& b);
Variant Divide(const Variant& a, const Variant& b);
Variant IntegerDivide(const Variant& a, const Variant& b);
Variant Modulo(const Variant& a, const Variant& b);
Variant Power(const Variant& a, const Variant& b);
Variant Negate(const Variant& a);
Variant Concatenate(const Variant& a, const Variant& b);

Variant And(const Variant& a, const Variant& b);
Variant Or(const Variant& a, const Variant& b);
Variant Xor(const Variant& a, const Variant& b);
Variant Eqv(const Variant& a, const Variant& b);
Variant Imp(const Variant& a, const Variant& b);
Variant Not(const Variant& a);

// How a comparison came out; Null when either side is Null.
enum class Ordering { Less, Equal, Greater, Null };
// A literal on one side decides how text and a number compare: numeric text against a numeric
// literal compares as a number, a number against a text literal as text; otherwise a number is
// less than any text.
Ordering Compare(const Variant& a, const Variant& b, bool aIsLiteral, bool bIsLiteral);
// Object identity (Is); raises "Object required" for a value that is no object.
bool SameObject(const Variant& a, const Variant& b);

}  // namespace vbscript
