/*
 * Throws the exception a KindEditor raises when handed an action not of its kind.
 */
#include "console/actions/kind_editor.h"

#include "base/exception.h"

namespace {
constexpr wchar_t kSource[] = L"kind_editor.cpp";
}  // namespace

void RefuseActionOfAnotherKind() {
  throw Exception(L"The editor of a kind of action was given an action of another kind", 7, kSource);
}
