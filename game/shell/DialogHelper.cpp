/*
 * Loads dialog layouts, places their mask and box, hooks their buttons and animates the box. load
 * does the general work from a Layout; loadRewardDialog is load with fixed choices, while
 * loadTipDialog assembles its dialog from two files and leaves attaching it to the caller. The
 * pop-in functions share one list of scaling steps and replace whatever the node was running.
 * Missing files or nodes give null pointers in the result, which callers must check.
 */
#include "game/shell/DialogHelper.h"

#include <vector>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/data/ConfigData.h"
#include "game/shell/Utils.h"

namespace DialogHelper {

Layout boxLayout(int z, float scale, const qv::Vec2& at) {
    Layout layout;
    layout.z = z;
    layout.boxScale = scale;
    layout.boxAt = at;
    return layout;
}

Dialog load(const std::string& file, qv::Node* parent, const Layout& layout) {
    Dialog d;
    qv::Node* root = qv::ui::LayoutReader::load(file);
    if (!root || !parent) return d;
    const Utils* utils = Utils::getInstance();
    const qv::Size& visible = utils->getVisibleSize();
    d.bg = root->getChildByName("bg");
    if (layout.liftMask) {
        // With liftMask the mask is all that would be attached, so without it nothing goes under
        // the parent and root stays null.
        if (!d.bg) return d;
        d.bg->reparent(parent, layout.z);
        d.root = d.bg;
    } else {
        parent->addChild(root, layout.z);
        d.root = root;
    }
    if (d.bg && layout.fitMask) {
        d.bg->setContentSize(visible);
        d.bg->setPosition(layout.maskAt.value_or(utils->getVisibleOrigin()));
    }
    d.box = d.bg ? d.bg->getChildByName("img_bg") : nullptr;
    // The mask is asked first because a lifted mask has already left the file's root, and a search
    // from there would miss a box inside it. This search is for layouts that keep the box
    // elsewhere.
    if (!d.box) d.box = qv::ui::seekNodeByName(root, "img_bg");
    if (d.box) {
        if (layout.boxScale > 0.f) d.box->setScale(layout.boxScale);
        // With a visible size of 750 x 1334 and the fraction (0.5, 0.58) the box lands at (375,
        // 773.72) within its parent.
        if (layout.boxAt) d.box->setPosition(visible.width * layout.boxAt->x, visible.height * layout.boxAt->y);
    }
    if (layout.hidden) d.root->setVisible(false);
    return d;
}

qv::ui::Button* hookButton(qv::Node* root, const std::string& name, int tag,
                           const std::function<void(qv::Ref*)>& onClick) {
    auto* b = dynamic_cast<qv::ui::Button*>(qv::ui::seekWidgetByName(root, name));
    if (!b) return nullptr;
    // The tag lets one onClick serve several buttons and tell them apart by sender.
    b->setTag(tag);
    b->addClickEventListener(onClick);
    Utils::getInstance()->changeBtnRender(b);
    return b;
}

RewardDialog loadRewardDialog(qv::Node* parent, int z, const qv::Vec2& at) {
    Layout layout = boxLayout(z, Utils::getInstance()->getBoxScale(), qv::Vec2(0.5f, 0.58f));
    layout.liftMask = true;
    layout.maskAt = at;
    layout.hidden = true;
    const Dialog d = load("dialogOnline.csb", parent, layout);
    RewardDialog r;
    r.bg = d.root;
    if (!r.bg) return r;
    r.box = d.box;
    if (r.box) {
        // Read back after load has scaled the box, so the caller gets the scale in force.
        r.scale = r.box->getScale();
        if (qv::Node* panel = r.box->getChildByName("panel_0")) panel->setAnchorPoint(qv::Vec2(0.5f, 0.5f));
    }
    return r;
}

TipDialog loadTipDialog(const std::string& textName, const qv::Vec2& at) {
    TipDialog t;
    qv::Node* dialog = qv::ui::LayoutReader::load("dialogTip.csb");
    qv::Node* pool = qv::ui::LayoutReader::load("dialogTextPool.csb");
    // One missing file is enough to give up: both pointers stay null and no half-built dialog gets
    // out.
    if (!dialog || !pool) return t;
    dialog->setPosition(0.f, 0.f);
    qv::Node* bg = dialog->getChildByName("bg");
    qv::Node* box = bg ? bg->getChildByName("img_bg") : nullptr;
    // The mask covers the whole window, the parts beyond the visible area too.
    if (bg) bg->setContentSize(Utils::getInstance()->getWindowSize());
    qv::Node* text = qv::ui::seekNodeByName(pool, textName);
    if (text && box) {
        // The pool is never shown: its text moves into the dialog's box.
        text->reparent(box);
        text->setPosition(at);
    }
    // Without a box the lookup is skipped and the cast of null gives null, so no listener is
    // added.
    if (auto* sure = dynamic_cast<qv::ui::Button*>(box ? box->getChildByName("btn_sure") : nullptr)) {
        sure->carryOntoFace("ico", qv::Vec2(162.f, 82.f));
        // The button lives inside the dialog it captures. Removing the dialog may release both, so
        // the removal comes last.
        sure->addClickEventListener([dialog](qv::Ref*) {
            ConfigData::getInstance()->playEffect(Sound::kButton);
            dialog->removeFromParent();
        });
    }
    t.dialog = dialog;
    t.text = text;
    return t;
}

PopIn grow(float peak, float rest) {
    PopIn p;
    p.peak = peak;
    p.rest = rest;
    return p;
}

PopIn bounce(float rest) {
    PopIn p;
    p.peak = rest;
    p.rest = rest;
    p.bounce = true;
    return p;
}

namespace {
std::vector<qv::FiniteTimeAction*> steps(const PopIn& how) {
    // A bounce ignores peak: with rest 0.8 the scale goes to 0.8, 0.88 and back to 0.8. Otherwise
    // grow(1.2, 1.0) goes to 1.2 and settles at 1.0.
    if (how.bounce)
        return {qv::ScaleTo::create(0.2f, how.rest), qv::ScaleTo::create(0.13f, 1.1f * how.rest),
                qv::ScaleTo::create(how.settle, how.rest)};
    return {qv::ScaleTo::create(0.2f, how.peak), qv::ScaleTo::create(how.settle, how.rest)};
}
}  // namespace

void popIn(qv::Node* node, const PopIn& how, qv::FiniteTimeAction* then) {
    if (!node) return;
    std::vector<qv::FiniteTimeAction*> all = steps(how);
    if (then) all.push_back(then);
    // Stopping first keeps two scale sequences from working on the node at once. It also means
    // that the `then` of a pop-in cut short does not run.
    node->stopAllActions();
    node->setScale(how.start);
    node->runAction(qv::Sequence::createWithVector(all));
}

void popInAfter(qv::Node* node, const PopIn& how, float delay) {
    if (!node) return;
    // Show sits inside the sequence, after the delay. If the node's actions are stopped before
    // that, it stays hidden until someone else shows it.
    std::vector<qv::FiniteTimeAction*> all{qv::DelayTime::create(delay), qv::Show::create()};
    for (qv::FiniteTimeAction* a : steps(how)) all.push_back(a);
    node->stopAllActions();
    node->setVisible(false);
    node->setScale(how.start);
    node->runAction(qv::Sequence::createWithVector(all));
}

}  // namespace DialogHelper
