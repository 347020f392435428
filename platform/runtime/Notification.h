#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

using ZqNotificationName = std::string;
// A user-info value: the few kinds that notifications carry here.
using ZqUserInfoValue = std::variant<bool, std::int64_t, double, std::string>;
using ZqUserInfo = std::map<std::string, ZqUserInfoValue>;

// One notification of a notification centre: a name, the object that sent it (held
// strongly, compared by identity), and an optional user-info dictionary. An immutable
// value, made by whoever posts and handed to observers on any executor.
class ZqNotification {
public:
    explicit ZqNotification(ZqNotificationName name, std::shared_ptr<void> object = {},
                            std::optional<ZqUserInfo> userInfo = std::nullopt)
        : _name(std::move(name)), _object(std::move(object)), _userInfo(std::move(userInfo)) {}

    const ZqNotificationName& name() const { return _name; }
    const std::shared_ptr<void>& object() const { return _object; }
    const std::optional<ZqUserInfo>& userInfo() const { return _userInfo; }
    // "ZqNotification {name = N; object = 0x…; userInfo = {key = value; …}}", the object and
    // the user info only when present.
    std::string description() const;

private:
    ZqNotificationName _name;
    std::shared_ptr<void> _object;
    std::optional<ZqUserInfo> _userInfo;
};
