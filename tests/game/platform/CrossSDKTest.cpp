/*
 * Drives the calls between the game and its host in both directions, against a recording fake host
 * and a fake game layer. Going out, a CrossSDK request either reaches the host method registered
 * under its name and signature, or finds none and falls back to a log text or a neutral value.
 * Coming in, a host callback only queues its work, and the layer, the records, the store and the
 * event listeners see it once frame() runs the main loop. Tests of answers therefore call back
 * first, run a frame and then compare. Static fields of CrossSDK link a request to the answer that
 * comes later.
 */
#include <functional>

#include "BridgeFixture.h"
#include "game/platform/NativeCallbacks.h"

namespace {

struct RequestCase {
    const char* name;
    std::function<void()> request;
    const char* method;
    const char* signature;
    // What the host must receive, which can be less than the request was given.
    qv::HostArgs args;
    const char* successLog;  // null: the request logs nothing
    const char* failLog;
};

// The rows also fix which numbers get across: triggerInternalBtnVideo(2, 9) sends only the 2, and
// showVideo(1, 2) sends nothing because its host signature takes no arguments.
std::vector<RequestCase> requestCases() {
    return {
        {"banner_attr", [] { CrossSDK::setBannerShowAttr(true); }, "setABannerVisible", "(Z)V", {true}, nullptr, nullptr},
        {"preload_video", [] { CrossSDK::preloadVideoResource(3); }, "invokeLoadVideoID", "(I)V", {3}, nullptr, nullptr},
        {"preload_inter", [] { CrossSDK::preloadIntertialResource(0); }, "invokeLoadInteralID", "(I)V", {0}, nullptr,
         nullptr},
        {"button_inter", [] { CrossSDK::triggerInternalBtnVideo(2, 9); }, "onClickInternalVideo", "(I)V", {2}, nullptr,
         nullptr},
        {"inter_ad", [] { CrossSDK::showInterAd(4); }, "showInterAd", "(I)V", {4}, "JniFun call showInterAd success!",
         "JniFun call showInterAd fail!"},
        {"show_banner", [] { CrossSDK::showBanner(); }, "showBanner", "()V", {}, "JniFun call showBanner success!",
         "JniFun call showBanner fail!"},
        {"hide_banner", [] { CrossSDK::hideBanner(); }, "hideBanner", "()V", {}, "JniFun call hideBanner success!",
         "JniFun call hideBanner fail!"},
        {"show_native", [] { CrossSDK::showNative(1); }, "showNative", "(I)V", {1}, "JniFun call showNative success!",
         "JniFun call showNative fail!"},
        {"hide_native", [] { CrossSDK::hideNative(); }, "hideNative", "()V", {}, "JniFun call hideNative success!",
         "JniFun call hideNative fail!"},
        {"event", [] { CrossSDK::addDesignEvent("Enter_game", ""); }, "addDesignEventWithEventId",
         "(Ljava/lang/String;)V", {std::string("Enter_game")}, nullptr, "JniFun call addDesignEventWithEventId fail!"},
        {"light", [] { CrossSDK::keepLightOn(); }, "keepLightOn", "()V", {}, nullptr, nullptr},
        {"exit", [] { CrossSDK::actualCloseAppliction(); }, "exitApp", "()V", {}, nullptr, nullptr},
        {"vivo_login", [] { CrossSDK::vivoNativeLogin(); }, "vivoLogin", "()V", {}, "JniFun call vivoLogin success!",
         "JniFun call vivoLogin fail!"},
        {"vivo_video", [] { CrossSDK::showVideo(1, 2); }, "showVideo", "()V", {}, "JniFun call showVideo success!",
         "JniFun call showVideo fail!"},
    };
}

class CrossSDKTest : public BridgeFixture {};

TEST_F(CrossSDKTest, EveryRequestCallsItsHostMethodAndLogsItsTexts) {
    for (const RequestCase& c : requestCases()) {
        SCOPED_TRACE(c.name);
        // The fixture collects calls for the whole test, so without this the count of one below
        // would fail from the second row on.
        clearCalls();
        log_.clear();
        hostMethod(c.method, c.signature);
        c.request();
        const auto sent = calls();
        // Fatal, because sent[0] is read next.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, c.method);
        EXPECT_TRUE(sent[0].args == c.args);
        if (c.successLog) {
            EXPECT_TRUE(logged(c.successLog));
        }
        if (c.failLog) {
            // A request that reached the host must not report failure as well.
            EXPECT_FALSE(logged(c.failLog));
        }

        // The same request with the method gone does nothing but log its second text.
        qv::HostMethods::getInstance().clear();
        // Removes the success text of the first half, which would otherwise break the check for an
        // empty log.
        log_.clear();
        c.request();
        // The record was not cleared, so the one call is that of the first half. A second one
        // would mean that the request still reached the host.
        EXPECT_TRUE(calls().size() == 1u);
        if (c.failLog) {
            EXPECT_TRUE(logged(c.failLog));
        }
        // Only rows without either text must stay silent. The event row has no success text but
        // still logs its failure.
        if (!c.successLog && !c.failLog) {
            EXPECT_TRUE(log_.lines().empty());
        }
    }
}

TEST_F(CrossSDKTest, PreloadOfTheLoadingInterstitialAsksNothing) {
    // Registered so that a call would be recorded: an empty list then means that none was made,
    // not that the method was absent.
    hostMethod("invokeLoadInteralID", "(I)V");
    CrossSDK::preloadIntertialLoadResource();
    EXPECT_TRUE(calls().empty());
}

TEST_F(CrossSDKTest, QueriesAnswerTheHostOrTheirNeutralValue) {
    // Nothing is registered yet, so texts come back empty and yes-or-no questions come back false.
    EXPECT_EQ(CrossSDK::getCountryShortDes(), "");
    EXPECT_FALSE(CrossSDK::isNetConnected());
    EXPECT_EQ(CrossSDK::getNativePlatform(), "");
    EXPECT_FALSE(CrossSDK::isNativeVivo());
    EXPECT_FALSE(CrossSDK::isVideoLoaded(0, 0));
    EXPECT_TRUE(logged("JniFun call hasVideo fail!"));

    hostMethod("getCountryCode", "()Ljava/lang/String;", std::string("DE"));
    hostMethod("getNetType", "()Z", true);
    hostMethod("hasVideo", "()Z", true);
    hostPlatform("VivoNative");
    EXPECT_EQ(CrossSDK::getCountryShortDes(), "DE");
    EXPECT_TRUE(CrossSDK::isNetConnected());
    EXPECT_EQ(CrossSDK::getNativePlatform(), "VivoNative");
    EXPECT_TRUE(CrossSDK::isNativeVivo());
    // Drops the queries made so far, so that the count below covers the two isVideoLoaded calls
    // alone.
    clearCalls();
    log_.clear();
    EXPECT_TRUE(CrossSDK::isVideoLoaded(5, 9));
    EXPECT_TRUE(CrossSDK::isVideoLoaded(0, 0));
    const auto asked = calls();
    // Two calls show that the host is asked each time and no answer is reused. The pairs (5, 9)
    // and (0, 0) make no difference, since neither is passed on.
    ASSERT_EQ(asked.size(), 2u);
    for (const auto& c : asked) {
        EXPECT_EQ(c.method, "hasVideo");
        EXPECT_TRUE(c.args.empty());
    }
    EXPECT_TRUE(logged("JniFun call hasVideo success!"));
}

TEST_F(CrossSDKTest, OnlyTheExactVivoTextSelectsTheVivoFlows) {
    // The texts differ from the accepted one by case, by a space at either end or by length, so
    // folding case, trimming or matching a prefix would each fail here.
    for (const char* text : {"vivonative", "VIVONATIVE", "VivoNative ", " VivoNative", "Vivo", ""}) {
        SCOPED_TRACE(text);
        hostPlatform(text);
        EXPECT_FALSE(CrossSDK::isNativeVivo());
    }
}

TEST_F(CrossSDKTest, RewardedVideoGoesThroughTheChannelsOwnFlow) {
    hostMethod("showVideo", "()V");
    hostMethod("onClickRewardVideoUnlock", "(II)V");

    hostPlatform("Desktop");
    CrossSDK::triggerRewardVideo(2, 2);
    CrossSDK::onClickRewardVideoUnlock(4, 7);
    // requests() leaves out the getNativePlatform queries, whose number is not part of what is
    // tested.
    auto sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "onClickRewardVideoUnlock");
    EXPECT_TRUE(sent[0].args == (qv::HostArgs{2, 2}));
    EXPECT_TRUE(sent[1].args == (qv::HostArgs{4, 7}));
    // Still at its start value: on this channel the pair travels with the call, so nothing has to
    // be remembered.
    EXPECT_EQ(CrossSDK::_iRecieveMType, -1);

