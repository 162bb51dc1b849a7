/*
 * Answers layout questions from a screen rectangle captured once and builds the small pop-ups that
 * sit directly on the running scene. The constructor copies the director's visible origin, visible
 * size and window size, and the geometry methods and the toast's positions work from those copies,
 * so the director needs its final size before the first getInstance(). Pop-ups look up the running
 * scene at the moment of the call and quietly do nothing when there is none. The toast is
 * assembled here node by node, while the information dialog comes from DialogHelper and is
 * attached here. The button helpers act on the widget they are given and store nothing about it.
 */
#include "game/shell/Utils.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigData.h"
#include "game/data/Strings.h"
#include "game/play/BoardModel.h"
#include "game/shell/DialogHelper.h"

namespace {

// The static lives inside a function, so it is built on first use and does not depend on the
// initialisation order of other files.
std::unique_ptr<Utils>& slot() {
    static std::unique_ptr<Utils> instance;
    return instance;
}

// Null means either no director or no scene, so callers need one check for both.
qv::Node* runningScene() {
    qv::Director* d = qv::Director::peekInstance();
    return d ? d->getRunningScene() : nullptr;
}

const qv::Color4B kToastColor(246, 126, 93, 255);

}  // namespace

Utils* Utils::getInstance() {
    auto& s = slot();
    if (!s) s.reset(new Utils());
    return s.get();
}

// Pointers from earlier getInstance() calls dangle after this, so callers should fetch the
// instance again rather than keep it.
void Utils::destroyInstance() { slot().reset(); }

// The tip callback looks the instance up when it runs instead of capturing this, so it still works
// after destroyInstance(). Calling getInstance() directly in this body would recurse, because the
// slot is filled only once the constructor has returned.
Utils::Utils() {
    // Asking for a rewarded video when none is ready shows this tip.
    ConfigData::setNoVideoTip([] { Utils::getInstance()->onShowTipByListIndex(1); });
    const qv::Director* d = qv::Director::getInstance();
    origin_ = d->getVisibleOrigin();
    visible_ = d->getVisibleSize();
    window_ = d->getWinSize();
    // A square area counts as portrait.
    portrait_ = visible_.width <= visible_.height;
}

// ---------------------------------------------------------------- geometry

qv::Vec2 Utils::getCenter() const { return origin_ + qv::Vec2(visible_.width, visible_.height) * 0.5f; }

qv::Vec2 Utils::getOffCenterY(const float& dy) const {
    const qv::Vec2 c = getCenter();
    return qv::Vec2(c.x, c.y + dy);
}

float Utils::getFullWithPosX() const { return origin_.x + visible_.width; }

float Utils::getFullHieghtPosY() const { return origin_.y + visible_.height; }

// The inverse of the width ratio in getBoxScale(): a visible width of 1500 gives 0.5, one of 375
// gives 2.
float Utils::getScaleToAllX() const { return kDesignWidth / visible_.width; }

// Takes the smaller ratio so the whole 750 x 1334 box fits without distortion. For a visible area
// of 750 x 1624 the ratios are about 1.217 and 1.0, so the scale is 1.0 and the spare room is left
// in height.
float Utils::getBoxScale() const {
    return std::min(visible_.height / kDesignHeight, visible_.width / kDesignWidth);
}

void Utils::setFullScale(qv::Node* node) const {
    if (node) node->setScale(getBoxScale());
}

// Gives the same factor as setFullScale(), with the formula written out.
void Utils::scaleRefToWindow(qv::Node* node) const {
    if (node) node->setScale(std::min(visible_.width / kDesignWidth, visible_.height / kDesignHeight));
}

// Each axis gets its own factor, so proportions are not kept: a 100 x 200 node in a 750 x 1334
// area is scaled by 7.5 and 6.67. Anything that is not a node is ignored.
void Utils::fullScreemScale(qv::Ref* ref) const {
    auto* node = dynamic_cast<qv::Node*>(ref);
    if (!node) return;
    const qv::Size& size = node->getContentSize();
    // A node without a size cannot be stretched; leave that axis alone rather than scale it
    // to infinity.
    if (size.width > 0.f) node->setScaleX(visible_.width / size.width);
    if (size.height > 0.f) node->setScaleY(visible_.height / size.height);
}

// The height is counted from the parent's zero, without origin_: 50 percent of 1334 puts the node
// at y = 667.
void Utils::setRefPercentHeight(qv::Node* node, const unsigned& percent) const {
    if (node) node->setPositionY(visible_.height * static_cast<float>(percent) / 100.f);
}

