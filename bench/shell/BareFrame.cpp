#include "platform/Runtime.h"
#include "platform/Zentra.h"
#include "platform/zentra/paint/Snapshot.h"

#include <cstdio>

// The least a program built on the toolkit does to show something: evaluate one text, lay
// it out, paint it and write the picture. The start-up benchmark sets the pane's start-up
// beside this. Usage: bare-frame FILE.png
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bare-frame FILE.png\n", stderr);
        return 2;
    }
    runtime::reset(runtime::Mode::deterministic);
    auto error = zentra::paint::writeSnapshot(zentra::Text("One frame"), {720, 900}, 1, argv[1]);
    if (error) {
        std::fprintf(stderr, "bare-frame: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