    // The channel is asked afresh on every request.
    clearCalls();
    hostPlatform("VivoNative");
    CrossSDK::triggerRewardVideo(3, 1);
    sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "showVideo");
    // The showVideo host method takes no arguments and its answer brings no pair back, so the
    // request keeps both numbers here for the answer to use.
    EXPECT_EQ(CrossSDK::_iRecieveMType, 3);
    EXPECT_EQ(CrossSDK::_iRecieveSType, 1);
}

TEST_F(CrossSDKTest, VivoVideoAnswersUseTheLatestPairAndMapCompletionToResult) {
    hostPlatform("VivoNative");
    hostMethod("showVideo", "()V");
    CrossSDK::triggerRewardVideo(2, 2);
    CrossSDK::triggerRewardVideo(7, 5);  // replaces the pair before the first answer
    // The callback gets only a flag. It becomes the third number of the result: false gives 0 and
    // true gives 1.
    vivoNativeVideoCloseCb(false);
    vivoNativeVideoCloseCb(true);
    EXPECT_TRUE(layer->results.empty()) << "answers wait for the main thread";
    frame();
    using R = std::tuple<int, int, int>;
    // Both answers carry {7, 5}. The pair {2, 2} is lost because there is room for only one, and
    // answering does not use the pair up.
    EXPECT_EQ(layer->results, (std::vector<R>{R{7, 5, 0}, R{7, 5, 1}}));
}

