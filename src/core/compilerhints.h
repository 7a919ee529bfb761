#pragma once

// Hints for the compilers that know them; elsewhere they cost nothing and change nothing.
#if defined(__GNUC__) || defined(__clang__)
// Asks for the memory at the address to be on its way to the cache.
#define KESTROW_PREFETCH(address) __builtin_prefetch(address)
// Makes a function (or lambda) inline wherever it is called.
#define KESTROW_ALWAYS_INLINE __attribute__((always_inline))
#else
#define KESTROW_PREFETCH(address) static_cast<void>(address)
#define KESTROW_ALWAYS_INLINE
#endif
