#pragma once
// The syntax of a mailbox as an SMTP envelope carries it ("ann@example.com"), so that what the
// service hands the server can be only one address, delivered where its domain says.
#include <string>

namespace mail {

enum class MailboxFault {
  kNone,
  // Not a dot-string or a quoted string with something in it, one "@", then a domain of dotted
  // labels (letters, digits, inner hyphens) or an address literal ("[192.0.2.1]",
  // "[IPv6:2001:db8::1]"): a source route ("@relay:ann@example.com"), a blank or a second "@"
  // outside quotes, and an empty part.
  kNotAMailbox,
  kLocalPartTooLong,  // over 64 octets
  kDomainTooLong,     // over 255 octets
  kAddressTooLong,    // over 254 octets, what a path of 256 leaves between its angle brackets
};

// What keeps the address from being one mailbox that a server must take, lengths counted in
// UTF-8 octets; the first that applies, in the order above. Characters beyond ASCII count as
// letters, as internationalised mail allows.
MailboxFault CheckMailbox(const std::wstring& address);

// Whether CheckMailbox finds no fault.
bool IsMailbox(const std::wstring& address);

}  // namespace mail
