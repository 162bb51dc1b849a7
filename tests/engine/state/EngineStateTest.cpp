// The engine's one teardown: after it nothing of the session before is left for the next one,
// and the work that session still had queued ran against its own store, not the next one's.
#include "engine/state/EngineState.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/MissingAssets.h"
#include "engine/system/AudioEngine.h"
#include "engine/system/HostMethods.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/UiTestFixture.h"
#include "support/TempDir.h"

using namespace qv;

namespace {

const char* const kSke = R"({"name": "cat", "fps": 10, "armatures": [{"name": "Armature", "animations": []}]})";
const char* const kTex = R"({"name": "cat", "image": "cat_tex.png", "pictures": {"head": [0, 0, 8, 8]}})";

// Leaves the node's name in the list when it leaves the scene.
class ExitProbe : public Node {
public:
    explicit ExitProbe(std::vector<std::string>* exits) : exits_(exits) {}
    void onExit() override {
        Node::onExit();
        exits_->push_back(getName());
    }

private:
    std::vector<std::string>* exits_;
};

}  // namespace

class EngineStateTest : public UiTest {
protected:
    qvtest::TempDir storeDir;
};

TEST_F(EngineStateTest, NothingOfASessionIsLeftForTheNext) {
    ASSERT_TRUE(storeDir.ok());
    writePng("pic.png", 8, 8);
    writePng("res/a.png", 8, 8);
    write("res/a.atlas.json", R"({"texture": "a.png", "frames": {"a1.png": [0, 0, 8, 8]}})");
    writePng("dragon/cat_tex.png", 8, 8);
    write("dragon/cat_ske.json", kSke);
    write("dragon/cat_tex.json", kTex);

    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/a.plist"));
    TextureCache::getInstance().addImage("pic.png");
    ASSERT_TRUE(SkeletonFactory::getInstance().loadSkeletonData("dragon/cat_ske.json"));
    ASSERT_TRUE(SkeletonFactory::getInstance().loadTextureAtlasData("dragon/cat_tex.json"));
    missing::note("picture", "gone.png");
    auto audio = std::make_shared<RecordingAudioDevice>();
    AudioEngine::getInstance().setDevice(audio);
    AudioEngine::getInstance().setEnabled(false);
    setTextMeasurer([](const std::string&, const std::string&, float) { return Size(1, 1); });
    HostMethods::getInstance().registerMethod("Host", "ping", "()V", [](const HostArgs&) { return HostValue{}; });
    const std::string storeFile = storeDir.file("store.sqlite");
    UserDefault::resetInstance(storeFile);
    auto clock = std::make_shared<FakeClock>();
    clock->setSeconds(1000);
    Clock::set(clock);
    std::vector<std::string> exits;
    auto* probe = createAutoreleased<ExitProbe>(&exits);
    probe->setName("probe");
    scene->addChild(probe);
    // Work another thread handed over, which writes into the session's own store.
    MainThreadQueue::shared().post([] { UserDefault::getInstance().setIntegerForKey("late", 7); });

    resetEngineState({"/after/"});

    EXPECT_EQ(exits, std::vector<std::string>{"probe"}) << "the scene left";
    EXPECT_EQ(Director::peekInstance(), nullptr);
    EXPECT_EQ(MainThreadQueue::shared().pending(), 0u);
    EXPECT_FALSE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded("res/a.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("a1.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance().count(), 0u);
    EXPECT_FALSE(SkeletonFactory::getInstance().hasSkeletonData("cat"));
    EXPECT_FALSE(SkeletonFactory::getInstance().hasTextureAtlasData("cat"));
    EXPECT_TRUE(missing::names().empty());
    EXPECT_NE(AudioEngine::getInstance().device(), audio);
    EXPECT_TRUE(AudioEngine::getInstance().isEnabled());
    EXPECT_EQ(measureText("abc", "Arial", 20.f), approximateTextSize("abc", 20.f));
    EXPECT_FALSE(HostMethods::getInstance().has("Host", "ping", "()V"));
    EXPECT_NE(Clock::get().nowSeconds(), 1000);
    EXPECT_EQ(FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{"/after/"});
    EXPECT_EQ(UserDefault::openFile(storeFile)->getIntegerForKey("late", -1), 7)
        << "queued work ran before its store was closed";
}
