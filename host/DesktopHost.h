// The desktop's host activity: it registers every static method of the host class in the
// engine's host-method registry and answers as a phone's host would, through the native entry
// points, from a thread of its own (HostWorker). Calls from the game return at once.
//
//   rewarded videos, interstitials  an on-screen AdOverlay for a couple of seconds of frame
//                                   time, then the result: video_result for a finished
//                                   rewarded video, 1 for an interstitial, 0 when closed early
//                                   or failed (see AdOutcome); the rest of the scene stands
//                                   still meanwhile (SceneFreeze)
//   preloads                        a readiness report for the slot: videos (slot, 1),
//                                   interstitials (1, 1) for the generic slot 0, else (slot, 1);
//                                   a shown interstitial is reported not ready again (its own
//                                   slot's placement when that was loaded, else (1, 1))
//   logins                          answered at once from the settings (vivo user; OPPO token
//                                   and ssoid, which are never logged)
//   analytics                       JSON lines in <data dir>/analytics.jsonl
//   device queries                  platform, country and network from the settings
//   openURL                         the desktop's opener, for http/https only, without a shell
//   exitApp                         ends the Director
//
// The headless runner and tests steer it through the hooks at the end: the outcome of the
// next advertisements, and holding answers back to deliver them on demand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/platform/PlatformSettings.h"

namespace qvhost {

enum class AdOutcome {
    Complete,    // shown to the end
    CloseEarly,  // the player closed it before the end: result 0
    Fail,        // nothing to show (no fill): no video ready, requests answered 0 at once
};

struct HostOptions {
    PlatformSettings settings;
    // Where analytics.jsonl goes; "" for the engine's writable directory.
    std::string dataDir;
    // Frame time an advertisement stays on screen, and before it is closed early.
    float adSeconds = 2.f;
    float closeEarlySeconds = 0.5f;
    // Started with the address as its one argument.
    std::string urlOpener = "xdg-open";
};

// What the host has been asked to show, for the runner's state dumps.
struct HostState {
    bool bannerShown = false;
    bool bannerAllowed = true;
    int nativeSlot = -1;  // -1: no native ad
    bool lightKeptOn = false;
    int adsShown = 0;     // overlays put on screen
    std::vector<std::string> openedUrls;
};

class DesktopHost {
public:
    explicit DesktopHost(HostOptions options);
    // Takes its methods out of the registry; answers already handed to the worker are sent,
    // held ones are dropped.
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Registers (again) every host method under AppActivityCalssName.
    void install();
    void uninstall();

    // ---- hooks (main thread)
    void setAdOutcome(AdOutcome outcome);
    AdOutcome adOutcome() const;
    // While held, answers wait in the host until deliverAnswers().
    void setHoldAnswers(bool hold);
    // Hands every held answer to the host thread, in order; returns how many.
    size_t deliverAnswers();
    size_t heldAnswers() const;
    // Blocks until the host thread has sent everything handed to it so far; the answers are
    // then on the main-thread queue for the next frame.
    void waitIdle();

    HostState state() const;
    const std::string& analyticsPath() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace qvhost
