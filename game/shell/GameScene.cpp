/*
 * Runs the game's one scene: a registry keeps each screen from its first use on, and
 * transitionView brings one to the front while it sends the others away. The jump methods go
 * through transitionView and then hand their arguments to the screen through its role interface.
 * The online-reward widget shares the registry but does not become the front screen. Answers from
 * the host are passed on by receiver number and visibility, and the exit dialog moves between this
 * layer and the running scene. shareLayer points to the current layer.
 */
#include "game/shell/GameScene.h"

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/system/AudioEngine.h"
#include "engine/system/HostMethods.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "game/data/ConfigData.h"
#include "game/match/MatchConfig.h"
#include "game/platform/AdSlots.h"
#include "game/platform/CrossSDK.h"
#include "game/play/SkinUtils.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/DialogHelper.h"
#include "game/shell/LoadingLayer.h"
#include "game/shell/ScreenFactory.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/Utils.h"

namespace {

constexpr int kExitDialogZOrder = 20;
// While it is up the exit dialog sits on the running scene above every dialog there (the
// information dialogs and the toast), so the back key's question is the one seen and tapped.
constexpr int kExitDialogRaisedZOrder = 1000;
static_assert(kExitDialogRaisedZOrder > Utils::kTipDialogZOrder && kExitDialogRaisedZOrder > Utils::kToastZOrder);
// Above the resting exit dialog (20) and the reward widget (6), so the loading screen covers both.
constexpr int kLoadingZOrder = 100;
constexpr int kOnlineZOrder = 6;

constexpr const char* kLoadNativeEvent = "LOAD_NATIVE_EVENT";
constexpr const char* kCloseNativeEvent = "CLOSE_NATIVE_EVENT";

// A null screen or one without the role gives null, so callers can pass a registry lookup straight
// in and test only the result.
template <class Role>
Role* roleOf(BaseFrame* screen) {
    return dynamic_cast<Role*>(screen);
}

// The screen each advertisement receiver number stands for; the loading screen (5) is apart.
bool receiverScreen(int receiver, RegisterLayerName& name) {
    switch (receiver) {
        case 1: name = kLayerMain; return true;
        case 2: name = kLayerGame; return true;
        case 3: name = kLayerOverOne; return true;
        case 4: name = kLayerChapter; return true;
        case 6: name = kLayerMatchPlay; return true;
        case 7: name = kLayerMatchOver; return true;
        // name is left unset here; callers must check the result before they read it.
        default: return false;
    }
}

}  // namespace

// ---------------------------------------------------------------- creation

qv::Scene* GameScene::createScene() {
    qv::Scene* scene = qv::Scene::create();
    // A layer whose set-up fails is discarded; the scene then runs without it.
    GameScene* layer = qv::createAutoreleased<GameScene>();
    if (layer) {
        layer->setName("mainGameLayer");
        scene->addChild(layer);
    }
    // Set after the layer's init has run, so code reached from init cannot find this layer here
    // yet. It becomes null when the set-up failed.
    shareLayer = layer;
    return scene;
}

GameScene::~GameScene() {
    // The check keeps an old layer that dies late from clearing the pointer to its successor.
    if (shareLayer == this) shareLayer = nullptr;
}

bool GameScene::init() {
    if (!qv::Layer::init()) return false;
    CrossSDK::preloadIntertialLoadResource();
    loadResource();
    buildExitDialog();

    // The back key: the engine's keyboard listener on this layer (Escape on the desktop).
    auto* keys = qv::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](qv::KeyCode key, qv::Event* event) { onKeyReleased(key, event); };
    qv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    jumpToLoadingLayer();
    checkActiveOnline();
    return true;
}

