/*
 * Maps each log level to the name the stderr sink prints, and gives "Unknown" for any value
 * outside the four levels.
 */
#include "platform/log/LogLevel.h"

namespace ulog {

std::string_view levelName(Level level) {
    switch (level) {
        case Level::debug: return "Debug";
        case Level::info: return "Info";
        case Level::defaultLevel: return "Default";
        case Level::error: return "Error";
    }
    return "Unknown";
}

}  // namespace ulog
