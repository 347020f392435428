#pragma once

#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/Notification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A notification centre: observers by name and optional sender, called synchronously on
// the posting thread, and asynchronous sequences of one name for tasks. The default centre
// is process-wide and usable from any thread; a runtime reset empties it.
class ZqNotificationCenter {
public:
    using Handler = std::function<void(const ZqNotification&)>;

    static ZqNotificationCenter& defaultCenter();
    // The distributed centre: notifications that other processes post for everyone (the
    // colour-management system's, for one). Same rules as the default centre.
    static ZqNotificationCenter& distributedCenter();

    // Posting. Every matching observer has been called, in the order it was added, before
    // post() returns; matching sequences get the notification in their buffers.
    void post(const ZqNotification& notification);
    void post(ZqNotificationName name, std::shared_ptr<void> object = {},
              std::optional<ZqUserInfo> userInfo = std::nullopt);

    // Observers. The centre holds the observer weakly and skips it once it is gone; a null
    // `sender` means any sender. Removing an observer while a post is delivering is safe:
    // once removed it is not called again.
    template <class Observer>
    void addObserver(const std::shared_ptr<Observer>& observer, void (Observer::*selector)(const ZqNotification&),
                     ZqNotificationName name, const void* sender = nullptr) {
        std::weak_ptr<Observer> weak = observer;
        addObserver(
            observer,
            [weak, selector](const ZqNotification& notification) {
                if (auto strong = weak.lock()) ((*strong).*selector)(notification);
            },
            std::move(name), sender);
    }
    void addObserver(const std::shared_ptr<void>& observer, Handler handler, ZqNotificationName name,
                     const void* sender = nullptr);
    // For every name.
    void removeObserver(const void* observer);
    // For one name and, unless null, one sender.
    void removeObserver(const void* observer, const ZqNotificationName& name, const void* sender = nullptr);

    // The notifications of `name` (from `sender` only, unless null), buffered without
    // bound for one reading task; the sequence ends when that task is cancelled.
    runtime::AsyncStream<ZqNotification> notifications(ZqNotificationName name, const void* sender = nullptr);

    // Forgets every observer and ends every sequence.
    void removeAll();

private:
    struct Observation;
    struct Sequence;

    ZqNotificationCenter() = default;
    void removeSequence(std::uint64_t id);

    std::mutex _mutex;
    std::vector<std::shared_ptr<Observation>> _observations;
    std::vector<std::shared_ptr<Sequence>> _sequences;
    std::uint64_t _nextSequenceID = 1;
};
