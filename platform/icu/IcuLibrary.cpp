// The ICU C functions the pane calls, each forwarding to the shared library, which is
// loaded the first time one of them is called: a program that formats, compares or breaks
// no text never maps it. When the library cannot be loaded every call fails as ICU reports
// a failure (U_MISSING_RESOURCE_ERROR, no object, no boundary), and its callers take their
// fallback.
//
// ICU's headers rename every function to its versioned symbol ("ucol_open" is
// "ucol_open_72"); the definitions below take the same names, and the library is asked for
// the versioned one. The definitions match the headers' declarations (the compiler holds
// them to it); a call the pane starts making needs its line here, or the program does not
// link.
#include "platform/hostlibrary/HostLibrary.h"

#include <unicode/ubrk.h>
#include <unicode/ucal.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include <dlfcn.h>

// Where the library is looked for: a full path first, then its name on the loader's path.
#ifndef PANE_ICU_LIBRARY
#define PANE_ICU_LIBRARY PANE_ICU_LIBDIR "/libicui18n.so." U_ICU_VERSION_SHORT
#endif
#ifndef PANE_ICU_SONAME
// Each name is defined only when the build has not already defined it. The bare name carries the
// short version string from uvernum.h, so the loader's path search finds only a library of the
// version these headers declare.
#define PANE_ICU_SONAME "libicui18n.so." U_ICU_VERSION_SHORT
#endif

namespace {

// The i18n library needs the common one, so one handle finds both libraries' functions.
void* symbol(const char* name) {
    // A function-local static: the first caller opens the library, under initialization that C++
    // makes thread-safe, and the handle is never closed. A failed open is kept as null too, so the
    // load is tried once per process and every later lookup fails without retrying.
    static void* const library = hostlibrary::openHostLibrary(PANE_ICU_LIBRARY, PANE_ICU_SONAME);
    // Lookups use the versioned symbol name; a null result, whether the library is missing or
    // lacks that symbol, sends the forwarder down its failure path.
    return library ? dlsym(library, name) : nullptr;
}

// The forwarders call this before returning their fallback value (null objects, zero lengths,
// UCOL_EQUAL for comparisons), so the status is how a caller tells a real result from a fallback:
// a caller that ignores it sees every two strings compare equal.
void fail(UErrorCode* status) {
    // Only a status still reporting success is overwritten, so an error the caller already holds
    // is kept; U_SUCCESS also covers warnings, and those are replaced. A null status pointer is
    // skipped.
    if (status && U_SUCCESS(*status)) *status = U_MISSING_RESOURCE_ERROR;
}

}  // namespace

// Two levels so that the argument is macro-expanded before # turns it into a string: the header's
// renaming macro first turns a name such as ucol_open into its versioned form, which is what dlsym
// must be asked for. A single level would stringify the bare, unversioned token.
#define PANE_ICU_NAME_(name) #name
// The same renaming applies where the forwarding macros write name as the function being defined,
// so each definition carries the versioned symbol that callers compiled against these headers
// reference.
#define PANE_ICU_NAME(name) PANE_ICU_NAME_(name)

// Each function looks its address up once. Functions with a status report the failure in it.
#define PANE_ICU_FORWARD(Result, name, params, args, failed)                                          \
    extern "C" Result name params {                                                                   \
        static const auto function = reinterpret_cast<Result(*) params>(symbol(PANE_ICU_NAME(name))); \
        if (!function) {                                                                              \
            fail(status);                                                                             \
            return failed;                                                                            \
        }                                                                                             \
        return function args;                                                                         \
    }
// For functions without a status parameter: PANE_ICU_FORWARD refers to a parameter literally named
// status, so it fits only signatures that name it so. Here a missing function just returns the
// given fallback, such as UBRK_DONE, which ends a boundary walk at its first step.
#define PANE_ICU_FORWARD_PLAIN(Result, name, params, args, failed)                                    \
    extern "C" Result name params {                                                                   \
        static const auto function = reinterpret_cast<Result(*) params>(symbol(PANE_ICU_NAME(name))); \
        if (!function) return failed;                                                                 \
        return function args;                                                                         \
    }
