#include "platform/pictrel/SharedDecodes.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace pictrel {

namespace {

// One content: its bytes (kept while the entry lives, so that a match is exact) and the
// last picture a plain reader made of them.
struct Entry {
    FileBytes bytes;
    ImageFormat format;
    std::size_t hash;
    // Held while one caller looks up or decodes; guards `image` and `facts`.
    std::mutex decoding;
    std::weak_ptr<const JvImage> image;
    PlainDecodeFacts facts;
    // Callers between finding the entry and leaving it; guarded by the table's mutex.
    int users = 0;
};

struct Table {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
};

Table& table() {
    static Table* const shared = new Table;  // never destroyed: worker threads may decode at exit
    return *shared;
}

std::size_t hashOf(const std::vector<std::uint8_t>& bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The entry for this content, made when there is none; entries nobody uses whose picture
// has gone are dropped on the way.
std::shared_ptr<Entry> enter(const FileBytes& bytes, ImageFormat format) {
    const std::size_t hash = hashOf(*bytes);
    auto& shared = table();
    const std::lock_guard lock(shared.mutex);
    std::erase_if(shared.entries, [](const auto& entry) { return entry->users == 0 && entry->image.expired(); });
    for (const auto& entry : shared.entries) {
        if (entry->hash == hash && entry->format == format &&
            (entry->bytes == bytes || *entry->bytes == *bytes)) {
            ++entry->users;
            return entry;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->bytes = bytes;
    entry->format = format;
    entry->hash = hash;
    entry->users = 1;
    shared.entries.push_back(entry);
    return entry;
}

void leave(Entry& entry) {
    const std::lock_guard lock(table().mutex);
    --entry.users;
}

}  // namespace

JvImageRef decodeShared(const FileBytes& bytes, ImageFormat format, const DecodeRequest& request,
                        const Limits& limits) {
    if (!bytes) return nullptr;
    const auto entry = enter(bytes, format);
    JvImageRef image;
    {
        const std::lock_guard decoding(entry->decoding);
        auto earlier = entry->image.lock();
        if (earlier && plainDecodeServes(format, entry->facts, request, limits)) {
            image = std::move(earlier);
        } else {
            std::optional<PlainDecodeFacts> facts;
            image = decodeImageReporting(*bytes, format, request, limits, facts);
            if (image && facts) {
                entry->image = image;
                entry->facts = *facts;
            }
        }
    }
    leave(*entry);
    return image;
}

}  // namespace pictrel
