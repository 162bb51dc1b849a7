// The about dialog the main menu opens: the game's legal web pages behind four buttons and a
// close button. A new dialog is made for every opening and removes itself when closed. The
// page addresses are settings of the deployment (GameSettings).
#pragma once

#include <string>

#include "engine/scene/Layer.h"

class AboutGameLayer : public qv::Layer {
public:
    static AboutGameLayer* create();
    bool init() override;

    // Asks the host to open a web page; an empty address or a host without openURL does nothing.
    static void openURL(const std::string& url);

    qv::Node* getRoot() const { return root_; }

private:
    qv::Node* root_ = nullptr;  // the layout's "root"; the tree owns it
};
