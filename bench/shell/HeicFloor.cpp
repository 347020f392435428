#include "platform/Pictrel.h"
#include "platform/Runtime.h"
#include "platform/Zentra.h"
#include "platform/files/ZqURL.h"
#include "platform/pictrel/Decoding.h"
#include "platform/zentra/paint/Snapshot.h"

#include <cstdio>
#include <cstdlib>

// The floor of the pane's start-up: what the bare program does (one text evaluated, laid out,
// painted and written) and the decode of the HEIC desktop picture that the pane's first
// rebuild waits for, made as the pane makes it (the decoder loaded ahead, a thumbnail in the
// decoder process). The start-up benchmark sets the pane beside this.
// PICTURE is a path of the default scenario's machine, as the pane names it.
// Usage: heic-floor FILE.png PICTURE.heic [MAX-PIXEL-SIZE]
int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: heic-floor FILE.png PICTURE.heic [MAX-PIXEL-SIZE]\n", stderr);
        return 2;
    }
    runtime::reset(runtime::Mode::deterministic);
    pictrel::loadHeifDecoderAhead();
    const auto source = JvImageSourceCreateWithURL(ZqURL::fileURLWithPath(argv[2]), nullptr);
    plist::Dictionary options;
    options.set(kJvImageSourceCreateThumbnailFromImageIfAbsent, plist::Value(true));
    options.set(kJvImageSourceThumbnailMaxPixelSize, plist::Value(std::int64_t{argc == 4 ? std::atoi(argv[3]) : 512}));
    const auto thumbnail = source ? JvImageSourceCreateThumbnailAtIndex(source, 0, &options) : nullptr;
    pictrel::releaseHeifDecoderAhead();
    if (!thumbnail) {
        std::fprintf(stderr, "heic-floor: %s was not decoded\n", argv[2]);
        return 1;
    }
    auto error = zentra::paint::writeSnapshot(zentra::Text("One frame"), {720, 900}, 1, argv[1]);
    pictrel::collectReleasedDecoders(true);
    if (error) {
        std::fprintf(stderr, "heic-floor: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
