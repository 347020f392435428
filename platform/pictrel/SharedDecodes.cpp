#include "platform/pictrel/SharedDecodes.h"

#include "platform/lattica/LatticaControl.h"
#include "platform/runtime/Executor.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pictrel {

namespace {

// A picture, with the content it came from: both live as long as any caller holds the
// picture. The facts when a plain reader made it.
struct Shared {
    JvImageRef image;
    FileBytes bytes;
    std::optional<PlainDecodeFacts> facts;
};

// A picture no plain reader made, shared with callers asking the same of the same content.
struct Asked {
    DecodeRequest request;
    Limits limits;
    std::weak_ptr<const Shared> shared;
};

bool sameRequest(const DecodeRequest& one, const DecodeRequest& other) {
    return one.maxPixelSize == other.maxPixelSize && one.applyOrientation == other.applyOrientation &&
           one.embedded == other.embedded;
}

// One content, known while some caller decodes it or its shared picture lives.
struct Entry {
    // The table's generation when the entry was made: a picture decoded for an entry of an
    // earlier generation is not kept as the recent one.
    std::uint64_t generation = 0;
    std::size_t hash = 0;
    ImageFormat format = ImageFormat::png;
    // Guarded by the table's mutex: the callers between finding the entry and leaving it,
    // and the content they decode (kept only while there are any).
    int users = 0;
    FileBytes bytes;
    // Held while one caller looks up or decodes; guards `shared` and `asked` while there
    // are users.
    std::mutex decoding;
    std::weak_ptr<const Shared> shared;
    std::vector<Asked> asked;
};

struct Table {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
    // The picture shared last, kept after its callers let it go until another takes its
    // place: views asking for one file in turn (each display showing the same picture)
    // share one decode even when each drops it before the next asks.
    std::shared_ptr<const Shared> recent;
    // Counts the clearings: each runtime reset forgets every picture, so that no test or
    // run of the runtime is handed a picture an earlier one decoded.
    std::uint64_t generation = 0;
};

void forgetAll();

Table& table() {
    static Table* const shared = [] {
        runtime::addResetHandler(forgetAll);
        return new Table;  // never destroyed: worker threads may decode at exit
    }();
    return *shared;
}

void forgetAll() {
    auto& known = table();
    std::vector<std::shared_ptr<Entry>> entries;  // let go outside the lock
    std::shared_ptr<const Shared> recent;
    const std::lock_guard lock(known.mutex);
    entries = std::exchange(known.entries, {});
    recent = std::exchange(known.recent, nullptr);
    ++known.generation;
}

std::size_t hashOf(const std::vector<std::uint8_t>& bytes) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The content an entry stands for, read under the table's mutex.
FileBytes contentOf(const Entry& entry) {
    if (entry.users > 0) return entry.bytes;
    if (const auto shared = entry.shared.lock()) return shared->bytes;
    for (const auto& asked : entry.asked)
        if (const auto shared = asked.shared.lock()) return shared->bytes;
    return nullptr;
}

bool unused(const Entry& entry) {
    return entry.users == 0 && entry.shared.expired() &&
           std::all_of(entry.asked.begin(), entry.asked.end(),
                       [](const Asked& asked) { return asked.shared.expired(); });
}

// A picture decoded before for the same request, while it lives.
std::shared_ptr<const Shared> askedBefore(Entry& entry, const DecodeRequest& request, const Limits& limits) {
    std::erase_if(entry.asked, [](const Asked& asked) { return asked.shared.expired(); });
    for (const auto& asked : entry.asked)
        if (sameRequest(asked.request, request) && asked.limits == limits)
            if (auto shared = asked.shared.lock()) return shared;
    return nullptr;
}

// The entry for this content, made when there is none; entries whose picture has gone are
// dropped on the way.
std::shared_ptr<Entry> enter(const FileBytes& bytes, ImageFormat format) {
    const std::size_t hash = hashOf(*bytes);
    auto& known = table();
    const std::lock_guard lock(known.mutex);
    std::erase_if(known.entries, [](const auto& entry) { return unused(*entry); });
    for (const auto& entry : known.entries) {
        if (entry->hash != hash || entry->format != format) continue;
        const auto content = contentOf(*entry);
        if (!content || (content != bytes && *content != *bytes)) continue;
        if (entry->users++ == 0) entry->bytes = content;
        return entry;
    }
    auto entry = std::make_shared<Entry>();
    entry->generation = known.generation;
    entry->hash = hash;
    entry->format = format;
    entry->users = 1;
    entry->bytes = bytes;
    known.entries.push_back(entry);
    return entry;
}

void keepRecent(std::shared_ptr<const Shared> shared, std::uint64_t generation) {
    auto& known = table();
    std::shared_ptr<const Shared> replaced;  // let go outside the lock
    const std::lock_guard lock(known.mutex);
    if (generation == known.generation) replaced = std::exchange(known.recent, std::move(shared));
}

// A decode now would fail to make its image: a picture decoded before is not handed out
// either, as the machine's fault would have it.
bool imagesCannotBeMade() {
    return lattica::isFaultSet(lattica::Fault::imageCreate) || lattica::isFaultSet(lattica::Fault::dataProviderCreate);
}

void leave(Entry& entry) {
    const std::lock_guard lock(table().mutex);
    if (--entry.users == 0) entry.bytes.reset();
}

}  // namespace

JvImageRef decodeShared(const FileBytes& bytes, ImageFormat format, const DecodeRequest& request,
                        const Limits& limits) {
    if (!bytes || imagesCannotBeMade()) return nullptr;
    const auto entry = enter(bytes, format);
    JvImageRef image;
    {
        const std::lock_guard decoding(entry->decoding);
        const auto earlier = entry->shared.lock();
        if (earlier && plainDecodeServes(format, *earlier->facts, request, limits)) {
            image = JvImageRef(earlier, earlier->image.get());
        } else if (const auto same = askedBefore(*entry, request, limits)) {
            image = JvImageRef(same, same->image.get());
        } else {
            std::optional<PlainDecodeFacts> facts;
            image = decodeImageReporting(*bytes, format, request, limits, facts);
            if (image) {
                auto shared = std::make_shared<const Shared>(Shared{image, bytes, facts});
                image = JvImageRef(shared, shared->image.get());
                if (facts)
                    entry->shared = shared;
                else
                    entry->asked.push_back(Asked{request, limits, shared});
                keepRecent(std::move(shared), entry->generation);
            }
        }
    }
    leave(*entry);
    return image;
}

}  // namespace pictrel
