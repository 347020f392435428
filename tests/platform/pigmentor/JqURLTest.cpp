/*
 * Checks that JqURL::fileURL tidies a path and that description() gives the percent-encoded file
 * URL, plus one URL that has no path.
 */
#include "platform/pigmentor/JqURL.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JqURL, AFileURLFoldsItsPathAndPercentEncodesItsDescription) {
    struct Case {
        const char* path;
        const char* folded;
        const char* description;
    };
    // Runs of slashes fold to one, a trailing slash is dropped and a missing leading slash is
    // added, so an empty path and "///" both become "/". Space, %, # and ? and each UTF-8 byte are
    // percent-encoded, while the last row's characters are kept.
    const Case cases[] = {
        {"/Library/Pigmentor/Profiles/sRGB.icc", "/Library/Pigmentor/Profiles/sRGB.icc",
         "file:///Library/Pigmentor/Profiles/sRGB.icc"},
        {"//Users///ada/Profiles//", "/Users/ada/Profiles", "file:///Users/ada/Profiles"},
        {"Library/a b.icc", "/Library/a b.icc", "file:///Library/a%20b.icc"},
        {"/x/Bj\xC3\xB6rk 100%#?.icc", "/x/Bj\xC3\xB6rk 100%#?.icc", "file:///x/Bj%C3%B6rk%20100%25%23%3F.icc"},
        {"/-._~!$&'()*+,;=:@", "/-._~!$&'()*+,;=:@", "file:///-._~!$&'()*+,;=:@"},
        {"///", "/", "file:///"},
        {"", "/", "file:///"},
    };
    for (const auto& [path, folded, description] : cases) {
        SCOPED_TRACE(path);
        const auto url = JqURL::fileURL(path);
        EXPECT_EQ(url.path(), std::string(folded));
        EXPECT_EQ(url.description(), description);
    }
    EXPECT_EQ(JqURL::withoutPath("x-display-profile:7").description(), "x-display-profile:7");
}

}  // namespace