void GameScene::loadResource() {
    auto& audio = qv::AudioEngine::getInstance();
    for (const char* sound : {"sound/1002.wav", "sound/1003.wav", "sound/1004.wav"}) audio.preload(sound);
    auto& frames = qv::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("res/drawline.plist");
    frames.addSpriteFramesWithFile("res/match.plist");

    // The skin registry loads its animation data, and the level select is made ahead of use,
    // just after the first frames.
    runAction(qv::Sequence::create(qv::DelayTime::create(0.5f), qv::CallFunc::create([this] {
                                       SkinUtils::getInstance();
                                       preloadLevelLayer();
                                   })));

    // The four rewarded-video slots, five seconds apart.
    runAction(qv::Sequence::create(
        qv::DelayTime::create(5.f),
        qv::CallFunc::create([] { CrossSDK::preloadVideoResource(AdSlot::kRewardBoxVideo); }),
        qv::DelayTime::create(5.f),
        qv::CallFunc::create([] { CrossSDK::preloadVideoResource(AdSlot::kDoubleVideo); }),
        qv::DelayTime::create(5.f),
        qv::CallFunc::create([] { CrossSDK::preloadVideoResource(AdSlot::kUnlockVideo); }),
        qv::DelayTime::create(5.f),
        qv::CallFunc::create([] { CrossSDK::preloadVideoResource(AdSlot::kHintVideo); })));
}

void GameScene::buildExitDialog() {
    qv::Node* dialog = qv::ui::LayoutReader::load("dialogCloseApp.csb");
    if (!dialog) {
        QV_LOG("GameScene: no exit dialog; the back key will do nothing");
        return;
    }
    addChild(dialog, kExitDialogZOrder);
    // Only this panel is shown and hidden, but its parent, the layout's root, is what
    // raiseExitDialog moves. The panel must therefore stay under that root.
    exitDialog_ = dynamic_cast<qv::ui::Widget*>(dialog->getChildByName("bg"));
    if (!exitDialog_) {
        QV_LOG("GameScene: the exit dialog has no panel \"bg\"");
        return;
    }
    const qv::Director* d = qv::Director::getInstance();
    exitDialog_->setVisible(false);
    exitDialog_->setContentSize(d->getVisibleSize());
    exitDialog_->setPosition(d->getVisibleOrigin());

    exitBox_ = exitDialog_->getChildByName("img_bg");
    if (!exitBox_) return;
    exitBox_->setPositionX(d->getVisibleSize().width * 0.5f);

    if (auto* sure = dynamic_cast<qv::ui::Button*>(exitBox_->getChildByName("btn_sure"))) {
        sure->addClickEventListener([this](qv::Ref* sender) { menuCloseCallback(sender); });
        sure->setTag(0);
        sure->setTouchEnabled(true);
        sure->carryOntoFace("ico", qv::Vec2(112.f, 69.f));
    }
    if (auto* close = dynamic_cast<qv::ui::Button*>(exitBox_->getChildByName("btn_close"))) {
        close->addClickEventListener([this](qv::Ref* sender) { onCancelback(sender); });
        close->setTag(1);
        close->setTouchEnabled(true);
        close->carryOntoFace("ico", qv::Vec2(116.f, 69.f));
    }
}

void GameScene::onEnter() {
    qv::Layer::onEnter();
    if (CrossSDK::isNativeVivo()) addEventsForVivoApk();
}

// Mirrors onEnter in reverse: the listener goes before the base class leaves the scene.
void GameScene::onExit() {
    if (CrossSDK::isNativeVivo()) delEventsForVivoApk();
    qv::Layer::onExit();
}

// ---------------------------------------------------------------- the registry

BaseFrame* GameScene::getScreen(const RegisterLayerName& name) const {
    // find leaves the registry as it is when the name is unknown.
    auto it = registry_.find(name);
    return it == registry_.end() ? nullptr : it->second;
}

bool GameScene::isLayerViewRegister(const RegisterLayerName& name) const { return getScreen(name) != nullptr; }

BaseFrame* GameScene::visibleScreen(RegisterLayerName name) const {
    // A registered screen that is hidden counts as absent. This relies on screens hiding
    // themselves in onLeft.
    BaseFrame* screen = getScreen(name);
    return screen && screen->isVisible() ? screen : nullptr;
}

int GameScene::getFrontScreenName() const {
    // front_ is negative while no screen has been brought forward. It can also name a hidden
    // screen, as after preloadLevelLayer, so visibility is checked as well.
    if (front_ < 0) return -1;
    return visibleScreen(static_cast<RegisterLayerName>(front_)) ? front_ : -1;
}

bool GameScene::isFrontDialogOpen() const {
    BaseFrame* screen = front_ < 0 ? nullptr : visibleScreen(static_cast<RegisterLayerName>(front_));
    return screen && screen->hasOpenDialog();
}

