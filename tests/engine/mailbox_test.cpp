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
      L"\"\"@corp.example",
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
  for (const wchar_t* address : refused) EXPECT_FALSE(mail::IsMailbox(address)) << platform::WideToUtf8(address);
}

}  // namespace
