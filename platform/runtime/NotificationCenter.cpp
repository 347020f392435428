/*
 * Keeps a centre's observer registrations and notification streams, and delivers posts to them.
 * Registration, removal and posting share one mutex. post() copies the matching entries under that
 * lock, then calls handlers and feeds streams after releasing it. Removal clears an observation's
 * isActive flag so that a post already holding a copy skips it. Reset handlers empty both
 * process-wide centres.
 */
#include "platform/runtime/NotificationCenter.h"

#include "platform/runtime/Executor.h"

#include <algorithm>
#include <atomic>
#include <utility>

// `identity` is the observer's address taken when it was added. Removal matches on it, so an
// observer that has since been destroyed can still be removed by address.
struct ZqNotificationCenter::Observation {
    const void* identity;
    std::weak_ptr<void> observer;
    Handler handler;
    ZqNotificationName name;
    const void* sender;
    // Cleared on removal, so that a delivery already under way skips the observer.
    std::atomic<bool> isActive{true};

    // A null `sender` matches a notification from any sender, including one with no object.
    bool matches(const ZqNotification& notification) const {
        return name == notification.name() && (!sender || sender == notification.object().get());
    }
};

struct ZqNotificationCenter::Sequence {
    std::uint64_t id;
    ZqNotificationName name;
    const void* sender;
    runtime::AsyncStream<ZqNotification>::Continuation continuation;

    bool matches(const ZqNotification& notification) const {
        return name == notification.name() && (!sender || sender == notification.object().get());
    }
};

ZqNotificationCenter& ZqNotificationCenter::defaultCenter() {
    static ZqNotificationCenter center;
    // The static initialiser runs once, on the first call, so the reset handler is registered only
    // once per centre.
    static const bool kForgetsOnReset = [] {
        runtime::addResetHandler([] { center.removeAll(); });
        return true;
    }();
    (void)kForgetsOnReset;
    return center;
}

ZqNotificationCenter& ZqNotificationCenter::distributedCenter() {
    static ZqNotificationCenter center;
    static const bool kForgetsOnReset = [] {
        runtime::addResetHandler([] { center.removeAll(); });
        return true;
    }();
    (void)kForgetsOnReset;
    return center;
}

void ZqNotificationCenter::post(ZqNotificationName name, std::shared_ptr<void> object,
                                std::optional<ZqUserInfo> userInfo) {
    post(ZqNotification(std::move(name), std::move(object), std::move(userInfo)));
}

void ZqNotificationCenter::post(const ZqNotification& notification) {
    // Shared pointers keep each copied entry alive for the whole delivery, even if it is removed
    // meanwhile.
    std::vector<std::shared_ptr<Observation>> observations;
    std::vector<std::shared_ptr<Sequence>> sequences;
    {
        std::lock_guard lock(_mutex);
        for (const auto& observation : _observations) {
            if (observation->matches(notification)) observations.push_back(observation);
        }
        for (const auto& sequence : _sequences) {
            if (sequence->matches(notification)) sequences.push_back(sequence);
        }
    }
    // Outside the lock: observers may post, add or remove observers themselves.
    for (const auto& observation : observations) {
        if (!observation->isActive.load()) continue;
        // Holding the lock result keeps the observer alive while its handler runs. An expired
        // observer is skipped but stays registered until it is removed.
        auto observer = observation->observer.lock();
        if (observer) observation->handler(notification);
    }
    // Streams get the notification only after every observer has been called.
    for (const auto& sequence : sequences) sequence->continuation.yield(notification);
}

void ZqNotificationCenter::addObserver(const std::shared_ptr<void>& observer, Handler handler, ZqNotificationName name,
                                       const void* sender) {
    // Built before taking the lock, so only the push happens under it.
    auto observation = std::make_shared<Observation>();
    observation->identity = observer.get();
    observation->observer = observer;
    observation->handler = std::move(handler);
    observation->name = std::move(name);
    observation->sender = sender;
    std::lock_guard lock(_mutex);
    _observations.push_back(std::move(observation));
}

void ZqNotificationCenter::removeObserver(const void* observer) {
    // Declared before `lock`, so it is destroyed after the lock is released. The removed
    // observations, and their handlers' captures, are therefore freed outside the mutex.
    std::vector<std::shared_ptr<Observation>> removed;
    std::lock_guard lock(_mutex);
    std::erase_if(_observations, [&](const auto& observation) {
        if (observation->identity != observer) return false;
        // A post already holding this observation sees the cleared flag and skips its handler.
        observation->isActive.store(false);
        removed.push_back(observation);
        return true;
    });
}

void ZqNotificationCenter::removeObserver(const void* observer, const ZqNotificationName& name, const void* sender) {
    std::vector<std::shared_ptr<Observation>> removed;
    std::lock_guard lock(_mutex);
    std::erase_if(_observations, [&](const auto& observation) {
        if (observation->identity != observer || observation->name != name) return false;
        // A null `sender` removes the observer's registrations for this name from every sender.
        if (sender && observation->sender != sender) return false;
        observation->isActive.store(false);
        removed.push_back(observation);
        return true;
    });
}

runtime::AsyncStream<ZqNotification> ZqNotificationCenter::notifications(ZqNotificationName name, const void* sender) {
    auto [stream, continuation] = runtime::AsyncStream<ZqNotification>::make(runtime::Buffering::unbounded());
    std::uint64_t id = 0;
    {
        std::lock_guard lock(_mutex);
        // Ids count up from 1, so each sequence can be found again by removeSequence().
        id = _nextSequenceID++;
        _sequences.push_back(std::make_shared<Sequence>(Sequence{id, std::move(name), sender, continuation}));
    }
    // The registration goes when the sequence ends: its task was cancelled or dropped it.
    continuation.setOnTermination([this, id] { removeSequence(id); });
    return stream;
}

void ZqNotificationCenter::removeSequence(std::uint64_t id) {
    // Same ordering as in removeObserver(): the sequence is released after the lock goes.
    std::vector<std::shared_ptr<Sequence>> removed;
    std::lock_guard lock(_mutex);
    std::erase_if(_sequences, [&](const auto& sequence) {
        if (sequence->id != id) return false;
        removed.push_back(sequence);
        return true;
    });
}

void ZqNotificationCenter::removeAll() {
    std::vector<std::shared_ptr<Observation>> observations;
    std::vector<std::shared_ptr<Sequence>> sequences;
    {
        std::lock_guard lock(_mutex);
        // Swapping leaves the centre empty under the lock. Flags are then cleared and streams
        // finished outside it.
        observations.swap(_observations);
        sequences.swap(_sequences);
    }
    for (const auto& observation : observations) observation->isActive.store(false);
    // Finishing each sequence, rather than waiting for the last continuation copy to go,
    // ends it even while a notification being delivered still holds one.
    for (const auto& sequence : sequences) sequence->continuation.finish();
}