// For functions with neither a result nor a status, mostly closers and setters: when the function
// is missing the call does nothing, and the caller cannot tell.
#define PANE_ICU_FORWARD_VOID(name, params, args)                                                   \
    extern "C" void name params {                                                                   \
        static const auto function = reinterpret_cast<void(*) params>(symbol(PANE_ICU_NAME(name))); \
        if (function) function args;                                                                \
    }
// Void functions that take a status, such as uloc_setDefault and ucal_setMillis: the call is
// skipped and the failure is written to status, which, as with PANE_ICU_FORWARD, must be the
// parameter's name.
#define PANE_ICU_FORWARD_VOID_STATUS(name, params, args)                                            \
    extern "C" void name params {                                                                   \
        static const auto function = reinterpret_cast<void(*) params>(symbol(PANE_ICU_NAME(name))); \
        if (function)                                                                               \
            function args;                                                                          \
        else                                                                                        \
            fail(status);                                                                           \
    }

// Strings and locales (common library).
PANE_ICU_FORWARD(UChar*, u_strFromUTF8WithSub,
                 (UChar * dest, int32_t destCapacity, int32_t* pDestLength, const char* src, int32_t srcLength,
                  UChar32 subchar, int32_t* pNumSubstitutions, UErrorCode* status),
                 (dest, destCapacity, pDestLength, src, srcLength, subchar, pNumSubstitutions, status), nullptr)
PANE_ICU_FORWARD(char*, u_strToUTF8WithSub,
                 (char* dest, int32_t destCapacity, int32_t* pDestLength, const UChar* src, int32_t srcLength,
                  UChar32 subchar, int32_t* pNumSubstitutions, UErrorCode* status),
                 (dest, destCapacity, pDestLength, src, srcLength, subchar, pNumSubstitutions, status), nullptr)
PANE_ICU_FORWARD_PLAIN(const char*, uloc_getDefault, (void), (), "")
PANE_ICU_FORWARD_VOID_STATUS(uloc_setDefault, (const char* localeID, UErrorCode* status), (localeID, status))
PANE_ICU_FORWARD(const UNormalizer2*, unorm2_getNFCInstance, (UErrorCode * status), (status), nullptr)
PANE_ICU_FORWARD(const UNormalizer2*, unorm2_getNFDInstance, (UErrorCode * status), (status), nullptr)
PANE_ICU_FORWARD(int32_t, unorm2_normalize,
                 (const UNormalizer2* norm2, const UChar* src, int32_t length, UChar* dest, int32_t capacity,
                  UErrorCode* status),
                 (norm2, src, length, dest, capacity, status), 0)
PANE_ICU_FORWARD(UBreakIterator*, ubrk_open,
                 (UBreakIteratorType type, const char* locale, const UChar* text, int32_t textLength,
                  UErrorCode* status),
                 (type, locale, text, textLength, status), nullptr)
PANE_ICU_FORWARD_VOID(ubrk_close, (UBreakIterator * bi), (bi))
PANE_ICU_FORWARD_PLAIN(int32_t, ubrk_first, (UBreakIterator * bi), (bi), UBRK_DONE)
PANE_ICU_FORWARD_PLAIN(int32_t, ubrk_next, (UBreakIterator * bi), (bi), UBRK_DONE)

// Collation, number and date formats, calendars (i18n library).
PANE_ICU_FORWARD(UCollator*, ucol_open, (const char* loc, UErrorCode* status), (loc, status), nullptr)
PANE_ICU_FORWARD_VOID(ucol_close, (UCollator * coll), (coll))
PANE_ICU_FORWARD(UCollationResult, ucol_strcollUTF8,
                 (const UCollator* coll, const char* source, int32_t sourceLength, const char* target,
                  int32_t targetLength, UErrorCode* status),
                 (coll, source, sourceLength, target, targetLength, status), UCOL_EQUAL)
