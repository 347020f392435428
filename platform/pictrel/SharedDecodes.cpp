#include "platform/pictrel/SharedDecodes.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace pictrel {

namespace {

// A picture a plain reader made, with the content it came from: both live as long as any
// caller holds the picture.
struct Shared {
    JvImageRef image;
    FileBytes bytes;
    PlainDecodeFacts facts;
};

// One content, known while some caller decodes it or its shared picture lives.
struct Entry {
    std::size_t hash = 0;
    ImageFormat format = ImageFormat::png;
    // Guarded by the table's mutex: the callers between finding the entry and leaving it,
    // and the content they decode (kept only while there are any).
    int users = 0;
    FileBytes bytes;
    // Held while one caller looks up or decodes; guards `shared` while there are users.
    std::mutex decoding;
    std::weak_ptr<const Shared> shared;
};

struct Table {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
    // The picture shared last, kept after its callers let it go until another takes its
    // place: views asking for one file in turn (each display showing the same picture)
    // share one decode even when each drops it before the next asks.
    std::shared_ptr<const Shared> recent;
};

Table& table() {
    static Table* const shared = new Table;  // never destroyed: worker threads may decode at exit
    return *shared;
}

std::size_t hashOf(const std::vector<std::uint8_t>& bytes) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The content an entry stands for, read under the table's mutex.
FileBytes contentOf(const Entry& entry) {
    if (entry.users > 0) return entry.bytes;
    const auto shared = entry.shared.lock();
    return shared ? shared->bytes : nullptr;
}

// The entry for this content, made when there is none; entries whose picture has gone are
// dropped on the way.
std::shared_ptr<Entry> enter(const FileBytes& bytes, ImageFormat format) {
    const std::size_t hash = hashOf(*bytes);
    auto& known = table();
    const std::lock_guard lock(known.mutex);
    std::erase_if(known.entries, [](const auto& entry) { return entry->users == 0 && entry->shared.expired(); });
    for (const auto& entry : known.entries) {
        if (entry->hash != hash || entry->format != format) continue;
        const auto content = contentOf(*entry);
        if (!content || (content != bytes && *content != *bytes)) continue;
        if (entry->users++ == 0) entry->bytes = content;
        return entry;
    }
    auto entry = std::make_shared<Entry>();
    entry->hash = hash;
    entry->format = format;
    entry->users = 1;
    entry->bytes = bytes;
    known.entries.push_back(entry);
    return entry;
}

void keepRecent(std::shared_ptr<const Shared> shared) {
    auto& known = table();
    std::shared_ptr<const Shared> replaced;  // let go outside the lock
    const std::lock_guard lock(known.mutex);
    replaced = std::exchange(known.recent, std::move(shared));
}

void leave(Entry& entry) {
    const std::lock_guard lock(table().mutex);
    if (--entry.users == 0) entry.bytes.reset();
}

}  // namespace

JvImageRef decodeShared(const FileBytes& bytes, ImageFormat format, const DecodeRequest& request,
                        const Limits& limits) {
    if (!bytes) return nullptr;
    const auto entry = enter(bytes, format);
    JvImageRef image;
    {
        const std::lock_guard decoding(entry->decoding);
        const auto earlier = entry->shared.lock();
        if (earlier && plainDecodeServes(format, earlier->facts, request, limits)) {
            image = JvImageRef(earlier, earlier->image.get());
        } else {
            std::optional<PlainDecodeFacts> facts;
            image = decodeImageReporting(*bytes, format, request, limits, facts);
            if (image && facts) {
                auto shared = std::make_shared<const Shared>(Shared{image, bytes, *facts});
                image = JvImageRef(shared, shared->image.get());
                entry->shared = shared;
                keepRecent(std::move(shared));
            }
        }
    }
    leave(*entry);
    return image;
}

}  // namespace pictrel
