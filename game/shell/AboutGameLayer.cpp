/*
 * Builds a dialog from a layout file and wires its buttons to web pages that the host opens. init
 * loads the layout, keeps its "root" node and looks the buttons up below it by name; a click then
 * reads an address from the active settings and hands it to openURL. A missing layout, root or
 * button only leaves the dialog with less in it: init fails just when the base layer's does.
 */
#include "game/shell/AboutGameLayer.h"

#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/system/HostMethods.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "game/platform/CrossSDK.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Utils.h"

AboutGameLayer* AboutGameLayer::create() { return qv::createAutoreleased<AboutGameLayer>(); }

void AboutGameLayer::openURL(const std::string& url) {
    if (url.empty()) {
        QV_LOG("AboutGameLayer: no address is set for this page");
        return;
    }
    qv::HostMethods::getInstance().callVoid(AppActivityCalssName, "openURL", "(Ljava/lang/String;)V", {url});
}

bool AboutGameLayer::init() {
    if (!qv::Layer::init()) return false;
    setName("AboutGameLayer");
    qv::Node* layout = qv::ui::LayoutReader::load("aboutGame.csb");
    if (!layout) return true;  // logged by the reader; the dialog stays empty

    const qv::Director* d = qv::Director::getInstance();
    const qv::Size visible = d->getVisibleSize();
    layout->setContentSize(visible);
    Utils::getInstance()->fullScreemScale(layout);
    layout->setPosition(d->getVisibleOrigin().x, 0.f);
    addChild(layout);

    root_ = layout->getChildByName("root");
    if (!root_) {
        QV_LOG("AboutGameLayer: \"aboutGame.csb\" has no node \"root\"");
        return true;
    }
    root_->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    root_->setLocalZOrder(2);

    // The cast turns both a missing child and a node that is no widget into null, so each button
    // is optional in the layout.
    auto button = [this](const char* name) { return dynamic_cast<qv::ui::Widget*>(root_->getChildByName(name)); };
    if (auto* close = button("closeBtn")) {
        close->setTouchEnabled(true);
        close->addClickEventListener([this](qv::Ref*) {
            setVisible(false);
            // This comes last because the layer may be released once it leaves the tree; nothing
            // may touch it afterwards.
            removeFromParent();
        });
    }
    struct Page {
        const char* button;
        std::string GameSettings::*url;
    };
    for (const Page& page : {Page{"leftBtn", &GameSettings::eulaUrl}, Page{"rightBtn", &GameSettings::privacyUrl},
                             Page{"childBtn", &GameSettings::childrenPrivacyUrl},
                             Page{"powerBtn", &GameSettings::permissionsUrl}}) {
        if (auto* b = button(page.button)) {
            b->setTouchEnabled(true);
            // The listener outlives the loop's Page, so it takes its own copy of the member
            // pointer. The address itself is read at click time.
            auto url = page.url;
            b->addClickEventListener([url](qv::Ref*) { openURL(GameSettings::active().*url); });
        }
    }
    return true;
}
