/*
 * Moves calls arriving on a host thread over to the game's main thread. The extern "C" functions
 * wrap their arguments in a lambda and hand it to onMainThread, which posts it to the shared
 * queue; CrossSDK and HttpRequestHelper are called only from inside those tasks. Text arguments
 * first become std::string objects owned by the task.
 */
#include "game/platform/NativeCallbacks.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "game/platform/CrossSDK.h"
#include "game/platform/HttpRequestHelper.h"

namespace {

void onMainThread(qv::MainThreadQueue::Task task) { qv::MainThreadQueue::shared().post(std::move(task)); }

}  // namespace

// Null stands for three cases the caller cannot tell apart: no text, an empty text and a failed
// allocation. For "abc" it allocates 4 bytes and copies the terminator together with the letters.
char* jstringconverttoCharPtr(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text);
    if (n == 0) return nullptr;
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n + 1);
    return copy;
}

// The null test is needed because building a std::string from a null pointer is undefined.
std::string jstringconverttoString(const char* text) { return text ? std::string(text) : std::string(); }

extern "C" {

void onGoThroughVideo(int receiver, int kind, int result) {
    QV_LOG("onGoThroughVideo");
    onMainThread([=] { CrossSDK::backClickRewardCall(receiver, kind, result); });
}

void onGoInteralVideo(int kind, int result) {
    QV_LOG("onGoThroughInternal");
    onMainThread([=] { CrossSDK::backClickInteralCall(kind, result); });
}

void onGoInteralVideoSccuss(int a, int b, bool loaded) {
    QV_LOG("on load internal feedback ");
    onMainThread([=] { CrossSDK::backInteralAdLoaCase(a, b, loaded); });
}

void onVideoLoadFeedback(int a, int b, bool loaded) {
    QV_LOG("on load video feedback");
    onMainThread([=] { CrossSDK::backRewardVideoAdLoaCase(a, b, loaded); });
}

void onCloseStartAppAd(long long secondsAway) {
    onMainThread([=] { CrossSDK::backCloseStartVideoAdSccuss(secondsAway); });
}

void GetTokenAndSsoidCallBack(const char* token, const char* ssoid) {
    // The captures build both strings before this function returns. Capturing the bare pointers
    // would leave the task reading host memory later, when it may already be released.
    onMainThread([token = jstringconverttoString(token), ssoid = jstringconverttoString(ssoid)] {
        // Before the first scene runs nobody waits for the login; it is not sent.
        const qv::Director* director = qv::Director::peekInstance();
        if (!director || !director->getRunningScene()) return;
        HttpRequestHelper::makeHttpRequestOnOppoInfo(token, ssoid);
    });
}

void vivoNativeLoginSuccessCb(const char* name) {
    onMainThread([name = jstringconverttoString(name)] { CrossSDK::vivoNativeLoginSuccessCb(name); });
}

void vivoNativeVideoCloseCb(bool completed) {
    onMainThread([=] { CrossSDK::vivoNativeVideoCloseCb(completed); });
}

void vivoNativeNativeAdLoadCb(int value) {
    onMainThread([=] { CrossSDK::vivoNativeNativeAdLoadCb(value); });
}

void vivoNativeNativeAdCloseCb() {
    onMainThread([] { CrossSDK::vivoNativeNativeAdCloseCb(); });
}

}  // extern "C"