// Names out of range and screens the factory cannot make leave the registry unchanged. Callers
// check first that the name is free: a second call would replace the entry while the old screen
// stayed a child of this layer.
void GameScene::addNewLayerViewRecord(const RegisterLayerName& name) {
    if (name < 0 || name >= kRegisterLayerCount || name == kLayerNone) return;
    BaseFrame* screen = ScreenFactory::create(name);
    if (!screen) return;
    // transitionView picks the screen to bring forward by this tag, so it must stay equal to the
    // registry key.
    screen->setTag(name);
    registry_[name] = screen;
    if (name == kLayerOnline) addChild(screen, kOnlineZOrder);
    else addChild(screen);
}

void GameScene::transitionView(const RegisterLayerName& name) {
    if (!isLayerViewRegister(name)) addNewLayerViewRecord(name);
    // The second check catches a screen that could not be made; the current front screen then
    // stays as it is.
    if (!isLayerViewRegister(name)) {
        QV_LOG("Error: GameScene::transitionView wrong");
        return;
    }
    // The widget is only made if needed and put away here; front_ and the other screens are not
    // touched. Showing it is left to the code for the main screen below and to activeOnelineWnd.
    if (name == kLayerOnline) {
        BaseFrame* widget = getScreen(kLayerOnline);
        widget->onLeft();
        widget->setLocalZOrder(-1);
        return;
    }
    // Set before the loop, so front_ already names the new screen while the hooks run.
    front_ = name;
    // Copy: a screen's resetView or onLeft may create further screens.
    const auto screens = registry_;
    // The order is the registry's, so the new screen's resetView may run before another screen's
    // onLeft, and neither may count on the other having finished. Screens already in the back get
    // onLeft again at each transition, and a jump to the current screen repeats its resetView, so
    // both must bear repetition.
    for (const auto& [key, screen] : screens) {
        if (!screen) continue;
        if (screen->getTag() == name) {
            screen->resetView();
            screen->setLocalZOrder(0);
        } else {
            screen->onLeft();
            screen->setLocalZOrder(-1);
        }
    }
    // The loop has just sent the reward widget back with the other screens; over the main screen
    // it is brought out again. If it was never made, the role is null and nothing happens.
    if (name == kLayerMain) {
        BaseFrame* widget = getScreen(kLayerOnline);
        if (auto* online = roleOf<OnlineRewardWidget>(widget)) {
            online->updatePos(0);
            widget->setLocalZOrder(kOnlineZOrder);
            online->onShow();
        }
    }
}

// ---------------------------------------------------------------- loading screen

void GameScene::jumpToLoadingLayer() {
    // At most one loading screen exists at a time; a second request keeps the first.
    if (loading_) return;
    loading_ = qv::createAutoreleased<LoadingLayer>();
    if (loading_) addChild(loading_, kLoadingZOrder);
}

void GameScene::closeLoading() {
    if (!loading_) return;
    LoadingLayer* leaving = loading_;
    // Cleared before the removal, so anything that runs while the screen leaves already sees
    // loading as over.
    loading_ = nullptr;
    leaving->removeFromParent();
}

// ---------------------------------------------------------------- navigation

void GameScene::jumpToMainLayer() { transitionView(kLayerMain); }

void GameScene::jumpToLevelLayer(const int& chapter) {
    transitionView(kLayerChapter);
    if (auto* select = roleOf<LevelSelectScreen>(getScreen(kLayerChapter))) {
        select->setChapterNum(chapter);
        // Chapter 1 and below open on page 1, later ones on page 2: chapter 3 gives page 2.
        const int page = chapter < 2 ? 1 : 2;
        select->initCurMoveNum(page);
        // The transition has already run the plain resetView; this overload sets the screen up for
        // the chapter and page.
        select->resetView(chapter, page);
    }
}

void GameScene::jumpToGameLayer(const unsigned& chapter, const unsigned& level) {
    // The level data and the cell scale are set before the transition, because that may create the
    // play screen and runs its resetView; both should find the new level's values.
    ConfigData::getInstance()->preEnterGame(static_cast<int>(chapter), static_cast<int>(level));
    ScreenFactory::setCellScaleFactor(level);
    transitionView(kLayerGame);
    if (auto* play = roleOf<LevelPlayScreen>(getScreen(kLayerGame))) play->resetView(chapter, level);
}