TEST_F(CrossSDKTest, HostResultsReachTheGameLayerUnchanged) {
    onGoThroughVideo(3, 1, 1);
    onGoThroughVideo(2, 2, 0);
    // 17 is neither 0 nor 1, which shows that the result is passed on as it is and not reduced to
    // a flag.
    onGoThroughVideo(4, 6, 17);
    CrossSDK::iReciever = 1;
    onGoInteralVideo(2, 1);
    CrossSDK::iReciever = 7;  // read when the answer runs, not when it arrived
    onCloseStartAppAd(61);
    frame();
    using R = std::tuple<int, int, int>;
    // Results keep the order in which they arrived. onGoInteralVideo(2, 1) brings two numbers and
    // gets iReciever put in front, which makes {7, 2, 1}.
    EXPECT_EQ(layer->results, (std::vector<R>{R{3, 1, 1}, R{2, 2, 0}, R{4, 6, 17}, R{7, 2, 1}}));
    EXPECT_EQ(layer->returns, (std::vector<long long>{61}));
    EXPECT_TRUE(logged("onGoThroughVideo"));
    EXPECT_TRUE(logged("onGoThroughInternal"));
}

TEST_F(CrossSDKTest, AnswersWithoutARunningGameLayerAreDropped) {
    // No layer of that name.
    layer->setName("somethingElse");
    onGoThroughVideo(1, 1, 1);
    onCloseStartAppAd(100);
    frame();
    EXPECT_TRUE(layer->results.empty());
    EXPECT_TRUE(layer->returns.empty());

    // A child of that name that takes no answers.
    layer->setName("");
    // Finding a child by name is not enough: a plain Layer does not implement AdResultReceiver, so
    // there is nothing to hand the answer to.
    scene->addChild(qv::Layer::create(), 0, "mainGameLayer");
    onGoThroughVideo(1, 1, 1);
    frame();
    EXPECT_TRUE(layer->results.empty());

    // No running scene at all.
    qv::Director::purge();
    director = qv::Director::getInstance();
    onGoThroughVideo(1, 1, 1);
    onGoInteralVideo(1, 1);
    vivoNativeVideoCloseCb(true);
    onCloseStartAppAd(5);
    frame();
    // An empty queue shows that the answers were run and dropped, not kept for a scene that starts
    // later.
    EXPECT_EQ(qv::MainThreadQueue::shared().pending(), 0u);
}

