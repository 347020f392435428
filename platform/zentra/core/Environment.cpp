/*
 * Keeps environment settings as a linked chain of shared, immutable entries. `with` puts a new
 * entry in front of the existing chain, so `find` meets the newest setting of a key first, and
 * `equals` walks two chains in step until they reach a shared entry. The per-thread pointer to the
 * running body's evaluation context is read by `currentEnvironment` and `resolveStateSlot`. That
 * resolver gives each state member a slot keyed by the body's identity and the member's byte
 * offset inside the view value. A process-wide open-URL handler sits beside them.
 */
#include "platform/zentra/core/Environment.h"

#include "platform/zentra/core/GraphState.h"

namespace zentra {

namespace {

// A function-local static exists before any caller sets it; while it is empty, openURLWithSystem
// does nothing.
std::function<void(const std::string&)>& systemOpenURLHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

}  // namespace

EnvironmentValues EnvironmentValues::with(std::type_index key, std::any value, Equality equal) const {
    EnvironmentValues result;
    // The new entry's `next` is this chain's head, so the rest is shared, not copied. An older
    // setting of the same key stays in the chain but is hidden, because find stops at the first
    // match.
    result._head = std::make_shared<const Entry>(Entry{key, key.hash_code(), std::move(value), equal, _head});
    return result;
}

const std::any* EnvironmentValues::find(std::type_index key) const { return find(key, key.hash_code()); }

const std::any* EnvironmentValues::find(std::type_index key, std::size_t hash) const {
    for (const Entry* entry = _head.get(); entry != nullptr; entry = entry->next.get()) {
        // The stored hash is compared first; type_index equality is checked only when the hashes
        // agree.
        if (entry->hash == hash && entry->key == key) return &entry->value;
    }
    return nullptr;
}

bool EnvironmentValues::equals(const EnvironmentValues& other) const {
    const Entry* a = _head.get();
    const Entry* b = other._head.get();
    while (a != nullptr && b != nullptr) {
        if (a == b) return true;  // the rest is shared
        if (a->hash != b->hash || a->key != b->key) return false;
        // A null equality (actions) fails here, so two such entries are equal only through the
        // shared-entry check above.
        if (a->equal == nullptr || !a->equal(a->value, b->value)) return false;
        a = a->next.get();
        b = b->next.get();
    }
    // Both run out together only when the chains have the same length; a two-entry chain against a
    // three-entry one that shares no entry ends with one null and one not, so false.
    return a == b;
}

const EnvironmentValues& currentEnvironment() {
    static const EnvironmentValues empty;
    EvalContext* context = currentEvalContext();
    // Outside a body, or with a context that carries no environment, the static empty chain
    // answers each key's defaultValue.
    return context != nullptr && context->environment != nullptr ? *context->environment : empty;
}

void setSystemOpenURLHandler(std::function<void(const std::string&)> handler) {
    systemOpenURLHandler() = std::move(handler);
}

void openURLWithSystem(const std::string& url) {
    if (systemOpenURLHandler()) systemOpenURLHandler()(url);
}

EvalContext*& currentEvalContext() {
    // thread_local, so each thread has its own evaluation context and nested evaluations on one
    // thread chain through `outer`.
    thread_local EvalContext* context = nullptr;
    return context;
}

namespace detail {

std::shared_ptr<void> resolveStateSlot(const void* member, const std::function<std::shared_ptr<void>()>& make) {
    EvalContext* context = currentEvalContext();
    if (context == nullptr || context->graph == nullptr || context->base == nullptr) return nullptr;
    const auto* address = static_cast<const char*>(member);
    const auto* base = static_cast<const char*>(context->base);
    // Only members lying inside the view value now being evaluated get a slot; with a 24-byte
    // view, a member 8 bytes in maps to slot 8, and one outside maps to none.
    if (address < base || address >= base + context->size) return nullptr;
    auto& slot = context->graph->stateSlots[context->identity][std::size_t(address - base)];
    // `make` runs only on the first request, so later evaluations of the same identity get the
    // same state back.
    if (!slot) slot = make();
    return slot;
}

}  // namespace detail

}  // namespace zentra
