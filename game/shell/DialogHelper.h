// Every dialog is one layout file: a full-screen mask "bg" with the dialog's box "img_bg" in it.
// Loading one means putting it under a parent at a z-order, spreading the mask over the visible
// area, scaling and placing the box, hooking its buttons and popping the box in; what differs from
// dialog to dialog is given as a Layout and a PopIn, so the steps are written here once.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Types.h"

namespace qv {
class FiniteTimeAction;
class Node;
class Ref;
namespace ui {
class Button;
}  // namespace ui
}  // namespace qv

namespace DialogHelper {

// What a dialog's layout file gets; what is left unset stays as the file has it.
struct Layout {
    int z = 0;
    // The mask itself goes under the parent, out of the file's root (dialogs that share a file
    // with others keep only that part).
    bool liftMask = false;
    // The mask is as large as the visible area, its corner at maskAt (the visible origin when
    // unset).
    bool fitMask = true;
    std::optional<qv::Vec2> maskAt;
    // The box at this scale (0 leaves it) and, within the mask, at this fraction of the
    // visible size.
    float boxScale = 0.f;
    std::optional<qv::Vec2> boxAt;
    // What went under the parent starts hidden.
    bool hidden = false;
};

struct Dialog {
    qv::Node* root = nullptr;  // what went under the parent; null when the file is missing
    qv::Node* bg = nullptr;
    qv::Node* box = nullptr;
};

// What most dialogs take: at z, the mask over the visible area, the box at `scale` at the
// fraction `at` of the visible size.
Layout boxLayout(int z, float scale, const qv::Vec2& at);

Dialog load(const std::string& file, qv::Node* parent, const Layout& layout);

// The button `name` below root (null when there is none): tagged, clicking into onClick, its face
// drawn as every dialog button's is.
qv::ui::Button* hookButton(qv::Node* root, const std::string& name, int tag,
                           const std::function<void(qv::Ref*)>& onClick);

// The reward dialogs' layout ("dialogOnline.csb", the online reward's and the achievements'):
// its mask lifted under parent at z, its corner at `at`, hidden; the box at the box scale at
// 0.58 of the height; "img_bg/panel_0" anchored at its centre. bg is null when it is missing.
struct RewardDialog {
    qv::Node* bg = nullptr;
    qv::Node* box = nullptr;
    float scale = 1.f;
};
RewardDialog loadRewardDialog(qv::Node* parent, int z, const qv::Vec2& at);

// The information dialog ("dialogTip.csb", not yet under any parent) with the text pool's node
// `textName` moved into its box at `at`; its "btn_sure" closes it. Both null when a file is
// missing.
struct TipDialog {
    qv::Node* dialog = nullptr;
    qv::Node* text = nullptr;
};
TipDialog loadTipDialog(const std::string& textName, const qv::Vec2& at);

// A pop-in: from `start` up to `peak` in 0.2 s and down to `rest` in `settle` s; a bounce goes
// to `rest` in 0.2 s, past it to 1.1 x rest in 0.13 s and back to it in `settle` s.
struct PopIn {
    float start = 0.1f;
    float peak = 1.f;
    float rest = 1.f;
    float settle = 0.1f;
    bool bounce = false;
};
PopIn grow(float peak, float rest);
PopIn bounce(float rest);

// What the node runs stops; it starts at how.start and, when given, runs `then` at the end.
void popIn(qv::Node* node, const PopIn& how, qv::FiniteTimeAction* then = nullptr);
// What the node runs stops; hidden at how.start now, it shows and pops in after `delay` s.
void popInAfter(qv::Node* node, const PopIn& how, float delay);

}  // namespace DialogHelper
