// The about dialog: its layout, its page buttons and its close button.
#include "game/shell/AboutGameLayer.h"

#include "engine/ui/Button.h"
#include "game/shell/ShellFixture.h"

namespace {

// Taps the dialog's buttons in a running scene and looks at what reaches the host. SetUp registers
// openURL and activates the page addresses before a test creates the dialog; a tap then goes from
// the button through the dialog to the host, where hostCalls keeps it for opened() to read.
class AboutGameLayerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        scene = qv::Scene::create();
        director->runWithScene(scene);
        hostMethod("openURL", "(Ljava/lang/String;)V");
        GameSettings settings;
        settings.eulaUrl = "https://example.org/eula";
        settings.privacyUrl = "https://example.org/privacy";
        settings.childrenPrivacyUrl = "https://example.org/children";
        settings.permissionsUrl = "";
        GameSettings::setActive(settings);
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        // Keeps the order of the calls and skips other host methods. A call without a string as
        // its first argument would throw here.
        for (const auto& c : hostCalls)
            if (c.method == "openURL") out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }
    qv::Scene* scene = nullptr;
};

TEST_F(AboutGameLayerTest, ButtonsOpenTheConfiguredPagesAndCloseRemoves) {
    AboutGameLayer* about = AboutGameLayer::create();
    ASSERT_NE(about, nullptr);
    scene->addChild(about, 9999);
    EXPECT_EQ(about->getName(), "AboutGameLayer");
    qv::Node* root = about->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), qv::Vec2(375, 667));
    EXPECT_EQ(root->getLocalZOrder(), 2);
    frame();

    // The order of the names matters, as the addresses are compared below in the order of the
    // taps.
    for (const char* name : {"leftBtn", "rightBtn", "childBtn", "powerBtn"}) {
        qv::Node* button = root->getChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        tap(centreOf(button));
    }
    // The permissions page has no address: nothing is asked of the host for it.
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://example.org/eula", "https://example.org/privacy",
                                                  "https://example.org/children"}));

    // Closing takes the dialog out of its parent, which could free it; this reference keeps it
    // alive for the two checks after the tap.
    qv::RefPtr<AboutGameLayer> keep(about);
    tap(centreOf(root->getChildByName("closeBtn")));
    EXPECT_EQ(about->getParent(), nullptr);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(AboutGameLayerTest, HostWithoutOpenUrlMakesTheButtonsDoNothing) {
    // Takes away the openURL that SetUp registered.
    qv::HostMethods::getInstance().clear();
    AboutGameLayer* about = AboutGameLayer::create();
    scene->addChild(about);
    frame();
    tap(centreOf(about->getRoot()->getChildByName("leftBtn")));
    EXPECT_EQ(about->getParent(), scene);
}

}  // namespace
