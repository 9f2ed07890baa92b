/*
 * Tests turning security descriptor text into a descriptor with its access list, and
 * GrantsOtherAccounts, which tells from a descriptor whether accounts other than the machine's
 * administrators get in. Grants() parses a text and asks that question. The cases show that the
 * first entry for everyone decides, that an entry for authenticated users alone lets no other
 * account in, and that no descriptor at all, or a null list, counts as open. Texts that cannot be
 * read and an unknown revision are refused, each with its own last error.
 */
#include "platform/kernel/security.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/last_error.h"

namespace platform {
namespace {

// The parse is checked as an expectation, so a text that cannot be read shows up with the text
// itself in the failure message.
bool Grants(const std::wstring& text) {
  SECURITY_DESCRIPTOR descriptor;
  EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &descriptor))
      << WideToUtf8(text);
  SECURITY_ATTRIBUTES attributes;
  attributes.lpSecurityDescriptor = &descriptor;
  return GrantsOtherAccounts(&attributes);
}

TEST(SecurityTest, ADescriptorTextBecomesItsAccessList) {
  SECURITY_DESCRIPTOR descriptor;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;GRGW;;;AU)(D;;0x1F;;;BA)",
                                                                   SDDL_REVISION_1, &descriptor));
  ASSERT_TRUE(descriptor.DaclPresent);
  ASSERT_NE(descriptor.Dacl, nullptr);
  // Clearing the original afterwards shows that the copy still reaches the list.
  const SECURITY_DESCRIPTOR copy = descriptor;  // the list stays with every copy
  descriptor = SECURITY_DESCRIPTOR{};
  ASSERT_EQ(copy.Dacl->entries.size(), 2u);
  const ACE& users = copy.Dacl->entries[0];
  EXPECT_TRUE(users.allow);
  // OICI sets the object-inherit and container-inherit bits, 0x1 and 0x2.
  EXPECT_EQ(users.flags, 0x3u);
  // GRGW becomes GENERIC_READ | GENERIC_WRITE.
  EXPECT_EQ(users.mask, GENERIC_READ | GENERIC_WRITE);
  EXPECT_EQ(users.account, WellKnownAccount::AuthenticatedUsers);
  const ACE& admins = copy.Dacl->entries[1];
  EXPECT_FALSE(admins.allow);
  // A mask written in hexadecimal is kept as given.
  EXPECT_EQ(admins.mask, 0x1Fu);
  EXPECT_EQ(admins.account, WellKnownAccount::Administrators);
}

// The machine authenticates its administrators only: an entry for authenticated users lets in
// no other account, one for everyone does.
TEST(SecurityTest, OtherAccountsAreLetInByTheFirstEntryForEveryone) {
  EXPECT_FALSE(Grants(L"D:(A;OICI;GRGW;;;AU)(A;OICI;GA;;;BA)"));
  EXPECT_TRUE(Grants(L"D:(A;;GR;;;WD)"));
  EXPECT_TRUE(Grants(L"D:(A;;GR;;;AU)(A;;GR;;;WD)"));
  EXPECT_FALSE(Grants(L"D:(A;;GA;;;BA)(A;;GA;;;SY)"));
  EXPECT_FALSE(Grants(L"D:(D;;GA;;;WD)(A;;GA;;;AU)"));
  EXPECT_FALSE(Grants(L"D:"));
  // No attributes at all count as letting every account in.
  EXPECT_TRUE(GrantsOtherAccounts(nullptr));
  SECURITY_DESCRIPTOR nullList;
  ASSERT_TRUE(InitializeSecurityDescriptor(&nullList, SECURITY_DESCRIPTOR_REVISION));
  // A list that is present but null lets every account in, unlike "D:", whose empty list lets none
  // in.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&nullList, 1, nullptr, 0));
  SECURITY_ATTRIBUTES attributes;
  attributes.lpSecurityDescriptor = &nullList;
  EXPECT_TRUE(GrantsOtherAccounts(&attributes));
}

TEST(SecurityTest, TextsItCannotReadAreRefused) {
  // Each text breaks one part of the form: the empty text, no access list, an unknown account, an
  // unknown entry type, a missing bracket, an unknown right, a stray field, unknown flags, a field
  // too few, or no brackets.
  for (const wchar_t* text : {L"", L"O:BA", L"D:(A;;GA;;;XX)", L"D:(X;;GA;;;BA)", L"D:(A;;GA;;;BA", L"D:(A;;ZZ;;;BA)",
                              L"D:(A;;GA;x;;BA)", L"D:(A;QQ;GA;;;BA)", L"D:(A;;GA;;BA)", L"D:A;;GA;;;BA"}) {
    SECURITY_DESCRIPTOR descriptor;
    EXPECT_FALSE(ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &descriptor));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << WideToUtf8(text);
  }
  SECURITY_DESCRIPTOR descriptor;
  // A revision other than SDDL_REVISION_1 fails with its own error even for a text that reads.
  EXPECT_FALSE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:", 2, &descriptor));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_REVISION);
}

}  // namespace
}  // namespace platform
