// The screen class made for each registry name. The table in ScreenFactory.cpp is the one place
// a new screen is added; a name without a class there makes nothing, and GameScene then logs
// that it cannot show it. ScreenFactory.cpp is also the one file of the shell that includes
// screen headers.
#pragma once

#include <functional>

#include "engine/core/Ref.h"

#include "game/shell/RegisterLayerName.h"

class BaseFrame;

namespace ScreenFactory {

using Maker = std::function<BaseFrame*()>;

// A new, autoreleased screen for the name, or null when the build has none (or it failed).
BaseFrame* create(RegisterLayerName name);

// Puts a stand-in in place of the built class (tests, tools); an empty maker restores it.
void setOverride(RegisterLayerName name, Maker maker);
void clearOverrides();

// What the shell asks of the screen classes beyond making them, so that this file is its one
// way to them (the layer check holds the shell to it).
// The cell scale and board origin of the loaded level, for the play screens' board.
void setCellScaleFactor(const unsigned& level);

// The usual maker: construction and init(), autoreleased; null when init() fails.
template <class T>
BaseFrame* make() {
    return qv::createAutoreleased<T>();
}

}  // namespace ScreenFactory
