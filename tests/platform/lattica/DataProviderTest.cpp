/*
 * Tests a provider whose bytes come from a make callback that runs lazily. The test counts calls
 * to make and to the release callback that make returns. It also reads bytes() from several
 * threads at once and checks that an empty made value reads as no bytes.
 */
#include "platform/lattica/DataProvider.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// A provider whose bytes are made on first read: made once, whichever threads read first,
// given back once when the last holder lets go, and neither when nothing ever reads it.
TEST(DataProviderMadeOnRead, MakesItsBytesOnceOnFirstReadAndGivesThemBackOnce) {
    static const std::array<std::uint8_t, 8> pixels{1, 2, 3, 4, 5, 6, 7, 8};
    std::atomic<int> made = 0, released = 0;
    auto make = [&] {
        ++made;
        return JvDataProviderMade{nullptr, pixels.data(), [&](void*, const void* data, std::size_t size) {
                                      EXPECT_EQ(data, pixels.data());
                                      EXPECT_EQ(size, pixels.size());
                                      ++released;
                                  }};
    };
    { JvDataProvider unread(pixels.size(), make); }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(released, 0);

    auto provider = std::make_shared<const JvDataProvider>(pixels.size(), make);
    EXPECT_EQ(made, 0);
    std::vector<const std::byte*> seen(4);
    std::vector<std::thread> readers;
    // Four threads race on the first bytes() call. Each stores the pointer it saw so that all of
    // them can be compared with the array afterward.
    for (auto& where : seen) readers.emplace_back([&provider, &where] { where = provider->bytes().data(); });
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(made, 1);
    for (const auto* where : seen) EXPECT_EQ(where, reinterpret_cast<const std::byte*>(pixels.data()));
    EXPECT_EQ(provider->bytes().size(), pixels.size());
    EXPECT_EQ(made, 1);
    // Dropping the last shared_ptr destroys the provider, which must call release once, with the
    // made pointer and size.
    provider.reset();
    EXPECT_EQ(released, 1);
}

TEST(DataProviderMadeOnRead, NoBytesMadeReadsAsNone) {
    // The declared size of 16 does not decide the result: a default-made value holds no data and
    // gives an empty span.
    JvDataProvider provider(16, [] { return JvDataProviderMade{}; });
    EXPECT_TRUE(provider.bytes().empty());
}

}  // namespace
