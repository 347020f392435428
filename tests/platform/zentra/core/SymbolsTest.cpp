#include "platform/zentra/core/Symbols.h"

#include <gtest/gtest.h>

namespace zentra {
namespace {

// Every symbol the pane shows must be in the set: layout gives an unknown name no size, so it
// would silently vanish from the page.
constexpr std::string_view kSymbolsThePaneShows[] = {
    "chevron.compact.left",
    "exclamationmark.triangle.fill",
    "ellipsis.circle",
    "info.circle",
    "beamoravideo",
    "plus",
    "minus",
};

TEST(Symbols, EverySymbolThePaneShowsHasAGlyphWithAPositiveWidth) {
    for (std::string_view name : kSymbolsThePaneShows) {
        SCOPED_TRACE(name);
        const SymbolGlyph* glyph = symbolGlyph(name);
        ASSERT_NE(glyph, nullptr);
        EXPECT_GT(glyph->aspect, 0);
    }
}

}  // namespace
}  // namespace zentra
