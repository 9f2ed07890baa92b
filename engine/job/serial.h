#pragma once
// The machine's job serial counter: the REG_SZ value "SerialNumber" of the product key.
#include <cstdint>

// Reads the counter (as _wtol does, but the unsigned texts it writes itself whole), adds one,
// stores the result as unsigned decimal text and returns it, all in one registry transaction, so that no two jobs
// of any process get the same number from one stored value. The value must exist; registry
// failures throw Win32Exception with the registry's code.
std::int32_t NextSerialNumber();
