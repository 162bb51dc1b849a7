/*
 * Returns the process to its starting state by running each part's own reset: the engine, then the
 * texts, the data singletons, the settings and the host bridge.
 */
#include "game/shell/GameState.h"

#include "engine/state/EngineState.h"
#include "game/data/ConfigData.h"
#include "game/data/MgrChapter.h"
#include "game/data/Strings.h"
#include "game/match/MatchConfig.h"
#include "game/platform/CrossSDK.h"
#include "game/play/SkinUtils.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Utils.h"

void resetGameState(const std::vector<std::string>& searchPaths) {
    qv::resetEngineState(searchPaths);
    Strings::reset();
    // Comes after the reset, so English holds whatever language was in use before.
    Strings::setLanguage(Strings::kEnglish);
    ConfigData::destroyInstance();
    MgrChapter::destroyInstance();
    MatchConfig::destroyInstance();
    SkinUtils::destroyInstance();
    Utils::destroyInstance();
    // Also puts the platform settings back.
    GameSettings::setActive(GameSettings{});
    CrossSDK::resetState();
}
