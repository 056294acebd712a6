// Global memory blocks: movable, at most 64 KB each, as the record stores expect them.
#pragma once

#include "platform/win_types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// The largest block a call can allocate or grow to.
constexpr DWORD GlobalBlockLimit = 65536;

// A block of size bytes (1 ... 65536), zero-filled with GMEM_ZEROINIT; 0 when it cannot be served.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// Resizes a block, keeping its contents; with GMEM_ZEROINIT the bytes added are zero. The block
// may move: an address taken with GlobalLock before the call must not be used after it. Returns
// the block's handle, or 0 (the block is left as it was) when the call cannot be served.
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags);
// The block's address, valid until the matching GlobalUnlock; null for a bad handle.
void* GlobalLock(HGLOBAL block);
// Returns TRUE while the block stays locked by an earlier GlobalLock, FALSE once it is unlocked.
BOOL GlobalUnlock(HGLOBAL block);
// Returns 0 on success, the handle itself when it could not be freed.
HGLOBAL GlobalFree(HGLOBAL block);
DWORD GlobalSize(HGLOBAL block);

namespace platform::kernel {

// For tests: the number of live blocks, and a way to make allocations fail. After
// FailAllocationsAfter(n), the first n GlobalAlloc/GlobalReAlloc calls succeed and every later
// one returns 0, until FailAllocationsAfter(-1) restores normal service.
int LiveBlockCount();
void FailAllocationsAfter(long n);

} // namespace platform::kernel
