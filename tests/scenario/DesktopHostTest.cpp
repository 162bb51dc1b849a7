/*
 * Drives a real DesktopHost through the game's CrossSDK bridge and checks what comes back:
 * rewards, ad readiness, login events, analytics lines and opened addresses. The fixture starts a
 * host on a data directory under the test's root, with a fake clock, and a test that needs other
 * settings starts it again with its own HostOptions. Requests go out on the game side, and answers
 * come back by way of the host's thread, so a test must let the host go idle and then run a frame
 * before it looks at results. Advertisements last for frame time, not real time, which is why the
 * tests play seconds instead of sleeping.
 */
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Clock.h"
#include "game/platform/BridgeFixture.h"
#include "host/AdOverlay.h"
#include "host/DesktopHost.h"
#include "support/LoopbackHttpServer.h"

using qvhost::AdOutcome;
using qvhost::DesktopHost;
using qvhost::HostOptions;
using R = std::tuple<int, int, int>;

namespace {

class DesktopHostTest : public BridgeFixture {
protected:
    // The clock goes in before the host starts, so the analytics test can expect exact times from
    // the first event on.
    void SetUp() override {
        BridgeFixture::SetUp();
        clock_ = std::make_shared<qv::FakeClock>();
        clock_->setSeconds(1715688000);
        qv::Clock::set(clock_);
        startHost(HostOptions{});
    }
    // The host stops first; the reset then drains its last answers.
    void TearDown() override {
        host_.reset();
        BridgeFixture::TearDown();
    }

    // The old host is destroyed before the new one is built. Assigning over it directly would
    // construct the second host while the first still existed, both on the same data directory.
    // The caller's dataDir is overwritten, so a test can't choose its own.
    void startHost(HostOptions options) {
        host_.reset();
        options.dataDir = (root_ / "data").string();
        host_ = std::make_unique<DesktopHost>(std::move(options));
        host_->install();
    }
    DesktopHost& host() { return *host_; }

    // Frame time passes; then whatever the host thread sent is taken in.
    void play(float seconds) {
        // At a sixtieth of a second a step, 1.5 seconds is about 90 frames. With 0 the loop
        // doesn't run at all and only the single frame in settle() passes, which is what the
        // no-fill cases rely on.
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) frame();
        settle();
    }
    // The order matters: waitIdle() lets the host thread finish what it was asked, and the frame
    // after it lets the game side take in the answers. A frame run first could come too early to
    // see them.
    void settle() {
        host_->waitIdle();
        frame();
    }
    // Looks only in the fixture's first scene, so it says nothing about a scene that has replaced
    // it.
    bool overlayShown() const { return scene->getChildByName(qvhost::AdOverlay::kName) != nullptr; }

    // Kept besides being handed to qv::Clock, so that a test can move the time forward.
    std::shared_ptr<qv::FakeClock> clock_;
    std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopHostTest, RegistersEveryHostMethodAndTakesThemAwayAgain) {
    // Names are paired with JNI signatures because the registry looks up both: "(II)V" takes two
    // ints and returns nothing, "()Z" returns a boolean. Changing a parameter type therefore needs
    // a change here too.
    const std::pair<const char*, const char*> methods[] = {
        {"onClickRewardVideoUnlock", "(II)V"},
        {"showVideo", "()V"},
        {"hasVideo", "()Z"},
        {"invokeLoadVideoID", "(I)V"},
        {"invokeLoadInteralID", "(I)V"},
        {"onClickInternalVideo", "(I)V"},
        {"showInterAd", "(I)V"},
        {"showBanner", "()V"},
        {"hideBanner", "()V"},
        {"setABannerVisible", "(Z)V"},
        {"showNative", "(I)V"},
        {"hideNative", "()V"},
        {"addDesignEventWithEventId", "(Ljava/lang/String;)V"},
        {"getCountryCode", "()Ljava/lang/String;"},
        {"getNetType", "()Z"},
        {"getNativePlatform", "()Ljava/lang/String;"},
        {"keepLightOn", "()V"},
        {"exitApp", "()V"},
        {"vivoLogin", "()V"},
        {"OppoLogin", "()V"},
        {"openURL", "(Ljava/lang/String;)V"},
        {"jumpToGameCenter", "()V"},
    };
    auto& registry = qv::HostMethods::getInstance();
    for (const auto& [name, sig] : methods) EXPECT_TRUE(registry.has(AppActivityCalssName, name, sig)) << name;
    host().uninstall();
    for (const auto& [name, sig] : methods) EXPECT_FALSE(registry.has(AppActivityCalssName, name, sig)) << name;
}

