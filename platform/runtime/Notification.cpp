/*
 * Renders a notification as one line of text. The file-local describe() turns each kind of
 * user-info value into text with a visitor, and ZqNotification::description() joins the name, the
 * sender's address and the user-info entries. User-info entries come out in key order, because
 * ZqUserInfo is a std::map.
 */
#include "platform/runtime/Notification.h"

#include <charconv>
#include <sstream>

namespace {

std::string describe(const ZqUserInfoValue& value) {
    struct Describer {
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const {
            // Shortest text that reads back as the same double.
            char text[32];
            auto [end, error] = std::to_chars(text, text + sizeof text, number);
            return std::string(text, end);
        }
        std::string operator()(const std::string& text) const { return text; }
    };
    return std::visit(Describer{}, value);
}

}  // namespace

std::string ZqNotification::description() const {
    std::ostringstream text;
    text << "ZqNotification {name = " << _name;
    // Prints the sender's address, as the pointer inserted into the stream, not its contents.
    if (_object) text << "; object = " << _object.get();
    if (_userInfo) {
        text << "; userInfo = {";
        // Empty before the first entry, so "; " goes only between entries.
        const char* separator = "";
        for (const auto& [key, value] : *_userInfo) {
            text << separator << key << " = " << describe(value);
            separator = "; ";
        }
        text << "}";
    }
    text << "}";
    return text.str();
}
