#pragma once

#include "platform/Notara.h"
#include "platform/runtime/Executor.h"

#include <functional>
#include <memory>
#include <utility>

// Counts the change notifications of whatever `read` reads, and, like a view, evaluates
// `read` again on a later main pass (runUntilIdle) to track anew, once the write that caused
// the change is done; so changes within one pass count once and a test can assert the exact
// count after every step. Lives on the test's stack; a re-evaluation still queued when it
// goes does nothing. Main actor.
class ChangeCounter {
public:
    explicit ChangeCounter(std::function<void()> read) : _reader(std::make_shared<Reader>()) {
        _reader->read = std::move(read);
        track(_reader);
    }
    ~ChangeCounter() { _reader->tracking.cancel(); }
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;

    int count() const { return _reader->count; }
    const notara::Tracking& tracking() const { return _reader->tracking; }

private:
    struct Reader {
        std::function<void()> read;
        notara::Tracking tracking;
        int count = 0;
    };

    static void track(const std::shared_ptr<Reader>& reader) {
        std::weak_ptr<Reader> weakReader = reader;
        reader->tracking = notara::withObservationTracking(reader->read, [weakReader] {
            auto told = weakReader.lock();
            if (!told) return;
            ++told->count;
            runtime::mainExecutor().enqueue([weakReader] {
                if (auto reader = weakReader.lock()) track(reader);
            });
        });
    }

    std::shared_ptr<Reader> _reader;
};
