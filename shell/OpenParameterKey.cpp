/*
 * Copies an open parameter's descriptor bytes into a string, but only after the size checks pass.
 * It then reports either the text or the first check that stopped it.
 */
#include "shell/OpenParameterKey.h"

#include "platform/Preferra.h"
#include "platform/plist/TextChecks.h"

#include <exception>

namespace displays {

OpenParameterKey readOpenParameterKey(const TqDesc* desc, long size) {
    if (size < 1) return {OpenParameterRead::noData, {}};
    if (size > kMaximumOpenParameterSize) return {OpenParameterRead::tooLarge, {}};
    std::string bytes;
    try {
        bytes.assign(static_cast<std::size_t>(size), '\0');
    } catch (const std::exception&) {  // no memory for it, or beyond what a text can hold
        return {OpenParameterRead::noBuffer, {}};
    }
    // The copy asks for the same size the buffer was made with, and a failing status is kept in
    // the result for the caller's log.
    if (const auto status = TqGetDescData(desc, bytes.data(), size); status != kTqNoErr) {
        return {OpenParameterRead::copyFailed, {}, static_cast<long>(status)};
    }
    if (!plist::isValidUtf8(bytes)) return {OpenParameterRead::notText, {}};
    return {OpenParameterRead::key, std::move(bytes)};
}

}  // namespace displays
