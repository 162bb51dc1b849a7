// The game's one doorway to the host activity: every request becomes a static method call on
// the host class through the engine's host-method registry. A host method that is missing is
// never an error for the game; the call logs and a query gives its neutral value.
#pragma once

#include <string>

// The host activity class, in the slash form the host-method registry expects.
extern const char* const AppActivityCalssName;

class CrossSDK {
public:
    CrossSDK() = delete;

    // Analytics: only the event id reaches the host; `extra` is always "" from the game.
    static void addDesignEvent(const char* eventId, const char* extra);

    // The host's channel; "" when the host does not say.
    static std::string getNativePlatform();
    // Exactly "VivoNative" selects the vivo flows.
    static bool isNativeVivo();
    // Whether a rewarded video is ready; the two numbers are not passed on.
    static bool isVideoLoaded(int a, int b);
};