void GameScene::jumpToOverOneLayer(const int& chapter, const int& level, const unsigned long& seconds) {
    transitionView(kLayerOverOne);
    if (auto* result = roleOf<LevelResultScreen>(getScreen(kLayerOverOne))) result->resetView(chapter, level, seconds);
}

void GameScene::jumpToSkinLayer() { transitionView(kLayerSkin); }

void GameScene::jumpToAchieveLayer() { transitionView(kLayerAchieve); }

void GameScene::jumpToMatchView() { transitionView(kLayerMatchView); }

void GameScene::jumpToMatchGame() {
    MatchConfig* match = MatchConfig::getInstance();
    // Chapter and level come from the match configuration, not from the caller, so it must be up
    // to date before this jump.
    const int chapter = match->getLgChapterIndex();
    const int level = match->getWithinLgChapterLvIndex();
    ConfigData::getInstance()->baseEnterGame(chapter, level);
    ScreenFactory::setCellScaleFactor(static_cast<unsigned>(level));
    transitionView(kLayerMatchPlay);
    if (auto* play = roleOf<MatchPlayScreen>(getScreen(kLayerMatchPlay))) {
        play->resetView(static_cast<unsigned>(chapter), static_cast<unsigned>(level));
        // The timer starts only once resetView has put the level in place.
        play->startProgressTimer();
    }
    ConfigData::getInstance()->GA_successEnterMatch();
}

void GameScene::jumpToMatchOver() {
    if (CrossSDK::isNativeVivo()) CrossSDK::showInterAd(1);
    transitionView(kLayerMatchOver);
}

void GameScene::preloadLevelLayer() {
    // Making the screen through transitionView also records it as the front screen and sends the
    // others back, although it is put away again below.
    if (!isLayerViewRegister(kLayerChapter)) transitionView(kLayerChapter);
    BaseFrame* screen = getScreen(kLayerChapter);
    // Prepared for chapter 1, page 1; jumpToLevelLayer sets the real chapter later.
    if (auto* select = roleOf<LevelSelectScreen>(screen)) select->resetView(1, 1);
    if (screen) {
        screen->setLocalZOrder(-1);
        screen->onLeft();
    }
}

// ---------------------------------------------------------------- online-reward widget

void GameScene::addOnlineLayer() { transitionView(kLayerOnline); }

void GameScene::activeOnelineWnd(const int& withAnimation) {
    // Makes the widget if needed and runs its onLeft, so the appearance below starts from the
    // put-away state. Any non-zero argument asks for the animation.
    transitionView(kLayerOnline);
    if (auto* online = roleOf<OnlineRewardWidget>(getScreen(kLayerOnline))) online->doFirsAppearAni(withAnimation != 0);
}

void GameScene::checkActiveOnline() {
    ConfigData* data = ConfigData::getInstance();
    // Either condition is enough. When neither holds the widget is not made here, and the main
    // screen shows none until addOnlineLayer or activeOnelineWnd makes it.
    if (data->isOnlineOnActive() || data->isOnlinePasssLevels()) transitionView(kLayerOnline);
}

// ---------------------------------------------------------------- host answers

void GameScene::onADSccussCallFunc(const int& receiver, const int& kind, const int& result) {
    QV_LOG("==========onADSccussCallFunc==========");
    // A result of 0 ends here, so screens get onAdmob only with a non-zero result.
    if (result == 0) return;
    if (receiver == 5) {
        if (loading_) loading_->onAdmob(kind, result);
        return;
    }
    RegisterLayerName name;
    if (!receiverScreen(receiver, name)) return;
    // The answer is dropped when the screen that asked is no longer visible: receiver 3 reaches
    // the result screen only while that is showing.
    if (BaseFrame* screen = visibleScreen(name)) screen->onAdmob(kind, result);
}

void GameScene::updateAddNumData() {
    // Hidden screens are left out; they set themselves up in resetView when they come back.
    for (RegisterLayerName name : {kLayerMain, kLayerChapter, kLayerGame, kLayerSkin})
        if (BaseFrame* screen = visibleScreen(name)) screen->updateOnlieProfit();
}

void GameScene::appEnterBackground() {
    // Looked up without a visibility check, so the match screen hears of the move to the
    // background even while it is hidden. The return below reaches it only when visible.
    if (auto* match = roleOf<MatchPlayScreen>(getScreen(kLayerMatchPlay))) match->appEnterBackground();
}

