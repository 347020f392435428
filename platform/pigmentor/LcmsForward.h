#pragma once

// Internal to LcmsLibrary.cpp and ProfileUseLibrary.cpp: the forwarding definitions of the
// LittleCMS functions the project calls, the library loaded on the first call.

#include <lcms2.h>
#include <lcms2_plugin.h>

namespace pigmentor::lcms {

// The address of a function of the shared library, loaded the first time; null when the
// library or the function cannot be had.
void* librarySymbol(const char* name);

}  // namespace pigmentor::lcms

// Each function looks its address up once.
// LittleCMS's signatures are four-character codes read from a profile, of any value, named in
// the library's enums or not; the forwarders pass them on unchecked, as the library's C does.
#if defined(__clang__)
#define PANE_LCMS_PASSES_CODES __attribute__((no_sanitize("enum")))
#else
#define PANE_LCMS_PASSES_CODES
#endif
#define PANE_LCMS_FORWARD(Result, name, params, args, failed)                                   \
    extern "C" PANE_LCMS_PASSES_CODES Result CMSEXPORT name params {                            \
        static const auto function =                                                            \
            reinterpret_cast<Result(CMSEXPORT*) params>(pigmentor::lcms::librarySymbol(#name)); \
        if (!function) return failed;                                                           \
        return function args;                                                                   \
    }
#define PANE_LCMS_FORWARD_VOID(name, params, args)                                                                     \
    extern "C" PANE_LCMS_PASSES_CODES void CMSEXPORT name params {                                                     \
        static const auto function = reinterpret_cast<void(CMSEXPORT*) params>(pigmentor::lcms::librarySymbol(#name)); \
        if (function) function args;                                                                                   \
    }
