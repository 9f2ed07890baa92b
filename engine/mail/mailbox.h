#pragma once
// The syntax of a mailbox as an SMTP envelope carries it ("ann@example.com"), so that what the
// service hands the server can be only one address, delivered where its domain says.
#include <string>

namespace mail {

// Whether the address is a mailbox: a dot-string or a quoted string, one "@", then a domain of
// dotted labels (letters, digits, inner hyphens) or an address literal ("[192.0.2.1]",
// "[IPv6:2001:db8::1]"). Characters beyond ASCII count as letters, as internationalised mail
// allows. A source route ("@relay:ann@example.com"), a blank or a second "@" outside quotes,
// and an empty part are none.
bool IsMailbox(const std::wstring& address);

}  // namespace mail