PANE_ICU_FORWARD(UNumberFormat*, unum_open,
                 (UNumberFormatStyle style, const UChar* pattern, int32_t patternLength, const char* locale,
                  UParseError* parseErr, UErrorCode* status),
                 (style, pattern, patternLength, locale, parseErr, status), nullptr)
PANE_ICU_FORWARD_VOID(unum_close, (UNumberFormat * fmt), (fmt))
PANE_ICU_FORWARD_VOID(unum_setAttribute, (UNumberFormat * fmt, UNumberFormatAttribute attr, int32_t newValue),
                      (fmt, attr, newValue))
PANE_ICU_FORWARD(int32_t, unum_formatInt64,
                 (const UNumberFormat* fmt, int64_t number, UChar* result, int32_t resultLength, UFieldPosition* pos,
                  UErrorCode* status),
                 (fmt, number, result, resultLength, pos, status), 0)
PANE_ICU_FORWARD(int32_t, unum_formatDouble,
                 (const UNumberFormat* fmt, double number, UChar* result, int32_t resultLength, UFieldPosition* pos,
                  UErrorCode* status),
                 (fmt, number, result, resultLength, pos, status), 0)
PANE_ICU_FORWARD(UDateFormat*, udat_open,
                 (UDateFormatStyle timeStyle, UDateFormatStyle dateStyle, const char* locale, const UChar* tzID,
                  int32_t tzIDLength, const UChar* pattern, int32_t patternLength, UErrorCode* status),
                 (timeStyle, dateStyle, locale, tzID, tzIDLength, pattern, patternLength, status), nullptr)
PANE_ICU_FORWARD_VOID(udat_close, (UDateFormat * format), (format))
PANE_ICU_FORWARD(int32_t, udat_format,
                 (const UDateFormat* format, UDate dateToFormat, UChar* result, int32_t resultLength,
                  UFieldPosition* position, UErrorCode* status),
                 (format, dateToFormat, result, resultLength, position, status), 0)
PANE_ICU_FORWARD(UCalendar*, ucal_open,
                 (const UChar* zoneID, int32_t len, const char* locale, UCalendarType type, UErrorCode* status),
                 (zoneID, len, locale, type, status), nullptr)
PANE_ICU_FORWARD_VOID(ucal_close, (UCalendar * cal), (cal))
PANE_ICU_FORWARD_VOID(ucal_setAttribute, (UCalendar * cal, UCalendarAttribute attr, int32_t newValue),
                      (cal, attr, newValue))
PANE_ICU_FORWARD_VOID_STATUS(ucal_setMillis, (UCalendar * cal, UDate dateTime, UErrorCode* status),
                             (cal, dateTime, status))
PANE_ICU_FORWARD(UDate, ucal_getMillis, (const UCalendar* cal, UErrorCode* status), (cal, status), 0)
PANE_ICU_FORWARD(int32_t, ucal_get, (const UCalendar* cal, UCalendarDateFields field, UErrorCode* status),
                 (cal, field, status), 0)
PANE_ICU_FORWARD_VOID(ucal_clear, (UCalendar * calendar), (calendar))
PANE_ICU_FORWARD_VOID_STATUS(ucal_setDateTime,
                             (UCalendar * cal, int32_t year, int32_t month, int32_t date, int32_t hour, int32_t minute,
                              int32_t second, UErrorCode* status),
                             (cal, year, month, date, hour, minute, second, status))
PANE_ICU_FORWARD(int32_t, ucal_getCanonicalTimeZoneID,
                 (const UChar* id, int32_t len, UChar* result, int32_t resultCapacity, UBool* isSystemID,
                  UErrorCode* status),
                 (id, len, result, resultCapacity, isSystemID, status), 0)
PANE_ICU_FORWARD(int32_t, ucal_getDefaultTimeZone, (UChar * result, int32_t resultCapacity, UErrorCode* status),
                 (result, resultCapacity, status), 0)
PANE_ICU_FORWARD_VOID_STATUS(ucal_setDefaultTimeZone, (const UChar* zoneID, UErrorCode* status), (zoneID, status))
