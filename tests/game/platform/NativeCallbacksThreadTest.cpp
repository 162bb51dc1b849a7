/*
 * Four host threads each send 2,500 answers through the native callbacks while the test's own
 * thread keeps running frames. The answers end up in the fixture's layer, in a custom event
 * listener or in ConfigData. The checks start after the queue is empty and the threads are joined,
 * so the collected lists are complete when they are read.
 */
#include <atomic>
#include <map>
#include <thread>

#include "BridgeFixture.h"
#include "game/platform/NativeCallbacks.h"

namespace {

class NativeCallbacksThreadTest : public BridgeFixture {};

// Host threads fire answers while the main loop runs frames; every answer must reach the game
// exactly once, on the main thread, and in the order each thread sent it.
TEST_F(NativeCallbacksThreadTest, TenThousandAnswersFromHostThreadsWhileFramesRun) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2500;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> nativeValues;
    bool offMainThread = false;
    director->getEventDispatcher()->addCustomEventListener("LOAD_NATIVE_EVENT", [&](qv::EventCustom* e) {
        offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
        nativeValues.push_back(*static_cast<int*>(e->getUserData()));
    });

    std::atomic<int> finished{0};
    std::vector<std::thread> host;
    for (int t = 0; t < kThreads; ++t) {
        host.emplace_back([t, &finished] {
            for (int i = 0; i < kPerThread; ++i) {
                // The remainder fixes the mix: of five answers in a row two go to onGoThroughVideo
                // and one to each other callback. So kEach is 4 * 2500 / 5 = 2000, and 4000
                // results are due.
                switch (i % 5) {
                    case 0:
                    case 1: onGoThroughVideo(t, i, 1); break;
                    case 2: onVideoLoadFeedback(100 + t, i, true); break;
                    case 3: vivoNativeNativeAdLoadCb(t * 100000 + i); break;
                    default: onCloseStartAppAd(t * 100000 + i); break;
                }
            }
            finished.fetch_add(1);
        });
    }
    int framesRun = 0;
    // The counter is read before the queue. Once it shows four, no thread has anything left to
    // post, so an empty queue then means that nothing more will come.
    while (finished.load() < kThreads || qv::MainThreadQueue::shared().pending() > 0) {
        frame();
        ++framesRun;
    }
    for (auto& th : host) th.join();
    frame();

    constexpr int kEach = kThreads * kPerThread / 5;
    ASSERT_EQ(layer->results.size(), static_cast<size_t>(2 * kEach));
    ASSERT_EQ(layer->returns.size(), static_cast<size_t>(kEach));
    ASSERT_EQ(nativeValues.size(), static_cast<size_t>(kEach));
    EXPECT_FALSE(offMainThread);
    EXPECT_GT(framesRun, 0);

    std::map<int, int> lastKind;
    for (const auto& [receiver, kind, result] : layer->results) {
        EXPECT_EQ(result, 1);
        auto it = lastKind.find(receiver);
        if (it != lastKind.end()) {
            EXPECT_LT(it->second, kind) << "thread " << receiver << " out of order";
        }
        lastKind[receiver] = kind;
    }
    std::map<long long, long long> lastReturn;
    for (long long v : layer->returns) {
        // The value splits back into thread and index, 200003 into 2 and 3. Storing the index plus
        // 1 keeps it above the map's initial 0.
        auto& last = lastReturn[v / 100000];
        EXPECT_LT(last, v % 100000 + 1);
        last = v % 100000 + 1;
    }
    ConfigData& data = *ConfigData::getInstance();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(data.adVideoIsLoaded(100 + t, 2));
        EXPECT_TRUE(data.adVideoIsLoaded(100 + t, kPerThread - 3));
    }
}

}  // namespace
