#pragma once
// Builds the syntax tree of a script from its tokens. Throws CompileError with the language's
// number and the position of the token at fault.
#include <string_view>

#include "engine/vbscript/ast.h"

namespace vbscript {

// Parses the whole script into the program (names still unresolved).
void Parse(std::wstring_view source, Program& program);

}  // namespace vbscript
