#pragma once
// The certificates that secure mail connections trust: the system's authorities and, besides
// them, those of <machine root>/certificates/trusted.pem, placed there by an administrator (a
// private authority, or a server's own certificate).
#include <string>

namespace mail {

// The PEM text of the system's bundle (at the path given) followed by the machine's file;
// empty when the machine has no file of its own, so the system's bundle serves alone.
std::string TrustedCertificates(const std::string& systemBundle);

}  // namespace mail
