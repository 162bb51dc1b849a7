#include "game/platform/CrossSDK.h"

#include "engine/core/Log.h"
#include "engine/system/HostMethods.h"

const char* const AppActivityCalssName = "org/quorvel/game/AppActivity";

namespace {
qv::HostMethods& host() { return qv::HostMethods::getInstance(); }
}  // namespace

void CrossSDK::addDesignEvent(const char* eventId, const char* /*extra*/) {
    const std::string id = eventId ? eventId : "";
    if (!host().callVoid(AppActivityCalssName, "addDesignEventWithEventId", "(Ljava/lang/String;)V",
                         {id})) {
        QV_LOG("JniFun call addDesignEventWithEventId fail!");
    }
}

std::string CrossSDK::getNativePlatform() {
    return host()
        .callString(AppActivityCalssName, "getNativePlatform", "()Ljava/lang/String;")
        .value_or("");
}

bool CrossSDK::isNativeVivo() { return getNativePlatform() == "VivoNative"; }

bool CrossSDK::isVideoLoaded(int /*a*/, int /*b*/) {
    const std::optional<bool> ready = host().callBool(AppActivityCalssName, "hasVideo", "()Z");
    QV_LOG(ready ? "JniFun call hasVideo success!" : "JniFun call hasVideo fail!");
    return ready.value_or(false);
}
