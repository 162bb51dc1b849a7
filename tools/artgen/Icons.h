// Named icons drawn into a box: single-colour glyphs (home, play, music ...) take the given
// colour, picture icons (coin, fish, gift, trophy ...) keep their own colours.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace art {

// False when no icon has that name (nothing drawn).
bool drawIcon(Canvas& c, const std::string& name, Box box, Color color);
const std::vector<std::string>& iconNames();

}  // namespace art