TEST_F(DesktopHostTest, RewardedVideoShowsAnOverlayThenAnswersFromTheHost) {
    CrossSDK::triggerRewardVideo(3, 1);
    frame();
    EXPECT_TRUE(overlayShown());
    // After 1.5 seconds the video must still be running with no answer given; the further 0.6
    // takes it past its end. Together they place the end between about 1.5 and 2.1 seconds.
    play(1.5f);
    EXPECT_TRUE(layer->results.empty()) << "still on screen";
    play(0.6f);
    EXPECT_FALSE(overlayShown());
    // The first two numbers are those the request was made with, the third is the outcome: 1 for a
    // video watched to the end, 0 otherwise.
    EXPECT_EQ(layer->results, (std::vector<R>{R{3, 1, 1}}));
    EXPECT_EQ(host().state().adsShown, 1);
}

TEST_F(DesktopHostTest, AdOutcomesAndTheVideoResultSetting) {
    struct Case {
        const char* name;
        AdOutcome outcome;
        // What a completed video answers with. The result_setting case completes as usual but has
        // 0 here, so the game is told 0.
        int videoResult;
        bool vivo;
        float seconds;  // frame time until the answer
        bool overlay;
        int result;
    };
    const Case cases[] = {
        {"complete", AdOutcome::Complete, 1, false, 2.1f, true, 1},
        {"result_setting", AdOutcome::Complete, 0, false, 2.1f, true, 0},
        {"closed_early", AdOutcome::CloseEarly, 1, false, 0.6f, true, 0},
        {"no_fill", AdOutcome::Fail, 1, false, 0.f, false, 0},
        {"vivo_complete", AdOutcome::Complete, 1, true, 2.1f, true, 1},
        {"vivo_closed_early", AdOutcome::CloseEarly, 1, true, 0.6f, true, 0},
        {"vivo_no_fill", AdOutcome::Fail, 1, true, 0.f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        options.settings.video_result = c.videoResult;
        options.settings.platform = c.vivo ? "VivoNative" : "Desktop";
        // The settings go in with the options, so each case needs a new host, and the outcome is
        // set after that because it belongs to the host just started. The layer outlives the
        // hosts, hence the clearing of its results.
        startHost(options);
        host().setAdOutcome(c.outcome);
        layer->results.clear();
        // Readiness must agree with what follows: only the outcome that can't show an
        // advertisement reports none loaded.
        EXPECT_EQ(CrossSDK::isVideoLoaded(0, 0), c.outcome != AdOutcome::Fail);
        CrossSDK::triggerRewardVideo(4, 2);
        // Checked with no frame in between, so the overlay has to be up by the time the request
        // returns.
        EXPECT_EQ(overlayShown(), c.overlay);
        play(c.seconds);
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(layer->results, (std::vector<R>{R{4, 2, c.result}}));
    }
}

TEST_F(DesktopHostTest, InterstitialsAnswerTheButtonReceiverAndPreloadsReportReadiness) {
    CrossSDK::iReciever = 7;
    CrossSDK::triggerInternalBtnVideo(2, 0);
    play(2.1f);
    // The 7 comes from iReciever and the 2 from the call's first argument, so the answer goes to
    // whoever was set as receiver before the request.
    EXPECT_EQ(layer->results, (std::vector<R>{R{7, 2, 1}}));

    CrossSDK::showInterAd(1);  // shown, never answered
    EXPECT_TRUE(overlayShown());
    play(2.1f);
    EXPECT_EQ(layer->results.size(), 1u);

    CrossSDK::preloadVideoResource(4);
    CrossSDK::preloadIntertialResource(0);
    CrossSDK::preloadIntertialResource(3);
    settle();
    ConfigData& data = *ConfigData::getInstance();
    // The numbers asked about differ from those loaded in one case: interstitial 0 is reported as
    // slot 1, while 3 stays 3 and video 4 stays 4.
    EXPECT_TRUE(data.adVideoIsLoaded(4, 1));
    EXPECT_TRUE(data.isInteralAdLoaded(1, 1));
    EXPECT_TRUE(data.isInteralAdLoaded(3, 1));

    host().setAdOutcome(AdOutcome::Fail);
    CrossSDK::preloadVideoResource(4);
    settle();
    // A failed load takes back the readiness that the earlier successful load of the same slot had
    // set.
    EXPECT_FALSE(data.adVideoIsLoaded(4, 1));
}

TEST_F(DesktopHostTest, TheGameStandsStillUnderAnAdvertisement) {
    // A level clock ticking each second and an opponent's timer, as the play screens run them,
    // and a node the game paused itself.
    int seconds = 0, opponentSteps = 0, pausedSteps = 0;
    qv::Node* clockNode = qv::Node::create();
    layer->addChild(clockNode);
    // Two kinds of timing are covered, an action on a child node and a scheduled callback on the
    // layer itself, because both must stop and go on again.
    clockNode->runAction(qv::RepeatForever::create(
        qv::Sequence::create(qv::DelayTime::create(1.f), qv::CallFunc::create([&seconds] { ++seconds; }))));
    layer->schedule([&opponentSteps](float) { ++opponentSteps; }, 0.5f, "opponent");
    qv::Node* held = qv::Node::create();
    layer->addChild(held);
    held->schedule([&pausedSteps](float) { ++pausedSteps; }, "held");
    held->pause();

    play(1.f);
    ASSERT_EQ(seconds, 1);
    ASSERT_EQ(opponentSteps, 2);
    CrossSDK::triggerRewardVideo(2, 2);
    ASSERT_TRUE(overlayShown());
    play(2.1f);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(layer->results, (std::vector<R>{R{2, 2, 1}}));
    // Without the pause, the 2.1 seconds of advertisement would have brought the clock to about 3
    // and the opponent to about 6 steps.
    EXPECT_EQ(seconds, 1) << "the level clock stood still under the advertisement";
    EXPECT_EQ(opponentSteps, 2);

    play(1.f);
    EXPECT_EQ(seconds, 2) << "and runs on afterwards";
    EXPECT_EQ(opponentSteps, 4);
    // Ending the advertisement must not wake a node that the game had paused for its own reasons.
    EXPECT_TRUE(held->isPausedByUser());
    EXPECT_EQ(pausedSteps, 0);
}

TEST_F(DesktopHostTest, AShownInterstitialIsNoLongerReadyUntilLoadedAgain) {
    ConfigData& data = *ConfigData::getInstance();
    CrossSDK::preloadIntertialResource(0);
    CrossSDK::preloadIntertialResource(3);
    settle();
    ASSERT_TRUE(data.isInteralAdLoaded(1, 1));
    ASSERT_TRUE(data.isInteralAdLoaded(3, 1));

    CrossSDK::triggerInternalBtnVideo(-1, 0);  // the result screen's: the generic one
    // Hardly any frame time passes here, so the advertisement is still running when readiness is
    // found gone. The next check shows that its end doesn't bring readiness back.
    settle();
    EXPECT_FALSE(data.isInteralAdLoaded(1, 1)) << "used up as soon as it is shown";
    play(2.1f);
    EXPECT_FALSE(data.isInteralAdLoaded(1, 1));
    EXPECT_TRUE(data.isInteralAdLoaded(3, 1));

    CrossSDK::showInterAd(3);  // the slot's own, loaded
    play(2.1f);
    EXPECT_FALSE(data.isInteralAdLoaded(3, 1));

    CrossSDK::preloadIntertialResource(0);
    settle();
    EXPECT_TRUE(data.isInteralAdLoaded(1, 1));
}

TEST_F(DesktopHostTest, HeldAnswersWaitUntilDelivered) {
    host().setHoldAnswers(true);
    CrossSDK::preloadVideoResource(2);
    CrossSDK::triggerRewardVideo(1, 1);
    // Long enough for the video to finish, so two answers are waiting: the preload's and the
    // video's.
    play(2.1f);
    EXPECT_TRUE(layer->results.empty());
    EXPECT_FALSE(ConfigData::getInstance()->adVideoIsLoaded(2, 1));
    EXPECT_EQ(host().heldAnswers(), 2u);

    EXPECT_EQ(host().deliverAnswers(), 2u);
    // deliverAnswers() only releases the answers; the game sees them after the host is idle and a
    // frame has run.
    settle();
    EXPECT_EQ(layer->results, (std::vector<R>{R{1, 1, 1}}));
    EXPECT_TRUE(ConfigData::getInstance()->adVideoIsLoaded(2, 1));
    EXPECT_EQ(host().heldAnswers(), 0u);
}

TEST_F(DesktopHostTest, AnOverlayTakenAwayEarlyAnswersUnfinished) {
    CrossSDK::triggerRewardVideo(5, 3);
    frame();
    ASSERT_TRUE(overlayShown());
    // The game switches scenes under the advertisement; the new scene's layer gets the answer.
    qv::Scene* next = qv::Scene::create();
    FakeGameLayer* nextLayer = FakeGameLayer::create();
    next->addChild(nextLayer, 0, "mainGameLayer");
    director->replaceScene(next);
    frame();
    settle();
    // The video was cut off before its end, so the outcome is 0, and the request's own 5 and 3 are
    // still in the answer.
    EXPECT_EQ(nextLayer->results, (std::vector<R>{R{5, 3, 0}}));
}

TEST_F(DesktopHostTest, AnalyticsBecomeJsonLines) {
    CrossSDK::addDesignEvent("Enter_game", "");
    clock_->advanceSeconds(1.5);
    CrossSDK::addDesignEvent("say \"hi\"\n", "");
    // The file is read directly, so the host must have finished writing first. No frame is needed,
    // as nothing comes back to the game.
    host().waitIdle();
    std::ifstream in(host().analyticsPath());
    std::stringstream text;
    text << in.rdbuf();
    // The 1.5 seconds added to the fake clock appear in the second time. The quote and the newline
    // in the event name must be escaped, or one event would spread over two lines.
    EXPECT_EQ(text.str(),
              "{\"t\":1715688000.0,\"event\":\"Enter_game\"}\n"
              "{\"t\":1715688001.5,\"event\":\"say \\\"hi\\\"\\n\"}\n");
    EXPECT_EQ(host().analyticsPath(), (root_ / "data" / "analytics.jsonl").string());
}

TEST_F(DesktopHostTest, DeviceFactsComeFromTheSettingsAndSimpleRequestsAreKept) {
    HostOptions options;
    options.settings.platform = "Oppo";
    options.settings.country = "CN";
    options.settings.network = false;
    startHost(options);
    EXPECT_EQ(CrossSDK::getNativePlatform(), "Oppo");
    EXPECT_EQ(CrossSDK::getCountryShortDes(), "CN");
    EXPECT_FALSE(CrossSDK::isNetConnected());

    CrossSDK::showBanner();
    CrossSDK::setBannerShowAttr(false);
    CrossSDK::showNative(2);
    CrossSDK::keepLightOn();
    // A copy taken at this moment, so it has to be fetched again after the hide calls below.
    auto s = host().state();
    EXPECT_TRUE(s.bannerShown);
    // Being shown and being allowed are kept apart: forbidding the banner leaves the request to
    // show it on record.
    EXPECT_FALSE(s.bannerAllowed);
    EXPECT_EQ(s.nativeSlot, 2);
    EXPECT_TRUE(s.lightKeptOn);
    CrossSDK::hideBanner();
    CrossSDK::hideNative();
    s = host().state();
    EXPECT_FALSE(s.bannerShown);
    EXPECT_EQ(s.nativeSlot, -1);

    EXPECT_FALSE(director->isEnding());
    CrossSDK::actualCloseAppliction();
    EXPECT_TRUE(director->isEnding());
}

TEST_F(DesktopHostTest, VivoLoginAnswersWithTheConfiguredUser) {
    HostOptions options;
    options.settings.vivo_user = "vivo-7";
    startHost(options);
    // Counting starts before the login is asked for, so that its event can't be missed.
    int* over = countEvent("EVN_LOADWAIT_OVER");
    CrossSDK::vivoNativeLogin();
    settle();
    EXPECT_EQ(*over, 1);
    EXPECT_EQ(qv::UserDefault::getInstance().getStringForKey("vivoNativeUserName"), "vivo-7");
}

TEST_F(DesktopHostTest, OppoLoginReachesTheLoginEndpointWithTheConfiguredSecrets) {
    qvtest::LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    qvtest::CannedResponse ok;
    ok.body = R"({"code":0})";
    server.respond("/login.php", ok);
    PlatformSettings settings;
    settings.login_endpoint = server.url("");
    settings.oppo_token = "secret token&1";
    settings.oppo_ssoid = "ss/oid";
    // The same settings are made active for the process and also given to the host, so that both
    // places agree on endpoint and credentials.
    PlatformSettings::setActive(settings);
    HostOptions options;
    options.settings = settings;
    startHost(options);
    int* over = countEvent("EVN_LOADWAIT_OVER");

    qv::HostMethods::getInstance().callVoid(AppActivityCalssName, "OppoLogin", "()V");
    // The login makes a real HTTP request to the loopback server, so frames run until the event
    // arrives instead of for a fixed time.
    ASSERT_TRUE(framesUntil([&] { return *over == 1; }));
    const auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    // The values contain characters that would break a form body: the slash becomes %2F, the space
    // a plus and the ampersand %26. Left as it was, that ampersand would end the token early.
    EXPECT_NE(got[0].body.find("&ssoid=ss%2Foid&token=secret+token%261&"), std::string::npos) << got[0].body;
    for (const auto& line : log_.lines()) {
        // This word survives form encoding, so the token is found in a log line in its raw or its
        // encoded form.
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("ss/oid"), std::string::npos) << line;
    }
}