void GameScene::appWillEnerForground(long long secondsAway) {
    auto* match = roleOf<MatchPlayScreen>(visibleScreen(kLayerMatchPlay));
    // The match screen judges from the seconds away whether the match is over; a shorter absence
    // changes nothing here.
    if (match && match->canDirectlyJumpOver(secondsAway)) match->longTimeBackOver();
}

void GameScene::addEventsForVivoApk() {
    auto* events = qv::Director::getInstance()->getEventDispatcher();
    // Entering the scene again would otherwise add a second listener and handle each event twice.
    // The removal goes by name, so it takes away every listener of this event.
    events->removeCustomEventListeners(kLoadNativeEvent);
    events->addCustomEventListener(kLoadNativeEvent, [](qv::EventCustom* event) {
        QV_LOG("================addEventsForVivoApk:");
        const int* value = static_cast<const int*>(event->getUserData());
        if (!value) return;
        // The event carries a pointer to an int: 0 or less shows the banner, 1 or more hides it,
        // and an event without data is ignored.
        if (*value < 1) CrossSDK::showBanner();
        else CrossSDK::hideBanner();
    });
}

void GameScene::delEventsForVivoApk() {
    qv::Director* director = qv::Director::peekInstance();
    // onExit can come while the application shuts down; without a director there is no dispatcher
    // left to clean up.
    if (!director) return;
    director->getEventDispatcher()->removeCustomEventListeners(kLoadNativeEvent);
    director->getEventDispatcher()->removeCustomEventListeners(kCloseNativeEvent);
}

// ---------------------------------------------------------------- exit dialog

void GameScene::onKeyReleased(qv::KeyCode keyCode, qv::Event* /*event*/) {
    // Ignoring the key while the dialog is up keeps a second press from restarting the pop-in.
    if (keyCode != qv::KeyCode::Back || exitDialogShown_ || !exitDialog_) return;
    // The loading screen covers the exit dialog: opened now, it would take taps unseen and could
    // quit the game. While loading, the back key is the loading screen's own.
    if (loading_) {
        loading_->onClickReturn(nullptr);
        return;
    }
    raiseExitDialog(true);
    // With touches on and swallowed, taps beside the buttons stop at the panel and do not reach
    // the screen behind it. onCancelback undoes each of these steps.
    exitDialog_->setTouchEnabled(true);
    exitDialog_->setSwallowTouches(true);
    exitDialog_->setVisible(true);
    if (exitBox_) {
        // The box starts at scale 0.1, grows to 1.2 in 0.2 s and settles at 1.0 in another 0.1 s.
        DialogHelper::popIn(exitBox_, DialogHelper::grow(1.2f, 1.0f));
    }
    exitDialogShown_ = true;
}

void GameScene::menuCloseCallback(qv::Ref* /*sender*/) {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    if (exitDialog_) exitDialog_->setVisible(false);
    // A host that cannot end the app would leave a dead dialog behind; end the engine then.
    if (qv::HostMethods::getInstance().has(AppActivityCalssName, "exitApp", "()V")) CrossSDK::actualCloseAppliction();
    else qv::Director::getInstance()->end();
}

void GameScene::onCancelback(qv::Ref* /*sender*/) {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    if (exitDialog_) {
        exitDialog_->setTouchEnabled(false);
        exitDialog_->setSwallowTouches(false);
        exitDialog_->setVisible(false);
        raiseExitDialog(false);
    }
    // Cleared even when there is no panel; until this happens the back key is ignored.
    exitDialogShown_ = false;
}

// A z-order counts only among siblings, so no value under this layer could lift the dialog above
// the layer's own siblings; it has to move up into the scene. The whole layout root moves, and the
// panel keeps its place within it.
void GameScene::raiseExitDialog(bool raised) {
    // The layout's root holds "bg"; this layer and the scene share one coordinate space.
    qv::Node* root = exitDialog_ ? exitDialog_->getParent() : nullptr;
    if (!root) return;
    qv::Scene* scene = getScene();
    // Raising needs a scene: while this layer is in none, the dialog stays at its resting order.
    // Lowering works either way and hands the root back to this layer.
    if (raised && scene) root->reparent(scene, kExitDialogRaisedZOrder);
    else if (!raised) root->reparent(this, kExitDialogZOrder);
}
