/*
 * Plays the phone's side of the host interface on the desktop: it registers the methods the game
 * calls by name and answers them from configured settings. Handlers reach the shared Core through
 * a weak reference, so a call arriving after the host is gone returns an empty value. Changing
 * state is guarded by Core's mutex, while callbacks into the game, analytics lines and page
 * opening are posted to a worker. Callbacks pass through Core::answer(), which can hold them back
 * until deliverAnswers(), so a test decides when results arrive.
 */
#include "host/DesktopHost.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"
#include "engine/system/HostMethods.h"
#include "game/platform/CrossSDK.h"
#include "game/platform/NativeCallbacks.h"
#include "host/AdOverlay.h"
#include "host/AnalyticsLog.h"
#include "host/HostWorker.h"
#include "host/UrlOpener.h"

namespace qvhost {

namespace {

// The JNI descriptor of a Java string; "(" + kString + ")V" is a method that takes one string and
// returns nothing.
constexpr const char* kString = "Ljava/lang/String;";
// Slot 0 preloads the generic interstitial, reported as placement 1.
constexpr int kGenericInterstitial = 1;

std::string analyticsFile(const std::string& dataDir) {
    // Falls back from the given directory to the engine's writable path, and from there to the
    // current directory.
    std::filesystem::path dir = dataDir.empty() ? qv::FileUtils::getInstance().getWritablePath() : dataDir;
    if (dir.empty()) dir = ".";
    std::error_code ec;
    // The error_code form does not throw, so a directory that cannot be created does not stop the
    // host from starting.
    std::filesystem::create_directories(dir, ec);
    return (dir / "analytics.jsonl").string();
}

// The registry checks arguments against the signature, so these always find their type.
int intArg(const qv::HostArgs& args, size_t i) {
    // A missing index or another type gives 0 here, and false or an empty text in the two helpers
    // below.
    const int* v = i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
    return v ? *v : 0;
}
bool boolArg(const qv::HostArgs& args, size_t i) {
    const bool* v = i < args.size() ? std::get_if<bool>(&args[i]) : nullptr;
    return v && *v;
}
std::string textArg(const qv::HostArgs& args, size_t i) {
    const std::string* v = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return v ? *v : std::string();
}

}  // namespace

// What handlers and running advertisements may touch. DesktopHost owns the lasting reference; the
// others lock a weak one for the length of a call, so none of them keeps the worker alive after
// the host is destroyed.
struct DesktopHost::Core {
    explicit Core(HostOptions o)
        : options(std::move(o)), analytics(analyticsFile(options.dataDir)), opener(options.urlOpener) {}

    // The answer goes to the host thread now, or waits while answers are held.
    void answer(HostWorker::Task task) {
        // Testing hold and storing or posting the task happen under one lock, so setHoldAnswers()
        // cannot switch in between. The mutex is not recursive: callers must have released it
        // before they call answer().
        std::lock_guard<std::mutex> lock(mutex);
        if (hold) held.push_back(std::move(task));
        else worker.post(std::move(task));
    }