TEST_F(DesktopHostTest, OpenUrlRunsTheOpenerWithoutAShellForWebAddressesOnly) {
    const std::string out = (root_ / "opened.txt").string();
    const std::string script = (root_ / "opener.sh").string();
    {
        std::ofstream s(script);
        // The opener writes down how many arguments it got and then the first one. It appends, so
        // a second launch would leave its own lines in the file.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" >> '" << out << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    HostOptions options;
    options.urlOpener = script;
    startHost(options);

    auto open = [](const std::string& url) {
        qv::HostMethods::getInstance().callVoid(AppActivityCalssName, "openURL", "(Ljava/lang/String;)V", {url});
    };
    // Other schemes, something a program could take for an option, a space, a missing host and a
    // trailing newline: none of these may reach the opener.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-help", "https://a b", "http://",
                                "https://x/\n"})
        open(refused);
    // Full of characters that a shell would act on. Passed directly as one argument it arrives
    // unchanged, and the count written before it is 1.
    const std::string url = "https://example.com/p?q=1;touch$IFS/tmp/x&r=$(id)`id`|cat";
    open(url);
    host().waitIdle();
    std::string text;
    // An idle host doesn't mean that the opener's process has finished writing, so the file is
    // polled, for about five seconds at the least before giving up.
    for (int i = 0; i < 5000; ++i) {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        // The count line alone also ends in a newline, so the length is checked as well: the text
        // must be longer than the address before it counts as complete.
        if (text.size() > url.size() && text.back() == '\n') break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(text, "1\n" + url + "\n");
    EXPECT_EQ(host().state().openedUrls, (std::vector<std::string>{url}));
    EXPECT_TRUE(loggedStartingWith("host: openURL refused"));
}

}  // namespace
