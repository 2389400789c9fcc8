// Row sharing between the render thread and the helper thread.
#include "engine/backend/software/row_splitter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Engine {
namespace {

// Counts how often each row was drawn and by which thread.
struct RowCounter {
    // Atomics can be neither copied nor moved, so the vector gets its full size in the constructor
    // and cannot grow later.
    std::vector<std::atomic<int>> drawn;
    std::vector<std::thread::id> by;
    explicit RowCounter(int rows) : drawn(rows), by(rows) {}

    // The context arrives as const void*, so the const is cast away to count. That is defined only
    // because the counters in these tests are themselves non-const objects. The range is half
    // open: y1 is not drawn.
    static void Rows(const void* context, int y0, int y1) {
        auto& counter = *const_cast<RowCounter*>(static_cast<const RowCounter*>(context));
        for (int y = y0; y < y1; ++y) {
            counter.drawn[y].fetch_add(1);
            counter.by[y] = std::this_thread::get_id();
        }
    }
};

TEST(RowSplitter, EveryRowIsDrawnOnceWithOrWithoutTheHelper) {
    struct Case {
        int y0, y1;
        std::int64_t pixels;
    };
    // Among them are a single row, an odd count of 73 rows (5 to 77) and an empty range, which
    // must draw nothing.
    const Case cases[] = {{0, 100, 100000}, {3, 4, 100000},   {5, 78, 100000},
                          {0, 2, 100000},   {10, 10, 100000}, {0, 50, 10}};
    for (bool helper : {false, true}) {
        RowSplitter splitter;
        // The result tells whether a helper is there afterwards, so switching it off returns
        // false.
        ASSERT_EQ(splitter.SetHelper(helper), helper);
        for (const Case& c : cases) {
            RowCounter counter(100);
            splitter.Run(&RowCounter::Rows, &counter, c.y0, c.y1, c.pixels);
            // All 100 rows are checked, not just the range, so a row drawn past either end also
            // fails.
            for (int y = 0; y < 100; ++y) {
                EXPECT_EQ(counter.drawn[y].load(), y >= c.y0 && y < c.y1 ? 1 : 0)
                    << "row " << y << " of [" << c.y0 << ", " << c.y1 << ") helper " << helper;
            }
        }
    }
}

TEST(RowSplitter, LargeBlitsShareRowsAndSmallOnesStayOnTheCaller) {
    RowSplitter splitter;
    ASSERT_TRUE(splitter.SetHelper(true));
    RowCounter large(64);
    // The limit is inclusive: exactly this many pixels are shared, one fewer stays on the caller.
    splitter.Run(&RowCounter::Rows, &large, 0, 64, RowSplitter::kMinPixelsToSplit);
    // The caller takes the first rows and the helper the last. Only the two end rows are checked,
    // so the split may fall anywhere between.
    EXPECT_EQ(large.by[0], std::this_thread::get_id());
    EXPECT_NE(large.by[63], std::this_thread::get_id());
    RowCounter small(64);
    splitter.Run(&RowCounter::Rows, &small, 0, 64, RowSplitter::kMinPixelsToSplit - 1);
    EXPECT_EQ(small.by[63], std::this_thread::get_id());
}

TEST(RowSplitter, ManyBlitsInARowAndAfterTheHelperSleptAllFinish) {
    RowSplitter splitter;
    ASSERT_TRUE(splitter.SetHelper(true));
    RowCounter counter(32);
    for (int i = 0; i < 2000; ++i) {
        splitter.Run(&RowCounter::Rows, &counter, 0, 32, RowSplitter::kMinPixelsToSplit);
    }
    // Long enough for the helper to stop spinning and sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // This run has to wake the sleeping helper. It brings each row to 2000 + 1 = 2001 draws.
    splitter.Run(&RowCounter::Rows, &counter, 0, 32, RowSplitter::kMinPixelsToSplit);
    for (int y = 0; y < 32; ++y) EXPECT_EQ(counter.drawn[y].load(), 2001) << "row " << y;
}

TEST(RowSplitter, HelperStopsAndStartsAgain) {
    RowSplitter splitter;
    ASSERT_TRUE(splitter.SetHelper(true));
    EXPECT_FALSE(splitter.SetHelper(false));
    EXPECT_FALSE(splitter.HasHelper());
    ASSERT_TRUE(splitter.SetHelper(true));
    RowCounter counter(16);
    splitter.Run(&RowCounter::Rows, &counter, 0, 16, RowSplitter::kMinPixelsToSplit);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(counter.drawn[y].load(), 1) << "row " << y;
    // The counts alone would also pass if the caller drew everything; the last row's thread shows
    // that the restarted helper takes part.
    EXPECT_NE(counter.by[15], std::this_thread::get_id());
}

}  // namespace
}  // namespace Engine