    // Declared first because analytics and opener are initialised from it. It is const, so
    // handlers read it without the mutex.
    const HostOptions options;
    mutable std::mutex mutex;
    AdOutcome outcome = AdOutcome::Complete;
    bool hold = false;
    std::vector<HostWorker::Task> held;
    std::set<int> interstitialsLoaded;  // placements reported ready and not shown since
    HostState state;
    std::vector<std::string> methods;  // "name\x1fsignature" of what install() registered
    AnalyticsLog analytics;            // host thread only
    UrlOpener opener;                  // host thread only
    HostWorker worker;                 // last: stops (running what it holds) before the above go
};

namespace {
using MakeAnswer = std::function<HostWorker::Task(int result)>;
}  // namespace

DesktopHost::DesktopHost(HostOptions options) : core_(std::make_shared<Core>(std::move(options))) {}

// Handlers are unregistered first, then held answers are dropped undelivered. The lock ends with
// this body, before core_ and the mutex inside it are released.
DesktopHost::~DesktopHost() {
    uninstall();
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->held.clear();
}

void DesktopHost::install() {
    // Makes a repeated install() replace the earlier registrations instead of listing them twice.
    uninstall();
    std::weak_ptr<Core> weak = core_;
    auto& registry = qv::HostMethods::getInstance();
    auto add = [&](const char* name, const std::string& signature, std::function<qv::HostValue(Core&, const std::shared_ptr<Core>&, const qv::HostArgs&)> body) {
        registry.registerMethod(AppActivityCalssName, name, signature, [weak, body](const qv::HostArgs& args) {
            // The locked pointer keeps Core alive until the handler returns, even if the host is
            // destroyed meanwhile.
            const auto core = weak.lock();
            return core ? body(*core, core, args) : qv::HostValue{};
        });
        // The control character separates name from signature, as neither contains it; uninstall()
        // splits the entry there again.
        core_->methods.push_back(std::string(name) + '\x1f' + signature);
    };
    // Runs the change with the mutex held, so the change must not call answer() or anything else
    // that locks it.
    auto withState = [](Core& c, const std::function<void(HostState&)>& change) {
        std::lock_guard<std::mutex> lock(c.mutex);
        change(c.state);
    };

    // Puts an advertisement on screen and answers with its result when it is over. Without a
    // running scene there is nothing to show it on and the answer goes at once.
    // interstitialSlot: the slot of an interstitial; none for a video.
    auto presentAd = [](const std::shared_ptr<Core>& core, int fullResult, MakeAnswer makeAnswer,
                        std::optional<int> interstitialSlot = std::nullopt) {
        AdOutcome outcome;
        {
            std::lock_guard<std::mutex> lock(core->mutex);
            // The outcome is copied once, so a later setAdOutcome() does not alter an
            // advertisement already under way. The inner scope frees the mutex before answer()
            // needs it.
            outcome = core->outcome;
        }
        if (outcome == AdOutcome::Fail) {
            QV_LOG("host: no advertisement to show");
            // An empty makeAnswer, as showInterAd passes, means that nobody waits for a result.
            // Returning here also leaves a loaded interstitial loaded.
            if (makeAnswer) core->answer(makeAnswer(0));
            return;
        }
        // A shown interstitial is used up: its placement is reported not ready (before the
        // result) until it is loaded again. The slot's own placement when it was loaded, else
        // the generic one.
        if (interstitialSlot) {
            const int slot = *interstitialSlot;
            int placement = kGenericInterstitial;
            {
                std::lock_guard<std::mutex> lock(core->mutex);
                // If slot 3 was loaded, placement 3 is used up and reported. If it was not, or the
                // slot is 0, placement 1 is taken instead.
                if (slot > 0 && core->interstitialsLoaded.count(slot)) placement = slot;
                core->interstitialsLoaded.erase(placement);
            }
            core->answer([placement] { onGoInteralVideoSccuss(placement, 1, false); });
        }
        // The overlay keeps this callback for as long as it lives, so a strong reference would let
        // the scene prolong Core and its worker.
        std::weak_ptr<Core> weakCore = core;
        auto done = [weakCore, outcome, fullResult, makeAnswer](bool ranToEnd) {
            const auto c = weakCore.lock();
            if (!c || !makeAnswer) return;
            // An advertisement set to close early also runs its own time to the end and arrives
            // here with ranToEnd true; the outcome test is what turns its result into 0.
            c->answer(makeAnswer(ranToEnd && outcome == AdOutcome::Complete ? fullResult : 0));
        };
        const float seconds =
            outcome == AdOutcome::Complete ? core->options.adSeconds : core->options.closeEarlySeconds;
        if (AdOverlay::show("Advertisement", seconds, done)) {
            std::lock_guard<std::mutex> lock(core->mutex);
            ++core->state.adsShown;
            return;
        }
        // Nothing could be shown, so it counts as having run through: Complete gives the full
        // result, closing early still gives 0.
        done(true);
    };

    // ---- advertisements
    add("onClickRewardVideoUnlock", "(II)V", [presentAd](Core& c, const std::shared_ptr<Core>& self, const qv::HostArgs& a) {
        // Copied out because the answer runs after this call has returned. The outer lambda
        // receives the result when the advertisement is over and returns the task that later
        // carries it to the game.
        const int receiver = intArg(a, 0), kind = intArg(a, 1);
        presentAd(self, c.options.settings.video_result,
                  [receiver, kind](int result) { return [=] { onGoThroughVideo(receiver, kind, result); }; });
        return qv::HostValue{};
    });
    add("showVideo", "()V", [presentAd](Core& c, const std::shared_ptr<Core>& self, const qv::HostArgs&) {
        presentAd(self, c.options.settings.video_result,
                  [](int result) { return [=] { vivoNativeVideoCloseCb(result != 0); }; });
        return qv::HostValue{};
    });
    add("hasVideo", "()Z", [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        std::lock_guard<std::mutex> lock(c.mutex);
        return qv::HostValue{c.outcome != AdOutcome::Fail};
    });
    add("invokeLoadVideoID", "(I)V", [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs& a) {
        const int slot = intArg(a, 0);
        // The lambda is called on the spot so that its lock is gone before answer() takes the same
        // mutex.
        const bool filled = [&] {
            std::lock_guard<std::mutex> lock(c.mutex);
            return c.outcome != AdOutcome::Fail;
        }();
        c.answer([=] { onVideoLoadFeedback(slot, 1, filled); });
        return qv::HostValue{};
    });
    add("invokeLoadInteralID", "(I)V", [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs& a) {
        const int slot = intArg(a, 0);
        // Slots 0 and 1 both map to placement 1; other slots use their own number.
        const int placement = slot == 0 ? kGenericInterstitial : slot;
        const bool filled = [&] {
            std::lock_guard<std::mutex> lock(c.mutex);
            if (c.outcome == AdOutcome::Fail) return false;
            // Recorded at once, not when the answer is delivered, so showing the slot right after
            // loading finds it even while answers are held. Loading it twice still leaves one
            // entry, used up by one showing.
            c.interstitialsLoaded.insert(placement);
            return true;
        }();
        c.answer([=] { onGoInteralVideoSccuss(placement, 1, filled); });
        return qv::HostValue{};
    });
    add("onClickInternalVideo", "(I)V", [presentAd](Core&, const std::shared_ptr<Core>& self, const qv::HostArgs& a) {
        const int slot = intArg(a, 0);
        presentAd(self, 1, [slot](int result) { return [=] { onGoInteralVideo(slot, result); }; }, slot);
        return qv::HostValue{};
    });
    add("showInterAd", "(I)V", [presentAd](Core&, const std::shared_ptr<Core>& self, const qv::HostArgs& a) {
        // No result is sent back, yet passing the slot still uses up the placement and reports it
        // not ready.
        presentAd(self, 1, nullptr, intArg(a, 0));
        return qv::HostValue{};
    });
    add("showBanner", "()V", [withState](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        withState(c, [](HostState& s) { s.bannerShown = true; });
        return qv::HostValue{};
    });
    add("hideBanner", "()V", [withState](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        withState(c, [](HostState& s) { s.bannerShown = false; });
        return qv::HostValue{};
    });
    add("setABannerVisible", "(Z)V", [withState](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs& a) {
        const bool allowed = boolArg(a, 0);
        // Kept apart from bannerShown: changing the permission neither shows nor hides the banner
        // in this state.
        withState(c, [allowed](HostState& s) { s.bannerAllowed = allowed; });
        return qv::HostValue{};
    });
    add("showNative", "(I)V", [withState](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs& a) {
        const int slot = intArg(a, 0);
        // Only one slot is remembered, so showing another replaces it, and hideNative resets it to
        // -1.
        withState(c, [slot](HostState& s) { s.nativeSlot = slot; });
        return qv::HostValue{};
    });
    add("hideNative", "()V", [withState](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        withState(c, [](HostState& s) { s.nativeSlot = -1; });
        return qv::HostValue{};
    });

    // ---- analytics and device
    add("addDesignEventWithEventId", std::string("(") + kString + ")V",
        [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs& a) {
            // The time is taken in the call itself, so waiting in the worker's queue does not
            // shift the recorded moment.
            const double t = static_cast<double>(qv::Clock::get().nowMicros()) / 1e6;
            AnalyticsLog* log = &c.analytics;
            // Posted directly rather than through answer(), so holding answers does not delay the
            // log. The plain pointer stays valid because the worker is destroyed, with its tasks
            // run, before analytics goes.
            c.worker.post([log, t, event = textArg(a, 0)] { log->append(t, event); });
            return qv::HostValue{};
        });
    add("getCountryCode", std::string("()") + kString, [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        return qv::HostValue{c.options.settings.country};
    });
    add("getNetType", "()Z", [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        return qv::HostValue{c.options.settings.network};
    });
    add("getNativePlatform", std::string("()") + kString,
        [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
            return qv::HostValue{c.options.settings.platform};
        });
    add("keepLightOn", "()V", [withState](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        withState(c, [](HostState& s) { s.lightKeptOn = true; });
        return qv::HostValue{};
    });
    add("exitApp", "()V", [](Core&, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        QV_LOG("host: exitApp");
        qv::Director::getInstance()->end();
        return qv::HostValue{};
    });

    // ---- logins: answered at once, from the settings
    add("vivoLogin", "()V", [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        // The name is copied into the task, which keeps the text behind c_str() alive while the
        // callback runs.
        c.answer([name = c.options.settings.vivo_user] { vivoNativeLoginSuccessCb(name.c_str()); });
        return qv::HostValue{};
    });
    add("OppoLogin", "()V", [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        c.answer([token = c.options.settings.oppo_token, ssoid = c.options.settings.oppo_ssoid] {
            GetTokenAndSsoidCallBack(token.c_str(), ssoid.c_str());
        });
        return qv::HostValue{};
    });

    // ---- pages
    add("openURL", std::string("(") + kString + ")V", [](Core& c, const std::shared_ptr<Core>&, const qv::HostArgs& a) {
        const std::string url = textArg(a, 0);
        // A refused address is neither recorded nor passed to the opener.
        if (!UrlOpener::isOpenable(url)) {
            QV_LOG("host: openURL refused: only http and https addresses are opened");
            return qv::HostValue{};
        }
        {
            std::lock_guard<std::mutex> lock(c.mutex);
            // Recorded before the worker tries to open it, so the list shows accepted requests,
            // not pages known to have opened.
            c.state.openedUrls.push_back(url);
        }
        UrlOpener* opener = &c.opener;
        c.worker.post([opener, url] { opener->open(url); });
        return qv::HostValue{};
    });
    add("jumpToGameCenter", "()V", [](Core&, const std::shared_ptr<Core>&, const qv::HostArgs&) {
        QV_LOG("host: there is no vendor game centre on the desktop");
        return qv::HostValue{};
    });
}

// Works from the list install() filled and clears it, so a second call does nothing. The list is
// not guarded by the mutex, so install() and uninstall() belong on one thread.
void DesktopHost::uninstall() {
    auto& registry = qv::HostMethods::getInstance();
    for (const std::string& entry : core_->methods) {
        const size_t sep = entry.find('\x1f');
        registry.unregisterMethod(AppActivityCalssName, entry.substr(0, sep), entry.substr(sep + 1));
    }
    core_->methods.clear();
}

// Applies to requests made from now on; an advertisement already showing keeps the outcome it
// started with.
void DesktopHost::setAdOutcome(AdOutcome outcome) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->outcome = outcome;
}

AdOutcome DesktopHost::adOutcome() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->outcome;
}

// Switching the hold off does not release what is already held. Without a deliverAnswers() call,
// newer answers go straight to the worker and overtake the older ones.
void DesktopHost::setHoldAnswers(bool hold) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->hold = hold;
}

size_t DesktopHost::deliverAnswers() {
    std::vector<HostWorker::Task> batch;
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        // Swapping empties the list under the lock, and posting follows outside it, in the order
        // the answers were made. The hold setting stays as it was, so later answers can be
        // collected again.
        batch.swap(core_->held);
    }
    for (auto& task : batch) core_->worker.post(std::move(task));
    // Moving the tasks out leaves the vector's length unchanged, so this is still the number
    // delivered.
    return batch.size();
}

size_t DesktopHost::heldAnswers() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->held.size();
}

// Covers only what was posted to the worker; answers still held are not waited for.
void DesktopHost::waitIdle() { core_->worker.waitIdle(); }

HostState DesktopHost::state() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // A copy made under the lock, so the caller's snapshot does not change while the game goes on.
    return core_->state;
}

const std::string& DesktopHost::analyticsPath() const { return core_->analytics.path(); }

}  // namespace qvhost
