#pragma once

#include <cstddef>
#include <string>

struct TqDesc;

namespace displays {

// The most bytes an open parameter's key may have. The longest key is 21 bytes; anything
// up to this size is still read and reported as an unknown key, so a host that sends a
// long text is told what it sent. A larger size can only come from a damaged descriptor,
// and is refused before any buffer is made, so that it can neither exhaust memory nor
// flood the log.
inline constexpr long kMaximumOpenParameterSize = 4096;

// What reading the key of an open parameter found.
enum class OpenParameterRead {
    key,         // `key` holds the decoded text, unchanged (a zero byte stays part of it)
    noData,      // the size is below 1
    tooLarge,    // the size is beyond kMaximumOpenParameterSize; nothing was allocated
    noBuffer,    // the buffer could not be made
    copyFailed,  // the descriptor's bytes could not be copied; `status` says why
    notText,     // the bytes are not valid UTF-8
};

struct OpenParameterKey {
    OpenParameterRead outcome = OpenParameterRead::noData;
    std::string key;
    long status = 0;  // copyFailed: the status the copy answered
};

// Reads exactly `size` bytes of the descriptor's data (the size it reported) as UTF-8 text.
// The size is checked before anything is allocated. Any thread.
OpenParameterKey readOpenParameterKey(const TqDesc* desc, long size);

}  // namespace displays
