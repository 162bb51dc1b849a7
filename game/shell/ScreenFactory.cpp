#include "game/shell/ScreenFactory.h"

#include <map>

#include "engine/core/Ref.h"
#include "game/match/MatchPlay.h"
#include "game/match/MatchView.h"
#include "game/match/AchieveView.h"
#include "game/match/MatchOver.h"
#include "game/screens/GameLayer.h"
#include "game/screens/OverOneGrade.h"
#include "game/screens/ChapterLayer.h"
#include "game/screens/MainLayer.h"
#include "game/screens/OnlineLayer.h"
#include "game/screens/SkinView.h"
#include "game/shell/BaseFrame.h"

namespace {

// One row per screen class of the build: add a screen here (and include its header above).
const std::map<RegisterLayerName, ScreenFactory::Maker>& builtScreens() {
    static const std::map<RegisterLayerName, ScreenFactory::Maker> table = {
        {kLayerMain, &ScreenFactory::make<MainLayer>},
        {kLayerGame, &ScreenFactory::make<GameLayer>},
        {kLayerOverOne, &ScreenFactory::make<OverOneGrade>},
        {kLayerChapter, &ScreenFactory::make<ChapterLayer>},
        {kLayerSkin, &ScreenFactory::make<SkinView>},
        {kLayerOnline, &ScreenFactory::make<OnlineLayer>},
        {kLayerMatchView, &ScreenFactory::make<MatchView>},
        {kLayerMatchPlay, &ScreenFactory::make<MatchPlay>},
        {kLayerAchieve, &ScreenFactory::make<AchieveView>},
        {kLayerMatchOver, &ScreenFactory::make<MatchOver>},
    };
    return table;
}

std::map<RegisterLayerName, ScreenFactory::Maker>& overrides() {
    static std::map<RegisterLayerName, ScreenFactory::Maker> table;
    return table;
}

const ScreenFactory::Maker* makerFor(RegisterLayerName name) {
    // Needs no test for an empty maker, as setOverride never stores one.
    if (auto it = overrides().find(name); it != overrides().end()) return &it->second;
    if (auto it = builtScreens().find(name); it != builtScreens().end() && it->second) return &it->second;
    return nullptr;
}

}  // namespace

namespace ScreenFactory {

BaseFrame* create(RegisterLayerName name) {
    const Maker* maker = makerFor(name);
    // Null can mean that no maker exists or that the maker itself failed; callers cannot tell
    // which.
    return maker ? (*maker)() : nullptr;
}

void setOverride(RegisterLayerName name, Maker maker) {
    if (maker) overrides()[name] = std::move(maker);
    else overrides().erase(name);
}

void clearOverrides() { overrides().clear(); }

void setCellScaleFactor(const unsigned& level) { GameLayer::setCellScaleFactor(level); }

}  // namespace ScreenFactory
