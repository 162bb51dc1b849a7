// The game's one doorway to the host activity: every request becomes a static method call on
// the host class through the engine's host-method registry. A host method that is missing is
// never an error for the game; the call logs and a query gives its neutral value.
//
// The answer operations (back..., vivoNative...Cb) change game state and run on the main thread
// only; the native entry points (NativeCallbacks.h) queue them there from the host's threads.
// Advertisement results and the return to the foreground reach the game layer, the running
// scene's child "mainGameLayer", through AdResultReceiver; with no running scene or no such
// layer they are dropped without a word.
#pragma once

#include <string>

// The host activity class, in the slash form the host-method registry expects.
extern const char* const AppActivityCalssName;

class CrossSDK {
public:
    CrossSDK() = delete;

    // ---- state (main thread)
    // Receiver and kind of the last rewarded video asked for on the vivo platform; its answer
    // carries no pair of its own.
    static inline int _iRecieveMType = -1;
    static inline int _iRecieveSType = -1;
    // Receiver the next button interstitial's result goes to; callers set it first.
    static inline int iReciever = 0;
    // Set by the web configuration answers.
    static inline bool _isShenzhenIp = false;
    static inline bool _enableNativeAdForVivoNative = true;
    static inline int _nativeAdIntervalForVivoNative = 60;
    // Every field above back to its start value (a new session, a test).
    static void resetState();

    // ---- requests
    static void setBannerShowAttr(bool visible);
    static void preloadVideoResource(int slot);
    static void preloadIntertialResource(const int& slot);
    // Nothing to preload on this host; kept for the callers.
    static void preloadIntertialLoadResource();
    // Rewarded video: on the vivo platform through showVideo (the pair is kept for the answer),
    // elsewhere through the host's onClickRewardVideoUnlock, which hands the pair back itself.
    static void triggerRewardVideo(int receiver, int kind);
    static void onClickRewardVideoUnlock(const int& receiver, const int& kind);
    static void showVideo(int receiver, int kind);
    // The second number is not passed on.
    static void triggerInternalBtnVideo(const int& slot, const int& second);
    static void showInterAd(const int& slot);
    static void showBanner();
    static void hideBanner();
    static void showNative(const int& slot);
    static void hideNative();
    // Analytics: only the event id reaches the host; `extra` is always "" from the game.
    static void addDesignEvent(const char* eventId, const char* extra);
    static void keepLightOn();
    static void actualCloseAppliction();
    static void vivoNativeLogin();
    // The web requests that set the three values below.
    static void getVivoNativeAdCfg();
    static void getkNetIp();

    // ---- queries
    // The host's country code; "" when the host does not say.
    static std::string getCountryShortDes();
    // False when the host does not say.
    static bool isNetConnected();
    // The host's channel; "" when the host does not say.
    static std::string getNativePlatform();
    // Exactly "VivoNative" selects the vivo flows.
    static bool isNativeVivo();
    // Whether a rewarded video is ready; the two numbers are not passed on.
    static bool isVideoLoaded(int a, int b);
    static bool enableNativeAd() { return _enableNativeAdForVivoNative; }
    static int getNativeAdInterval() { return _nativeAdIntervalForVivoNative; }
    static bool isShenzhenIp() { return _isShenzhenIp; }

    // ---- answers (main thread)
    static void backClickRewardCall(int receiver, int kind, int result);
    // Routed to iReciever as it stands when this runs.
    static void backClickInteralCall(int kind, int result);
    static void backInteralAdLoaCase(int a, int b, bool loaded);
    static void backRewardVideoAdLoaCase(int a, int b, bool loaded);
    static void backCloseStartVideoAdSccuss(long long secondsAway);
    // Keeps the name and lets the loading screen go on ("EVN_LOADWAIT_OVER").
    static void vivoNativeLoginSuccessCb(const std::string& name);
    // The vivo video's result for the last vivo pair: 1 when watched to the end, else 0.
    static void vivoNativeVideoCloseCb(bool completed);
    // "LOAD_NATIVE_EVENT" with the address of an int holding value, valid during the dispatch.
    static void vivoNativeNativeAdLoadCb(int value);
    // "CLOSE_NATIVE_EVENT" with no data.
    static void vivoNativeNativeAdCloseCb();
};
