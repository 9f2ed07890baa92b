#pragma once
// Files of the system are text-mode files: every line break is CR LF on disk. Readers see LF.
#include <cstddef>
#include <string>

namespace SXP {

// Turns CR LF into LF block by block; a CR that ends a block waits for the next one.
class TextModeDecoder {
 public:
  // Replaces out with the decoded block. The final block flushes a waiting CR.
  void Decode(const char* bytes, std::size_t length, bool final, std::string& out);

 private:
  bool pendingCr_ = false;
};

}  // namespace SXP
