// The mailbox syntax an envelope address must keep: what a job value could add to lead a mail
// elsewhere is refused, what real addresses hold is taken.
#include "engine/mail/mailbox.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace {

TEST(Mailbox, TakesDotStringsQuotedLocalPartsDomainsAndAddressLiterals) {
  const wchar_t* const mailboxes[] = {
      L"ann@corp.example",
      L"ann.lee+print@mail.corp-1.example",
      L"ann%relay!x@corp.example",
      L"o'brien{x}|~^`=?#$&*/@corp.example",
      L"a@localhost",
      L"\"evil@attacker.example\"@corp.example",
      L"\"evil attacker, \\\"q\\\" \\\\\"@corp.example",
      L"j\u00f6rg@b\u00fccher.example",
      L"ann@[192.0.2.1]",
      L"ann@[IPv6:2001:db8:0:0:0:0:0:1]",
      L"ann@[IPv6:2001:db8::1]",
      L"ann@[IPv6:::1]",
      L"ann@[IPv6:::192.0.2.1]",
      L"ann@[IPv6:1:2:3:4:5:6:192.0.2.1]",
  };
  for (const wchar_t* address : mailboxes) EXPECT_TRUE(mail::IsMailbox(address)) << platform::WideToUtf8(address);
}

TEST(Mailbox, RefusesASecondAtASourceRouteABlankAndEmptyParts) {
  const wchar_t* const refused[] = {
      L"evil@attacker.example@corp.example",
      L"@attacker.example:evil@corp.example",
      L"@attacker.example,@relay.example:evil@corp.example",
      L"evil attacker.example@corp.example",
      L"evil\tattacker.example@corp.example",
      L"@corp.example",
      L"\"\"@corp.example",
      L"ann@",
      L"ann",
      L"",
      L".ann@corp.example",
      L"ann.@corp.example",
      L"ann..lee@corp.example",
      L"ann(x)@corp.example",
      L"ann\"x\"@corp.example",
      L"\"ann\"x@corp.example",
      L"\"ann@corp.example",
      L"\"a\tb\"@corp.example",
      L"\"a\\\u00e9\"@corp.example",
      L"ann@corp.example.",
      L"ann@.corp.example",
      L"ann@corp..example",
      L"ann@-corp.example",
      L"ann@corp-.example",
      L"ann@corp_x.example",
      L"ann@corp.example:25",
      L"ann@corp example",
      L"ann@[192.0.2.1",
      L"ann@[192.0.2.256]",
      L"ann@[192.0.2]",
      L"ann@[IPv6:2001:db8::1::2]",
      L"ann@[IPv6:1:2:3:4:5:6:7::]",
      L"ann@[IPv6:1:2:3:4:5:6:7]",
      L"ann@[IPv6:12345::1]",
      L"ann@[IPv6:g::1]",
      L"ann@[2001:db8::1]",
      L"ann@[IPv6:1:2:3:4:5:6:7:192.0.2.1]",
  };
  for (const wchar_t* address : refused) {
    EXPECT_EQ(mail::CheckMailbox(address), mail::MailboxFault::kNotAMailbox) << platform::WideToUtf8(address);
    EXPECT_FALSE(mail::IsMailbox(address)) << platform::WideToUtf8(address);
  }
}

// A server need not take a local part over 64 octets, a domain over 255 or an address over 254,
// counted in UTF-8: each is refused for what it passes, and what stays at a bound is taken.
TEST(Mailbox, RefusesALocalPartDomainOrAddressLongerThanAServerMustTake) {
  // A domain of that many octets in labels of at most 63, the last one taking what is left.
  const auto domain = [](std::size_t octets) {
    std::wstring text;
    while (octets - text.size() > 62) text += std::wstring(61, L'd') + L".";
    return text + std::wstring(octets - text.size(), L'd');
  };
  struct Case {
    std::wstring address;
    mail::MailboxFault fault;
  };
  const Case cases[] = {
      {std::wstring(64, L'a') + L"@corp.example", mail::MailboxFault::kNone},
      {std::wstring(65, L'a') + L"@corp.example", mail::MailboxFault::kLocalPartTooLong},
      {std::wstring(32, L'\u00e9') + L"@corp.example", mail::MailboxFault::kNone},
      {std::wstring(32, L'\u00e9') + L"a@corp.example", mail::MailboxFault::kLocalPartTooLong},
      {L"\"" + std::wstring(62, L' ') + L"\"@corp.example", mail::MailboxFault::kNone},
      {L"\"" + std::wstring(63, L' ') + L"\"@corp.example", mail::MailboxFault::kLocalPartTooLong},
      {L"a@" + domain(252), mail::MailboxFault::kNone},
      {L"a@" + domain(253), mail::MailboxFault::kAddressTooLong},
      {L"a@" + domain(250) + L".\u00fc", mail::MailboxFault::kAddressTooLong},
      {L"a@" + domain(256), mail::MailboxFault::kDomainTooLong},
      {std::wstring(65, L'a') + L"@" + domain(256), mail::MailboxFault::kLocalPartTooLong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mail::CheckMailbox(c.address), c.fault) << platform::WideToUtf8(c.address);
  }
}

}  // namespace
