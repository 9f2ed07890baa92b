#pragma once
// Global memory blocks (HGLOBAL): zero-filled blocks of bytes named by a handle of the handle
// table. The data stays at one place for the block's life, so a locked pointer stays valid.
#include <cstddef>

#include "platform/win_types.h"

namespace platform {

using HGLOBAL = HANDLE;

constexpr unsigned GMEM_FIXED = 0x0;
constexpr unsigned GMEM_MOVEABLE = 0x2;
constexpr unsigned GMEM_ZEROINIT = 0x40;
constexpr unsigned GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr unsigned GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null with the last error when the block cannot be had.
HGLOBAL GlobalAlloc(unsigned flags, std::size_t bytes);
// Null on success; the handle itself, with the last error, on failure.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's data (counts one lock); null with the last error for a bad handle.
void* GlobalLock(HGLOBAL block);
// Nonzero while locks remain; 0 with ERROR_SUCCESS when the last one went, 0 with
// ERROR_NOT_LOCKED when there was none.
BOOL GlobalUnlock(HGLOBAL block);
// The block's size in bytes, 0 with the last error for a bad handle.
std::size_t GlobalSize(HGLOBAL block);

}  // namespace platform
