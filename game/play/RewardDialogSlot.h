// What the play screen asks of the reward-box dialog it embeds (work tag 5). The dialog is a
// companion object owned by the screen; it calls back GameLayer::onRewardEffect and
// GameLayer::onUseSkin on the screen it was attached to.
#pragma once

class RewardDialogSlot {
public:
    virtual ~RewardDialogSlot() = default;
    // The gift hides while the tutorial runs.
    virtual void setNewcome(bool newcome) = 0;
    // Shows the gift with the animation for the openings left today.
    virtual void checkShowSurpise() = 0;
    // Opens the box once (kind 2: after a rewarded video).
    virtual void onOpenType(const int& kind) = 0;
};