// ---------------------------------------------------------------- grid directions

int Utils::getDir(const qv::Vec2& a, const qv::Vec2& b) const { return BoardModel::gridDirection(a, b); }

// Compares coordinates exactly, so two points share a row or column only when that coordinate is
// identical. From (2,5) to (4,5) gives 1 and from (2,5) to (2,4) gives 3; equal points and
// diagonals fall through to the final 3.
int Utils::getFloatDir(const qv::Vec2& a, const qv::Vec2& b) const {
    const bool dx = a.x != b.x;
    const bool dy = a.y != b.y;
    if (dx && !dy) return b.x - a.x >= 1.f ? 1 : 0;
    if (dy && !dx) return b.y - a.y >= 1.f ? 2 : 3;
    return 3;
}

// ---------------------------------------------------------------- texts and lists

std::vector<std::string> Utils::getSplitStr(const std::string& text, const std::string& sep) const {
    std::vector<std::string> out;
    if (text.empty() || sep.empty()) return out;
    // Only one-character separators are handled. A longer one is logged and yields an empty list,
    // which the caller cannot tell from an empty text.
    if (sep.size() > 1) {
        QV_LOG("error<getSplitStr>: temporaryly not surpport muiltible string as index string");
        return out;
    }
    const char s = sep[0];
    std::string piece;
    for (char c : text) {
        if (c == s) {
            out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // Only an empty last piece is dropped; leading and inner ones are kept. Splitting "a,,b," at
    // the comma gives "a", "" and "b".
    if (!piece.empty()) out.push_back(piece);
    return out;
}

void Utils::rankVectList(std::vector<int>& list) const {
    // Insertion sort: stable, and the stored lists are short and nearly sorted.
    for (size_t i = 1; i < list.size(); ++i) {
        const int v = list[i];
        size_t j = i;
        // Larger values shift right until v fits: in {1, 4, 2} the 4 moves to index 2 and the 2
        // lands at index 1. The strict comparison leaves equal values in order, and testing j
        // first prevents a read before the start.
        while (j > 0 && list[j - 1] > v) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = v;
    }
}

// ---------------------------------------------------------------- node trees

qv::Node* Utils::seekChildByNameWithPath(qv::Node* root, const std::string& path, const std::string& sep) const {
    if (!root || path.empty()) return nullptr;
    // With an empty separator the whole path is taken as one name.
    std::vector<std::string> steps = sep.empty() ? std::vector<std::string>{path} : getSplitStr(path, sep);
    // Reached with no steps when the separator is longer than one character; without this check
    // root itself would be returned as the match.
    if (steps.empty()) return nullptr;
    qv::Node* node = root;
    for (const std::string& name : steps) {
        // An empty step ("a//b") names nothing, not the first unnamed child.
        if (name.empty()) return nullptr;
        // Each step searches from the node the previous one found. A trailing separator is
        // harmless because getSplitStr() drops the empty end, while a leading one gives an empty
        // first step and the search fails.
        node = node->getChildByName(name);
        if (!node) return nullptr;
    }
    return node;
}

// ---------------------------------------------------------------- time and chance

double Utils::getMillionSeconds() const {
    const double ms = qv::Clock::get().nowMillis();
    QV_LOG("CurrentTime MillSecond %f", ms);
    return ms;
}

int Utils::percentOfDraw(int draw) {
    // In double: a float rounds the largest draws up to 1.0, which would give 100 and make
    // even percent 99 fail now and then.
    const double r = static_cast<double>(draw) / 2147483648.0;
    // Dividing by 2^31 keeps r below 1, and the cast cuts the fraction off: a draw of 1073741824
    // gives 0.5 and so 50, while the largest draw, 2147483647, gives 99.
    return static_cast<int>(r * 100.0);
}

bool Utils::getRandomValue(const int& percent) const {
    const int a = percentOfDraw(std::rand());
    // The comparison includes percent itself: 99 succeeds for every draw, 0 still succeeds for
    // draws that map to 0, and a negative percent never succeeds.
    return a >= 0 && a <= percent;
}

// ---------------------------------------------------------------- the toast

float Utils::toastFontSize(const std::string& text) { return text.size() < 41 ? 30.f : 26.f; }

// Starts 250 below the top edge and drifts to 40 below it, centred across the visible area. The
// duration and type arguments have no effect, since the timing is fixed in showToast().
void Utils::trigerSystemTip(const std::string& text, const float& /*duration*/, const int& /*type*/) const {
    showToast(text, qv::Vec2(origin_.x + visible_.width * 0.5f, origin_.y + visible_.height - 250.f),
              qv::Vec2(origin_.x + visible_.width * 0.5f, origin_.y + visible_.height - 40.f));
}

void Utils::trigerSystemTipEx(const std::string& text, const float& /*duration*/, const qv::Vec2& from,
                              const qv::Vec2& to) const {
    showToast(text, from, to);
}

// Each call adds a new band that removes itself about 1.7 seconds later. Earlier toasts are not
// taken down, so two quick calls can overlap.
void Utils::showToast(const std::string& text, const qv::Vec2& from, const qv::Vec2& to) const {
    qv::Node* scene = runningScene();
    if (!scene) return;

    // The size is chosen by bytes, not characters: 14 characters of three bytes each make 42 bytes
    // and already get the smaller font.
    qv::Label* label = qv::Label::createWithSystemFont(text, "Arial", toastFontSize(text));
    qv::NineSliceSprite* band = qv::NineSliceSprite::createWithSpriteFrameName("com/tp.png");
    if (!label || !band) return;
    label->setTextColor(kToastColor);
    label->enableOutline(qv::Color4B(0, 0, 0, 255), 1.f);

    // The band's height comes from the measured label, so the label is created and styled first.
    const qv::Size bandSize(visible_.width + 20.f, label->getContentSize().height + 20.f);
    band->setContentSize(bandSize);
    band->setName("system_tip");
    label->setPosition(bandSize.width * 0.5f, bandSize.height * 0.5f);
    band->addChild(label);
    band->setPosition(from);
    scene->addChild(band, Utils::kToastZOrder);

    // The pop-in runs on the label, while the wait, fade and move run on the band, so the two
    // animations do not compete for one node.
    DialogHelper::PopIn grow = DialogHelper::grow(1.2f, 1.0f);
    grow.start = 0.3f;
    grow.settle = 0.15f;
    DialogHelper::popInAfter(label, grow, 0.2f);
    // Waits 1.2 seconds, then fades and moves together for 0.5. The last step takes the band out
    // of the scene; without it invisible bands would pile up there.
    band->runAction(qv::Sequence::create(
        qv::DelayTime::create(1.2f),
        qv::Spawn::create(qv::FadeOut::create(0.5f), qv::MoveTo::create(0.5f, to)), qv::RemoveSelf::create()));
}

// ---------------------------------------------------------------- information dialogs

qv::Node* Utils::showTipDialog(const std::string& textName, const qv::Vec2& at) const {
    qv::Node* scene = runningScene();
    if (!scene) return nullptr;
    const DialogHelper::TipDialog tip = DialogHelper::loadTipDialog(textName, at);
    if (!tip.dialog) return nullptr;
    scene->addChild(tip.dialog, Utils::kTipDialogZOrder);
    // Each level of this lookup may be missing; the dialog then stays on the scene and only the
    // button step is skipped.
    qv::Node* bg = tip.dialog->getChildByName("bg");
    qv::Node* box = bg ? bg->getChildByName("img_bg") : nullptr;
    if (auto* sure = dynamic_cast<qv::ui::Button*>(box ? box->getChildByName("btn_sure") : nullptr))
        sure->setTouchEnabled(true);
    // Handed back so the caller can replace the wording once the dialog is attached, as
    // onShowUnlockTipByTimes() does.
    return tip.text;
}

// Index 1 is the tip registered in the constructor for a missing video; every other value, zero
// and negatives included, shows the second text.
void Utils::onShowTipByListIndex(const int& index) const {
    if (index == 1) showTipDialog("tip_txt_v", qv::Vec2(426.f, 154.f));
    else showTipDialog("tip_txt_s", qv::Vec2(230.f, 154.f));
}

void Utils::onShowUnlockTipByTimes(const int& times) const {
    qv::Node* node = showTipDialog("tip_txt_u", qv::Vec2(226.f, 154.f));
    // A null from showTipDialog() stays null through the cast, so a dialog that could not be shown
    // needs no separate check.
    if (auto* text = dynamic_cast<qv::ui::Text*>(node)) {
        text->setString(Strings::format("dialog.moreTimes", {std::to_string(times)}));
    }
}

// ---------------------------------------------------------------- rank-star badge

int Utils::starDigitFrame(int digit) { return digit >= 1 && digit <= 9 ? digit - 1 : 9; }

// Returns a panel that is not yet attached to anything; the caller places it and adds it to a
// tree.
qv::ui::Layout* Utils::createKingLay(const int& stars) const {
    qv::ui::Layout* panel = qv::ui::Layout::create();
    panel->setName("panel_s_x");
    panel->setContentSize(qv::Size(200.f, 80.f));

    qv::Sprite* starBg = qv::Sprite::createWithSpriteFrameName("mcom/star_3.png");
    starBg->setName("star_bg");
    starBg->setPosition(100.f, 40.f);
    panel->addChild(starBg);

    // Centred on (120, 40), this 100 x 50 area covers x 70 to 170 of the panel. The multiplication
    // sign and the digits are placed in its local coordinates.
    qv::ui::Layout* inner = qv::ui::Layout::create();
    inner->setName("panel_in");
    inner->setContentSize(qv::Size(100.f, 50.f));
    inner->setAnchorPoint(qv::Vec2(0.5f, 0.5f));
    inner->setPosition(120.f, 40.f);
    panel->addChild(inner);

    qv::Sprite* times = qv::Sprite::createWithSpriteFrameName("mcom/sub_x.png");
    times->setName("star_x");
    inner->addChild(times);

    // Digits, most significant first; a negative count shows its magnitude.
    const long long value = stars < 0 ? -static_cast<long long>(stars) : stars;
    // The value was widened before being negated, so even -2147483648 has a printable magnitude.
    std::string digits = std::to_string(value);
    const int n = static_cast<int>(digits.size());
    // The sign and n digits share a width of 100. One, two and three digits give steps of 50, 33
    // and 25; the scale is capped at 0.6 for the first two and drops to 25 / 45, about 0.56, at
    // three.
    const int step = 100 / (n + 1);
    const float scale = std::min(static_cast<float>(step) / 45.f, 0.6f);

    times->setScale(scale);
    times->setPosition(n == 1 ? 30.f : n == 2 ? 25.f : 20.f, 25.f);

    for (int i = 0; i < n; ++i) {
        char frame[32];
        // A count of 105 uses frames 0, 9 and 4, since starDigitFrame() shifts 1 to 9 down by one
        // and sends 0 to 9.
        std::snprintf(frame, sizeof frame, "mcom/sub_%d.png", starDigitFrame(digits[static_cast<size_t>(i)] - '0'));
        qv::Sprite* digit = qv::Sprite::createWithSpriteFrameName(frame);
        digit->setName("m_star_" + std::to_string(i));
        digit->setScale(scale);
        // One digit lands at x = 70; three land at 45, 70 and 95. With two, the second is pulled 5
        // to the left, giving 53 and 81.
        float x = 20.f + static_cast<float>(step * (i + 1));
        if (n == 2 && i == 1) x -= 5.f;
        digit->setPosition(x, 25.f);
        inner->addChild(digit);
    }
    return panel;
}

// ---------------------------------------------------------------- buttons

void Utils::protectLayoutClickMore(qv::ui::Widget* widget, const float& seconds) const {
    if (!widget) return;
    widget->setTouchEnabled(false);
    // Zero or a negative time means the default half second.
    const float wait = seconds <= 0.f ? 0.5f : seconds;
    // A timer, not an action: screens stop their buttons' actions when they are left (the pop
    // and fade effects), and a lost re-enable would leave the button dead for good.
    widget->scheduleOnce([widget](float) { widget->setTouchEnabled(true); }, wait, "click_guard");
}

void Utils::setBtnEnabled(qv::ui::Button* button, bool enabled) const {
    if (!button) return;
    button->setEnabled(enabled);
    // The icons need their own greyscale call; this reaches the ones changeBtnRender() has moved
    // under the normal face.
    for (qv::Node* icon : button->getRendererNormal()->getChildren()) qv::setNodeGrayscale(icon, !enabled);
}

// Moves the button's other children under its normal face, so they follow the face's transform.
// The face is skipped because it cannot become its own child, and the RefPtr copies keep each
// child alive while it changes parent.
void Utils::changeBtnRender(qv::ui::Button* button) const {
    if (!button) return;
    qv::Node* face = button->getRendererNormal();
    // Copy first: moving children changes the list being walked.
    std::vector<qv::RefPtr<qv::Node>> children;
    for (qv::Node* child : button->getChildren())
        if (child != face) children.emplace_back(child);
    for (auto& child : children) child->reparent(face);
}
