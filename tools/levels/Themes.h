// Kinds of board a chapter is built around. A theme turns a size into a carving goal (Carver.h):
// the box, the cells the board may use and any rule on the start.
//   open        a plain box; the carving leaves notches and holes of its own
//   holes       single cells knocked out of the box's inside beforehand
//   corridors   walls from the box's edges, so the board winds in lanes
//   silhouette  a picture (a heart, a cat's face, a house ...) the board fills nearly whole
//   middle      the stroke starts inside the board, not on its edge
//   rooms       parts joined by one-cell doors: a room entered on the wrong colour cannot be
//               finished, so the order of the rooms matters
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/Carver.h"

namespace qv::levels {

enum class Theme { Open, Holes, Corridors, Silhouette, Middle, Rooms };

constexpr int kThemeCount = 6;

const char* themeName(Theme theme);
// False for a name that is no theme.
bool themeFromName(const std::string& name, Theme& out);

struct Silhouette {
    const char* name;
    std::vector<const char*> rows;  // 'x' a cell of the picture, '.' none
};

// Pictures of 14 to 96 cells, each inside the largest board (9 columns, 12 rows).
const std::vector<Silhouette>& silhouettes();

// A goal for a board of exactly `cells` cells in the theme, drawn from `seed`; the caller sets
// the solutions, the rating band and the steps. A silhouette theme with no picture near that
// size falls back to holes.
CarveGoal themeGoal(Theme theme, int cells, uint64_t seed);

}  // namespace qv::levels
