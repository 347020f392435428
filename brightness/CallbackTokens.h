#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace displays {

// The observers this folder hands to platform callbacks: opaque tokens, never the model's
// address. A callback on any thread resolves its token to a weak reference, which is empty
// once the model has gone or has withdrawn its token; so a late callback finds nothing to
// touch, and no handler keeps its model alive. One registry per model class; thread-safe.
template <class Model>
class CallbackTokens {
public:
    static CallbackTokens& shared() {
        static CallbackTokens registry;
        return registry;
    }

    // A new token for `model`; tokens are never reused.
    const void* issue(const std::shared_ptr<Model>& model) {
        std::lock_guard guard(_mutex);
        const auto token = ++_next;
        _models[token] = model;
        return reinterpret_cast<const void*>(token);
    }
    void withdraw(const void* token) {
        std::lock_guard guard(_mutex);
        _models.erase(reinterpret_cast<std::uintptr_t>(token));
    }
    // The model of a token, or null (unknown token, withdrawn, or the model has gone).
    std::shared_ptr<Model> resolve(const void* token) const {
        std::lock_guard guard(_mutex);
        const auto found = _models.find(reinterpret_cast<std::uintptr_t>(token));
        return found == _models.end() ? nullptr : found->second.lock();
    }
    std::weak_ptr<Model> weak(const void* token) const {
        std::lock_guard guard(_mutex);
        const auto found = _models.find(reinterpret_cast<std::uintptr_t>(token));
        return found == _models.end() ? std::weak_ptr<Model>() : found->second;
    }
    std::size_t count() const {
        std::lock_guard guard(_mutex);
        return _models.size();
    }

private:
    mutable std::mutex _mutex;
    std::uintptr_t _next = 0;
    std::map<std::uintptr_t, std::weak_ptr<Model>> _models;
};

}  // namespace displays
