/*
 * Turns the game's platform requests into static method calls on the host activity and carries the
 * host's answers back into the game. Requests go through callHost or callHostLogged with a method
 * name and a signature; queries unwrap an optional reply into a neutral value. Advertisement
 * results travel through routeAdResult and gameLayer to the layer on screen, while login and
 * native-ad answers go out as custom events. The static fields link the two halves: showVideo
 * stores the pair that vivoNativeVideoCloseCb reads later, and iReciever has to be set before an
 * interstitial's result arrives.
 */
#include "game/platform/CrossSDK.h"

#include <optional>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/system/HostMethods.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/ConfigDataKeys.h"
#include "game/platform/AdResultReceiver.h"
#include "game/platform/HttpRequestHelper.h"

// The definition has external linkage only because the included header declares it extern; a
// namespace-scope const is otherwise private to its file.
const char* const AppActivityCalssName = "org/quorvel/game/AppActivity";

namespace {

// Signatures are in JNI notation: argument types in parentheses, then the return type, so (I)V
// takes one int and returns nothing. The argument list passed along has to match it in number,
// type and order.
constexpr const char* kVoid = "()V";
constexpr const char* kInt = "(I)V";

qv::HostMethods& host() { return qv::HostMethods::getInstance(); }

// The result says whether the host call went through. Callers that drop it treat the request as
// optional, so a failure has no effect on the game.
bool callHost(const char* method, const char* signature, const qv::HostArgs& args = {}) {
    return host().callVoid(AppActivityCalssName, method, signature, args);
}

// A request whose two log texts follow the pattern "JniFun call <method> success!/fail!".
void callHostLogged(const char* method, const char* signature, const qv::HostArgs& args = {}) {
    if (callHost(method, signature, args)) QV_LOG("JniFun call %s success!", method);
    else QV_LOG("JniFun call %s fail!", method);
}

// The game layer of the running scene, or null while there is none (no scene yet, the scene
// not running, the layer not built, or a layer that takes no host answers).
AdResultReceiver* gameLayer() {
    // The steps go from the director to the scene to the named child, and each may yield null. The
    // layer is looked up afresh for each answer, because the scene may have changed since the
    // request and a kept pointer could dangle.
    qv::Director* director = qv::Director::peekInstance();
    if (!director) return nullptr;
    qv::Scene* scene = director->getRunningScene();
    if (!scene || !scene->isRunning()) return nullptr;
    // The child comes back as an engine node that knows nothing of AdResultReceiver, so the cast
    // has to be checked at run time. It gives null for a missing child as well as for one without
    // the interface.
    return dynamic_cast<AdResultReceiver*>(scene->getChildByName("mainGameLayer"));
}

void routeAdResult(int receiver, int kind, int result) {
    if (AdResultReceiver* layer = gameLayer()) layer->onADSccussCallFunc(receiver, kind, result);
}

// With no Director yet there is no listener to tell.
void dispatchEvent(const char* name, void* data) {
    if (qv::Director* director = qv::Director::peekInstance())
        director->getEventDispatcher()->dispatchCustomEvent(name, data);
}

}  // namespace

// ---- requests

void CrossSDK::resetState() {
    // These repeat the initialisers in the class definition; a changed start value has to be
    // changed in both places.
    _iRecieveMType = -1;
    _iRecieveSType = -1;
    iReciever = 0;
    _isShenzhenIp = false;
    _enableNativeAdForVivoNative = true;
    _nativeAdIntervalForVivoNative = 60;
}

void CrossSDK::setBannerShowAttr(bool visible) { callHost("setABannerVisible", "(Z)V", {visible}); }

void CrossSDK::preloadVideoResource(int slot) { callHost("invokeLoadVideoID", kInt, {slot}); }

void CrossSDK::preloadIntertialResource(const int& slot) { callHost("invokeLoadInteralID", kInt, {slot}); }

void CrossSDK::preloadIntertialLoadResource() {}

// The two branches differ in who remembers the pair: showVideo keeps it in static fields, while
// the other host method receives it as arguments and hands it back to backClickRewardCall.
void CrossSDK::triggerRewardVideo(int receiver, int kind) {
    // Asked afresh each time: the channel decides which host flow answers.
    if (isNativeVivo()) {
        showVideo(receiver, kind);
        return;
    }
    callHost("onClickRewardVideoUnlock", "(II)V", {receiver, kind});
}

void CrossSDK::onClickRewardVideoUnlock(const int& receiver, const int& kind) { triggerRewardVideo(receiver, kind); }

void CrossSDK::showVideo(int receiver, int kind) {
    // The pair is stored before the host is called, so an answer finds it however soon it comes.
    // There is room for one pair: a second request overwrites the first, and the next answer goes
    // to the newer receiver.
    _iRecieveMType = receiver;
    _iRecieveSType = kind;
    callHostLogged("showVideo", kVoid);
}

void CrossSDK::triggerInternalBtnVideo(const int& slot, const int& /*second*/) {
    callHost("onClickInternalVideo", kInt, {slot});
}

