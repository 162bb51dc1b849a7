// The native entry points the host activity calls, one per native method of the host class,
// named after the method. On a phone they would be the JNI exports (with the environment and
// class first); here any thread may call them with plain values, texts as UTF-8.
//
// None of them touches game state: each copies its arguments into a closure, queues it on the
// main-thread queue and returns at once. The closure runs at the start of the next frame and
// calls the matching CrossSDK answer (token answers start the login request, provided a scene is
// running by then).
#pragma once

#include <string>

extern "C" {
void onGoThroughVideo(int receiver, int kind, int result);
void onGoInteralVideo(int kind, int result);
void onVideoLoadFeedback(int a, int b, bool loaded);
void onGoInteralVideoSccuss(int a, int b, bool loaded);
void onCloseStartAppAd(long long secondsAway);
void GetTokenAndSsoidCallBack(const char* token, const char* ssoid);
void vivoNativeLoginSuccessCb(const char* name);
void vivoNativeVideoCloseCb(bool completed);
void vivoNativeNativeAdLoadCb(int value);
void vivoNativeNativeAdCloseCb();
}

// A newly allocated NUL-terminated copy of a host text, or null for a null or empty text. The
// caller frees it with free().
char* jstringconverttoCharPtr(const char* text);
// The same as an owned text; "" where the first gives null.
std::string jstringconverttoString(const char* text);
