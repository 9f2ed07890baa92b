#pragma once
// What the interpreter asks of the program that runs it: showing a message box.
#include <string>

namespace vbscript {

class Host {
 public:
  virtual ~Host() = default;
  // Shows the prompt with the language's button and icon flags and returns the number of the
  // button pressed (1 OK, 2 Cancel, 6 Yes, 7 No ...).
  virtual int MessageBox(const std::wstring& prompt, int buttons, const std::wstring& title) = 0;
};

}  // namespace vbscript
