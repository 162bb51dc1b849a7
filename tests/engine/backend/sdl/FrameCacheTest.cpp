/*
 * Drives a cache that keeps unused entries for two frames through expiry, replacement and
 * destruction, while its release callback records each value, so a wrong order or a double release
 * shows up in the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/FrameCache.h"

using qv::sdl::FrameCache;

TEST(FrameCacheTest, EntriesLiveWhileUsedAndAreReleasedOnceAfterKeepFramesUnused) {
    std::vector<int> released;
    {
        // The callback writes to released, so that vector is declared outside this block and
        // outlives the cache.
        FrameCache<int> cache(2, [&](int& v) { released.push_back(v); });
        cache.insert("a", 1);
        cache.insert("b", 2);
        for (int f = 0; f < 5; ++f) {
            ASSERT_NE(cache.find("a"), nullptr) << "frame " << f;
            cache.endFrame();
        }
        EXPECT_EQ(released, std::vector<int>{2}) << "b went after 2 unused frames, a stayed";
        EXPECT_EQ(cache.find("b"), nullptr);

        cache.insert("a", 10);  // replacing releases the old value
        EXPECT_EQ(released, (std::vector<int>{2, 1}));
        const int* a = cache.find("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(*a, 10);
        EXPECT_EQ(cache.size(), 1u);
    }
    EXPECT_EQ(released, (std::vector<int>{2, 1, 10})) << "the rest goes with the cache";
}
