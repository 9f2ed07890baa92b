#include "engine/mail/trusted_certificates.h"

#include <fstream>
#include <sstream>

#include "platform/machine.h"

namespace mail {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::string();
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::string TrustedCertificates(const std::string& systemBundle) {
  const std::string machine = ReadWhole(platform::MachinePath("certificates/trusted.pem"));
  if (machine.empty()) return std::string();
  // Certificates given as text replace the library's bundle, so the system's come first.
  return ReadWhole(systemBundle) + "\n" + machine;
}

}  // namespace mail
