#include "console/actions/kind_editor.h"

#include "base/exception.h"

void RefuseActionOfAnotherKind() {
  throw Exception(L"The editor of a kind of action was given an action of another kind", 7, L"kind_editor.cpp");
}
