/*
 * Returns the engine's process-wide singletons to a neutral state in one fixed sequence: work that
 * can still run code is ended first, then caches are emptied, then devices, handlers and settings
 * are reset.
 */
#include "engine/state/EngineState.h"

#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/MissingAssets.h"
#include "engine/core/Ref.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextMeasure.h"
#include "engine/scene/TextureCache.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/system/AudioEngine.h"
#include "engine/system/FileUtils.h"
#include "engine/system/HostMethods.h"
#include "engine/system/HttpClient.h"
#include "engine/system/UserDefault.h"

namespace qv {

void resetEngineState(const std::vector<std::string>& searchPaths) {
    // Web answers still on their way would reach whoever runs next: drop them before the
    // queue they land in is drained.
    HttpClient::getInstance().cancelAll();
    Director::purge();
    // An HTTP answer already queued still runs here, but finds its generation outdated and skips
    // its callback.
    MainThreadQueue::shared().drain();
    // Follows the drain, so objects the drained jobs autorelease are let go too.
    AutoreleasePool::getInstance().clear();

    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    SkeletonFactory::getInstance().clear();
    // Cleared after the drain, which may still note missing assets.
    missing::clear();

    AudioEngine::getInstance().setDevice(nullptr);
    AudioEngine::getInstance().setEnabled(true);
    setTextMeasurer({});
    HostMethods::getInstance().clear();
    UserDefault::resetInstance("");
    Clock::set(nullptr);
    FileUtils::getInstance().setSearchPaths(searchPaths);
}

}  // namespace qv
