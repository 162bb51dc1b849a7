// The one layer of the one scene the game runs. Every screen is a child of it, made on first
// use through ScreenFactory, kept in the registry under its RegisterLayerName and never
// destroyed; moving between screens only changes which one is in front (resetView) and which
// have been left (onLeft). It also owns the loading screen while that is up, the exit dialog
// (lifted onto the running scene above every dialog while it is up) and the back key, preloads
// shared sounds and atlases, and is where advertisement results and the return to the
// foreground land (through AdResultReceiver, found by the bridge as the running scene's child
// "mainGameLayer").
#pragma once

#include <map>

#include "engine/core/Event.h"
#include "engine/scene/Layer.h"
#include "game/platform/AdResultReceiver.h"
#include "game/shell/RegisterLayerName.h"

namespace qv {
class Scene;
namespace ui {
class Widget;
}
}  // namespace qv

class BaseFrame;
class LoadingLayer;

class GameScene : public qv::Layer, public AdResultReceiver {
public:
    static inline GameScene* shareLayer = nullptr;

    static qv::Scene* createScene();
    static GameScene* getSharedLayer() { return shareLayer; }

    GameScene() = default;
    ~GameScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void loadResource();
    void transitionView(const RegisterLayerName& name);
    void addNewLayerViewRecord(const RegisterLayerName& name);
    bool isLayerViewRegister(const RegisterLayerName& name) const;

    void jumpToLoadingLayer();
    void closeLoading();
    void jumpToMainLayer();
    void jumpToLevelLayer(const int& chapter);
    void jumpToGameLayer(const unsigned& chapter, const unsigned& level);
    void jumpToOverOneLayer(const int& chapter, const int& level, const unsigned long& seconds);
    void jumpToSkinLayer();
    void jumpToAchieveLayer();
    void jumpToMatchView();
    void jumpToMatchGame();
    void jumpToMatchOver();

    void preloadLevelLayer();
    void addOnlineLayer();
    void activeOnelineWnd(const int& withAnimation);
    void checkActiveOnline();

    void onADSccussCallFunc(const int& receiver, const int& kind, const int& result) override;
    void updateAddNumData();
    void appEnterBackground();
    void appWillEnerForground(long long secondsAway) override;

    void addEventsForVivoApk();
    void delEventsForVivoApk();

    void menuCloseCallback(qv::Ref* sender);
    void onCancelback(qv::Ref* sender);
    void onKeyReleased(qv::KeyCode keyCode, qv::Event* event);

    // ---- read access (the headless runner, tests)
    // The registered screen for the name, or null.
    BaseFrame* getScreen(const RegisterLayerName& name) const;
    LoadingLayer* getLoadingLayer() const { return loading_; }
    // The screen last brought to the front while it is still visible, else -1.
    int getFrontScreenName() const;
    // The screen in front has a dialog up: the online-reward widget, drawn above the screens,
    // keeps out of its way.
    bool isFrontDialogOpen() const;
    qv::ui::Widget* getExitDialog() const { return exitDialog_; }
    bool isExitDialogShown() const { return exitDialogShown_; }

private:
    void buildExitDialog();
    // Lifts the exit dialog above every dialog on the running scene, or puts it back in this layer.
    void raiseExitDialog(bool raised);
    // The registered screen for the name when it is visible, else null.
    BaseFrame* visibleScreen(RegisterLayerName name) const;

    LoadingLayer* loading_ = nullptr;           // a child while attached
    qv::ui::Widget* exitDialog_ = nullptr;      // "bg" of the exit dialog; the tree owns it
    qv::Node* exitBox_ = nullptr;               // its "img_bg"
    bool exitDialogShown_ = false;
    std::map<RegisterLayerName, BaseFrame*> registry_;  // non-owning: the tree owns the screens
    int front_ = -1;
};