void CrossSDK::showInterAd(const int& slot) { callHostLogged("showInterAd", kInt, {slot}); }

void CrossSDK::showBanner() { callHostLogged("showBanner", kVoid); }

void CrossSDK::hideBanner() { callHostLogged("hideBanner", kVoid); }

void CrossSDK::showNative(const int& slot) { callHostLogged("showNative", kInt, {slot}); }

void CrossSDK::hideNative() { callHostLogged("hideNative", kVoid); }

void CrossSDK::addDesignEvent(const char* eventId, const char* /*extra*/) {
    // Building a std::string from a null pointer is undefined, so a null id becomes an empty one.
    const std::string id = eventId ? eventId : "";
    if (!callHost("addDesignEventWithEventId", "(Ljava/lang/String;)V", {id})) {
        QV_LOG("JniFun call addDesignEventWithEventId fail!");
    }
}

void CrossSDK::keepLightOn() { callHost("keepLightOn", kVoid); }

void CrossSDK::actualCloseAppliction() { callHost("exitApp", kVoid); }

void CrossSDK::vivoNativeLogin() { callHostLogged("vivoLogin", kVoid); }

// Returns before the answer is in; until the handler in HttpRequestHelper runs, the native-ad
// fields keep their present values.
void CrossSDK::getVivoNativeAdCfg() { HttpRequestHelper::makeHttpRequestOnNativeAdCfg(); }

void CrossSDK::getkNetIp() { HttpRequestHelper::makeHttpRequestOnNetInfo(); }

// ---- queries

std::string CrossSDK::getCountryShortDes() {
    return host().callString(AppActivityCalssName, "getCountryCode", "()Ljava/lang/String;").value_or("");
}

bool CrossSDK::isNetConnected() { return host().callBool(AppActivityCalssName, "getNetType", "()Z").value_or(false); }

std::string CrossSDK::getNativePlatform() {
    return host().callString(AppActivityCalssName, "getNativePlatform", "()Ljava/lang/String;").value_or("");
}

// Asks the host on each call and keeps no result. A host that gives no channel yields "", which
// does not match, so the ordinary flow is taken.
bool CrossSDK::isNativeVivo() { return getNativePlatform() == "VivoNative"; }

bool CrossSDK::isVideoLoaded(int /*a*/, int /*b*/) {
    const std::optional<bool> ready = host().callBool(AppActivityCalssName, "hasVideo", "()Z");
    // The test is whether the host replied, not what it replied: a reply of false logs "success!"
    // and still returns false.
    QV_LOG(ready ? "JniFun call hasVideo success!" : "JniFun call hasVideo fail!");
    return ready.value_or(false);
}

// ---- answers

void CrossSDK::backClickRewardCall(int receiver, int kind, int result) { routeAdResult(receiver, kind, result); }

void CrossSDK::backClickInteralCall(int kind, int result) { routeAdResult(iReciever, kind, result); }

void CrossSDK::backInteralAdLoaCase(int a, int b, bool loaded) { ConfigData::getInstance()->adLoadInfo(a, b, loaded); }

void CrossSDK::backRewardVideoAdLoaCase(int a, int b, bool loaded) {
    ConfigData::getInstance()->adLoadVideoInfo(a, b, loaded);
}

void CrossSDK::backCloseStartVideoAdSccuss(long long secondsAway) {
    if (AdResultReceiver* layer = gameLayer()) layer->appWillEnerForground(secondsAway);
}

// The name is stored before the event goes out, so a listener that reacts at once can already read
// it.
void CrossSDK::vivoNativeLoginSuccessCb(const std::string& name) {
    QV_LOG("=============vivoNativeLoginSuccessCb==========:");
    // The player record reads this key to skip the login on later starts.
    qv::UserDefault::getInstance().setStringForKey(ConfigDataKeys::kVivoUserName, name);
    dispatchEvent("EVN_LOADWAIT_OVER", nullptr);
}

void CrossSDK::vivoNativeVideoCloseCb(bool completed) {
    // After showVideo(8, 2), a video watched to the end reaches the layer as (8, 2, 1) and one
    // closed early as (8, 2, 0). The pair is not cleared afterwards.
    routeAdResult(_iRecieveMType, _iRecieveSType, completed ? 1 : 0);
}

void CrossSDK::vivoNativeNativeAdLoadCb(int value) {
    QV_LOG("=======CrossSDK======vivoNativeNativeAdLoadCb");
    // The event carries an untyped pointer, so the number needs an address. This local ends with
    // the function; a listener that wants the value later has to copy the int, not keep the
    // pointer.
    int copy = value;
    dispatchEvent("LOAD_NATIVE_EVENT", &copy);
}

void CrossSDK::vivoNativeNativeAdCloseCb() {
    QV_LOG("=======CrossSDK======vivoNativeNativeAdCloseCb");
    dispatchEvent("CLOSE_NATIVE_EVENT", nullptr);
}