TEST_F(CrossSDKTest, ReadinessReportsFillTheRecordsOnTheMainThread) {
    onVideoLoadFeedback(4, 1, true);
    onGoInteralVideoSccuss(1, 1, true);
    onGoInteralVideoSccuss(3, 1, false);
    EXPECT_TRUE(logged("on load video feedback"));
    EXPECT_TRUE(logged("on load internal feedback "));
    // Checked before the frame: the report has been logged but not yet entered in the record.
    EXPECT_FALSE(ConfigData::getInstance()->isInteralAdLoaded(1, 1));
    frame();
    ConfigData& data = *ConfigData::getInstance();
    EXPECT_TRUE(data.adVideoIsLoaded(4, 1));
    EXPECT_TRUE(data.isInteralAdLoaded(1, 1));
    EXPECT_FALSE(data.isInteralAdLoaded(3, 1));
    // The pair (1, 1) was reported only for interstitials, so this shows that the two kinds of ad
    // have separate records.
    EXPECT_FALSE(data.adVideoIsLoaded(1, 1));
}

TEST_F(CrossSDKTest, VivoLoginSuccessStoresTheNameAndLetsLoadingGoOn) {
    int* over = countEvent("EVN_LOADWAIT_OVER");
    vivoNativeLoginSuccessCb("玩家 one");
    // The callback may not dispatch by itself, since listeners expect to run on the main thread.
    EXPECT_EQ(*over, 0);
    frame();
    EXPECT_EQ(*over, 1);
    EXPECT_EQ(qv::UserDefault::getInstance().getStringForKey("vivoNativeUserName"), "玩家 one");
    EXPECT_TRUE(ConfigData::getInstance()->isVivoNativeLogin());
    EXPECT_TRUE(logged("=============vivoNativeLoginSuccessCb==========:"));
}

TEST_F(CrossSDKTest, NativeAdAnswersBecomeEngineEvents) {
    std::vector<int> loaded;
    int closedWithData = 0;
    int* closed = countEvent("CLOSE_NATIVE_EVENT");
    auto* events = director->getEventDispatcher();
    events->addCustomEventListener("LOAD_NATIVE_EVENT", [&](qv::EventCustom* e) {
        // The event carries a pointer to an int, so the value is copied while the listener runs
        // and the pointer is not kept.
        loaded.push_back(*static_cast<int*>(e->getUserData()));
    });
    // A second listener on the same event, because the one made by countEvent does not look at the
    // data.
    events->addCustomEventListener("CLOSE_NATIVE_EVENT", [&](qv::EventCustom* e) {
        if (e->getUserData()) ++closedWithData;
    });
    vivoNativeNativeAdLoadCb(0);
    vivoNativeNativeAdLoadCb(3);
    vivoNativeNativeAdCloseCb();
    frame();
    EXPECT_EQ(loaded, (std::vector<int>{0, 3}));
    EXPECT_EQ(*closed, 1);
    EXPECT_EQ(closedWithData, 0);
    EXPECT_TRUE(logged("=======CrossSDK======vivoNativeNativeAdLoadCb"));
    EXPECT_TRUE(logged("=======CrossSDK======vivoNativeNativeAdCloseCb"));
}

TEST(HostStrings, CopiesAreOwnedAndEmptyTextsGiveNull) {
    EXPECT_EQ(jstringconverttoCharPtr(nullptr), nullptr);
    EXPECT_EQ(jstringconverttoCharPtr(""), nullptr);
    const char* source = "tok\xE4\xBD\xA0";
    // The copy belongs to the caller, who releases it with std::free and not with delete.
    char* copy = jstringconverttoCharPtr(source);
    ASSERT_NE(copy, nullptr);
    // EXPECT_NE compares the two addresses, EXPECT_STREQ the characters: equal text in separate
    // memory.
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy, source);
    std::free(copy);
    // The std::string form has no null to return, so a null source becomes an empty text.
    EXPECT_EQ(jstringconverttoString(nullptr), "");
    EXPECT_EQ(jstringconverttoString(source), source);
}

}  // namespace
