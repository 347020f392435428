#include <cstdio>
#include <cstring>

// The settings application's stand-in. It hosts the pane once the pane's views exist;
// until then it only answers --help.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: displays-pane [--help]");
            return 0;
        }
    }
    std::puts("displays-pane: the pane has no views to show yet");
    return 0;
}
