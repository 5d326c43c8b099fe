// SPDX-License-Identifier: GPL-3.0-or-later
// The calling convention and the file name of the synthesizer library, for
// the library and for the callers that look its functions up by name. On
// 32-bit Windows the published interface passes its arguments by the
// callee-pops convention (__stdcall) and exports the plain names; elsewhere
// the platform's C convention is used.
#pragma once

#if defined(_WIN32)
#define MBROLA_CALL __stdcall
#define MBROLA_LIBRARY_FILE "mbrola.dll"
#else
#define MBROLA_CALL
#define MBROLA_LIBRARY_FILE "libmbrola.so"
#endif
