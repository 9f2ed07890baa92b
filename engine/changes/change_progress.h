#pragma once
// Where a printer change reports how far it has come; the console shows it in a progress
// dialog.
#include <string>

class IChangeProgress {
 public:
  virtual ~IChangeProgress() = default;
  // Moves to the percentage; a message replaces the one shown, an empty one keeps it.
  virtual void Update(int percent, const std::wstring& message = std::wstring()) = 0;
};
