#pragma once
// Whether the SSE2 paths are built: where the processor has SSE2, unless the
// build asks for the portable paths beside them (PALVERIN_PORTABLE), so that
// those are built and tested too.

#if defined(__SSE2__) && !defined(PALVERIN_PORTABLE)
#define PALVERIN_SSE2 1
#else
#define PALVERIN_SSE2 0
#endif
