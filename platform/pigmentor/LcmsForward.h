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
#define PANE_LCMS_FORWARD(Result, name, params, args, failed)                                   \
    extern "C" Result CMSEXPORT name params {                                                   \
        static const auto function =                                                            \
            reinterpret_cast<Result(CMSEXPORT*) params>(pigmentor::lcms::librarySymbol(#name)); \
        if (!function) return failed;                                                           \
        return function args;                                                                   \
    }
#define PANE_LCMS_FORWARD_VOID(name, params, args)                                                                     \
    extern "C" void CMSEXPORT name params {                                                                            \
        static const auto function = reinterpret_cast<void(CMSEXPORT*) params>(pigmentor::lcms::librarySymbol(#name)); \
        if (function) function args;                                                                                   \
    }
