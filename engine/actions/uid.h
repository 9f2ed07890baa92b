#pragma once
// Identities of groups: a new GUID in its registry text form, braces included, upper-case
// hexadecimal, 38 characters. It names the registry values that a group keeps between jobs.
#include <string>

std::wstring NewUid();
