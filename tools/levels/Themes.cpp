/*
 * Turns a theme, a cell count and a seed into a goal for carving: a box, a mask of the cells that
 * may be used, and the exact number of cells wanted. themeGoal() seeds one Rng and hands it down
 * to the theme's builder, so the result depends on the order of the draws as well as on the seed.
 * Most builders open a whole box with room to spare and then block cells for holes or walls; the
 * silhouette builder starts from a blocked mask and opens a picture's cells. Where a theme does
 * not suit the count, rooms and silhouettes fall back to holes, and corridors to a plain box.
 */
#include "tools/levels/Themes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/levels/LevelFile.h"
#include "tools/levels/Rng.h"

namespace qv::levels {

namespace {

// The largest board the game reads: 9 columns, 12 rows.
constexpr int kBoxColumns = kMaxScreenColumns;
constexpr int kBoxRows = kMaxScreenRows;

// Indexed by the numeric value of Theme in both directions, so the order here must match the
// enumerators.
const char* const kNames[kThemeCount] = {"open", "holes", "corridors", "silhouette", "middle", "rooms"};

// From this many cells on, chooseBox() asks for more slack and roomsGoal() builds one wall instead
// of two.
constexpr int kDenseFrom = 60;

// The defaults matter: a plain Box{} is the full box that chooseBox() falls back to.
struct Box {
    int w = kBoxColumns;
    int h = kBoxRows;
};

// A box of about `slack` times the cells, upright or square rather than wide, as the screen is.
Box chooseBox(int cells, double slackLo, double slackHi, Rng& rng) {
    // A large board with one solution needs holes: a fifth of the box at the least.
    if (cells >= kDenseFrom) slackLo = std::max(slackLo, 1.25);
    // For 20 cells with slack 1.25 to 1.6 the area may run from 25 to 33, which gives 3x9, 3x10,
    // 3x11, 4x7, 4x8, 5x5, 5x6 and 6x5.
    std::vector<Box> fits;
    for (int w = 2; w <= kBoxColumns; ++w)
        for (int h = 2; h <= kBoxRows; ++h) {
            const int area = w * h;
            // At most one column wider than tall: 6x5 passes, 7x5 does not.
            if (w > h + 1 || area < cells) continue;
            // The extra 1 keeps small counts from finding nothing: 4 cells at slack 1.15 to 1.45
            // need an area from 4.6 to 5.8, which no box has, but up to 6.8 lets 2x3 and 3x2 in.
            if (area >= cells * slackLo && area <= cells * slackHi + 1) fits.push_back({w, h});
        }
    // With the dense slack of 1.25 this starts at 87 cells, which would need an area of 108.75
    // where the full box has 108.
    if (fits.empty()) {
        // The largest boards: the largest box, which leaves the most room for holes.
        return Box{};
    }
    return fits[rng.below(static_cast<uint32_t>(fits.size()))];
}

// Every cell of the box starts allowed, stored row by row, so cell (x, y) is at y * width + x.
// Equal minimum and maximum ask for exactly `cells` cells; the surplus of allowed cells is the
// freedom left to the carving.
CarveGoal boxGoal(const Box& box, int cells) {
    CarveGoal g;
    g.width = box.w;
    g.height = box.h;
    g.allowed.assign(static_cast<size_t>(box.w * box.h), 1);
    g.minCells = g.maxCells = cells;
    return g;
}

// Counts entries equal to 1, so a mask may hold no other value for an allowed cell.
int allowedCount(const CarveGoal& g) { return static_cast<int>(std::count(g.allowed.begin(), g.allowed.end(), 1)); }

// Blocks about a third of the spare cells and leaves the rest of the slack to the carving: 20
// cells in a 5x6 box have 10 to spare, so 3 become holes and 27 cells stay allowed.
CarveGoal holesGoal(int cells, Rng& rng) {
    CarveGoal g = boxGoal(chooseBox(cells, 1.25, 1.6, rng), cells);
    const int spare = g.width * g.height - cells;
    // The limit of 200 tries ends the loop when a small box has no place left for another hole;
    // the goal then simply has fewer.
    const int holes = std::max(1, spare / 3);
    // Inside cells only, never two side by side: single holes, not a second edge.
    for (int tries = 0, made = 0; made < holes && tries < 200; ++tries) {
        const int x = rng.range(1, g.width - 2), y = rng.range(1, g.height - 2);
        // A box two cells wide or high has no inside cell, so it stays whole.
        if (g.width < 3 || g.height < 3) break;
        // The neighbour reads stay within the mask because x and y are drawn at least one cell
        // away from each edge.
        auto at = [&](int cx, int cy) { return g.allowed[static_cast<size_t>(cy * g.width + cx)]; };
        // Only the four orthogonal neighbours count, so two holes may still touch at a corner.
        if (!at(x, y) || !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)) continue;
        g.allowed[static_cast<size_t>(y * g.width + x)] = 0;
        ++made;
    }
    return g;
}

// Builds a winding passage from parallel walls. `across` counts the lines a wall may stand on and
// `along` is the length of such a line; working in these two lets one loop serve upright and level
// walls, and x and y are only sorted out when a cell is blocked.
CarveGoal corridorsGoal(int cells, Rng& rng) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        CarveGoal g = boxGoal(chooseBox(cells, 1.35, 1.8, rng), cells);
        // Walls mostly run along the longer side, which gives longer lanes.
        const bool vertical = g.height >= g.width ? rng.chance(3, 4) : rng.chance(1, 4);
        const int across = vertical ? g.width : g.height;
        const int along = vertical ? g.height : g.width;
        // Walls on every second or third line, alternately from either edge, each leaving a
        // gap: lanes one cell wide are forced, two wide leave the player choices to weigh.
        const int first = rng.range(1, 2);
        bool fromStart = rng.chance(1, 2);
        // A large board keeps room to wind: a wall goes up only while the box still holds the
        // cells with a little to spare.
        for (int line = first; line < across - 1; line += rng.chance(1, 3) ? 2 : 3) {
            // The first term leaves a gap of one cell up to a third of the line; the second is
            // what may still be blocked while keeping a twelfth above `cells`. With 40 cells in a
            // 7x9 box, 63 - 40 - 3 = 20 cells may go: after two walls of 8, a third gets at most
            // 4, and 43 cells remain.
            const int length =
                std::min(along - rng.range(1, std::max(1, along / 3)), allowedCount(g) - cells - cells / 12);
            // Reached when the spare cells run out or the line is too short for a wall; a single
            // blocked cell would be a hole, not a wall.
            if (length < 2) break;
            for (int k = 0; k < length; ++k) {
                const int pos = fromStart ? k : along - 1 - k;
                const int x = vertical ? line : pos, y = vertical ? pos : line;
                g.allowed[static_cast<size_t>(y * g.width + x)] = 0;
            }
            // The next wall grows from the opposite edge, so the gaps change sides and the way
            // through has to wind.
            fromStart = !fromStart;
        }
        // The cap on the wall length already keeps this true for any box that held the cells to
        // begin with.
        if (allowedCount(g) >= cells) return g;
    }
    return boxGoal(chooseBox(cells, 1.2, 1.5, rng), cells);
}

// Splits a box into two or three rooms joined by doors. Unlike corridorsGoal(), it places whole
// walls first and checks the remaining room afterwards, so an attempt can fail and a new box is
// drawn.
CarveGoal roomsGoal(int cells, Rng& rng) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        CarveGoal g = boxGoal(chooseBox(cells, 1.25, 1.6, rng), cells);
        const bool vertical = g.width >= g.height ? true : rng.chance(1, 3);
        const int across = vertical ? g.width : g.height;
        const int along = vertical ? g.height : g.width;
        // A wall with two lines on either side needs five lines; a narrower box is drawn again.
        if (across < 5) continue;
        // One or two walls, each with a single door; a large board keeps one, so the rooms
        // still have holes to spare.
        const int walls = across >= 7 && cells >= 30 && cells < kDenseFrom ? 2 : 1;
        std::vector<int> lines;
        // Both choices keep at least two lines between a wall and the edge. With two walls the
        // middle room gets across - 6 lines: one at 7 across, three at 9.
        if (walls == 1)
            lines.push_back(rng.range(2, across - 3));
        else
            lines = {2, across - 3};
        for (int line : lines) {
            const int door = rng.range(0, along - 1);
            for (int k = 0; k < along; ++k) {
                // The door is the one cell left open, so the rooms on both sides stay connected;
                // each wall draws its own.
                if (k == door) continue;
                const int x = vertical ? line : k, y = vertical ? k : line;
                g.allowed[static_cast<size_t>(y * g.width + x)] = 0;
            }
        }
        // Each wall costs along - 1 cells. For 33 cells in a 7x6 box, two walls block 10 of 42 and
        // leave 32, one too few, so the attempt is dropped.
        if (allowedCount(g) >= cells) return g;
    }
    // Small counts end here: 4 cells only get 2x3 or 3x2 boxes, never five across.
    return holesGoal(cells, rng);
}

// Picks a picture by size rather than bending the size to a picture, so `cells` is kept exactly
// and the carving drops the picture's surplus.
CarveGoal silhouetteGoal(int cells, Rng& rng) {
    std::vector<const Silhouette*> near;
    for (const auto& s : silhouettes()) {
        int count = 0;
        for (const char* row : s.rows) count += static_cast<int>(std::count(row, row + std::strlen(row), 'x'));
        // Nearly whole, so the picture still shows, but never quite: a picture kept to its last
        // cell or two seldom has a stroke of one solution.
        if (cells * 100 >= count * 85 && cells * 100 <= count * 95) near.push_back(&s);
    }
    if (near.empty()) return holesGoal(cells, rng);
    const Silhouette& s = *near[rng.below(static_cast<uint32_t>(near.size()))];
    const int h = static_cast<int>(s.rows.size());
    // The first row sets the width for all, and the loop below reads that many characters of each
    // row, so a picture's rows must be equally long.
    const int w = static_cast<int>(std::strlen(s.rows.front()));
    const bool mirror = rng.chance(1, 2);  // pictures stay upright
    CarveGoal g;
    g.width = w;
    g.height = h;
    g.allowed.assign(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (s.rows[static_cast<size_t>(y)][x] == 'x')
                g.allowed[static_cast<size_t>(y * w + (mirror ? w - 1 - x : x))] = 1;
    g.minCells = g.maxCells = cells;
    return g;
}

}  // namespace

// Used as an index without a range check, so the value must be one of the named themes.
const char* themeName(Theme theme) { return kNames[static_cast<int>(theme)]; }

// Matches the exact lower-case spelling themeName() gives. On an unknown name `out` is left as it
// was.
bool themeFromName(const std::string& name, Theme& out) {
    for (int k = 0; k < kThemeCount; ++k)
        if (name == kNames[k]) {
            out = static_cast<Theme>(k);
            return true;
        }
    return false;
}

// Built on the first call and kept for the rest of the program, so silhouetteGoal() can hold
// pointers into it. Only 'x' counts as a cell. A new picture joins the draw for every count from
// 85 to 95 percent of its cells, which also changes what existing seeds give at those counts.
const std::vector<Silhouette>& silhouettes() {
    // Drawn to read at a glance in the level select's miniature, and to carve with one solution:
    // line art of strokes two cells wide round holes built into the picture (eyes, windows,
    // slits, a hollow middle), few one-cell tips, as a stroke has only two ends, and mostly as
    // many cells of one chessboard colour as of the other, as a stroke alternates them. The
    // largest keep a tenth of the 9 x 12 box as holes; the carving drops about as much again.
    static const std::vector<Silhouette> pictures = {
        {"loop", {".xxx.", "xx.xx", "xx.xx", ".xxx."}},
        {"ring", {".xxxx.", "xx..xx", "xx..xx", ".xxxx."}},
        {"bowl", {"x....x", "xx..xx", "xxxxxx", ".xxxx."}},
        {"boat", {"..x...", "..xx..", "..xxx.", "xxxxxx", ".xxxx."}},
        {"goblet", {"xxxx", "xxxx", ".xx.", ".xx.", "xxxx"}},
        {"hammer", {"xxxxxx", "xxxxxx", "..xx..", "..xx.."}},
        {"arrow", {"..xx..", ".xxxx.", "xxxxxx", "..xx..", "..xx..", "..xx.."}},
        {"small arch", {".xxxx.", "xxxxxx", "xx..xx", "xx..xx"}},
        {"plus", {"..xx..", "..xx..", "xxxxxx", "xxxxxx", "..xx..", "..xx.."}},
        {"hourglass", {"xxxx", "xxxx", ".xx.", ".xx.", "xxxx", "xxxx"}},
        {"small heart", {".x..x.", "xxxxxx", "xxxxxx", ".xxxx.", "..xx.."}},
        {"magnet", {"xx..xx", "xx..xx", "xx..xx", "xxxxxx", ".xxxx."}},
        {"arch", {".xxxx.", "xxxxxx", "xx..xx", "xx..xx", "xx..xx"}},
        {"bone", {"xx....xx", "xxxxxxxx", "xxxxxxxx", "xx....xx"}},
        {"mushroom", {".xxxx.", "xxxxxx", "xxxxxx", "..xx..", "..xx..", ".xxxx."}},
        {"cup", {"xxxx..", "xxxxxx", "xxxx.x", "xxxxxx", "xxxx.."}},
        {"hut", {"..xx..", ".xxxx.", "xxxxxx", "xxxxxx", "xx..xx", "xx..xx"}},
        {"heart", {".xx.xx.", "xxxxxxx", "xxxxxxx", ".xxxxx.", "..xxx..", "...x..."}},
        {"big ring", {".xxxx.", "xxxxxx", "xx..xx", "xx..xx", "xxxxxx", ".xxxx."}},
        {"padlock", {".xxxx.", "xx..xx", "xxxxxx", "xxxxxx", "xx..xx", "xxxxxx"}},
        {"big heart", {".xx..xx.", "xxxxxxxx", "xxxxxxxx", ".xxxxxx.", "..xxxx..", "...xx..."}},
        {"mirror", {".xxxx.", "xxxxxx", "xx..xx", "xx..xx", "xx..xx", "xxxxxx", ".xxxx."}},
        {"fort", {"xx.xx.xx", "xxxxxxxx", "xxxxxxxx", "xxx..xxx", "xxx..xxx"}},
        {"mug", {"xxxxx.", "xxxxxx", "xxxx.x", "xxxx.x", "xxxxxx", "xxxxx.", ".xxx.."}},
        {"tree", {"...xx...", "..xxxx..", ".xxxxxx.", "...xx...", "..xxxx..", ".xxxxxx.", "xxxxxxxx", "...xx...", "...xx..."}},
        {"bell", {"...xx...", "..xxxx..", ".xxxxxx.", ".xx..xx.", ".xx..xx.", "xxxxxxxx", "xxxxxxxx", "...xx..."}},
        {"fish", {"..xxxx...", ".xxxxxx.x", "xx.xxxxxx", "xxxxxxxxx", ".xxxxxx.x", "..xxxx..."}},
        {"open heart", {".xxx.xxx.", "xxxxxxxxx", "xx..x..xx", "xx.....xx", "xx.....xx", ".xx...xx.", "..xx.xx..", "...xxx..."}},
        {"lamp", {"..xxxx..", ".xxxxxx.", "xxxxxxxx", "xxxxxxxx", "...xx...", "...xx...", "...xx...", "..xxxx..", ".xxxxxx."}},
        {"snowman", {"..xxxx..", "..x..x..", "..xxxx..", ".xxxxxx.", "xxx..xxx", "xx....xx", "xx....xx", "xxx..xxx", ".xxxxxx."}},
        {"crown", {"x...x...x", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.x.x.xx", "xxxxxxxxx"}},
        {"frame", {".xxxxxx.", "xxxxxxxx", "xx....xx", "xx....xx", "xx....xx", "xx....xx", "xxxxxxxx", ".xxxxxx."}},
        {"star", {"....x....", "...xxx...", "...xxx...", "xxxxxxxxx", ".xxxxxxx.", "..xx.xx..", ".xxxxxxx.", ".xxx.xxx.", ".xx...xx."}},
        {"big mug", {"xxxxxx..", "xxxxxxxx", "xxxxxx.x", "xxxxxx.x", "xxxxxxxx", "xxxxxx..", ".xxxx..."}},
        {"pumpkin", {"...xx...", ".xxxxxx.", "xxxxxxxx", "xx.xx.xx", "xxxxxxxx", "xx....xx", "xxxxxxxx", ".xxxxxx."}},
        {"tower", {"xx...xx", "xxxxxxx", "xxxxxxx", "xx.x.xx", "xx.x.xx", "xxxxxxx", "xxxxxxx", "xx...xx", "xx...xx"}},
        {"small window", {"xxxxxxx", "xx.x.xx", "xx.x.xx", "xx.x.xx", "xxxxxxx", "xx.x.xx", "xx.x.xx", "xx.x.xx", "xxxxxxx"}},
        {"smiley", {".xxxxxx.", "xxxxxxxx", "xx.xx.xx", "xxxxxxxx", "x.xxxx.x", "xx....xx", "xxxxxxxx", ".xxxxxx."}},
        {"crate", {"xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx", "xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx"}},
        {"small owl", {"xx....xx", "xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx", "xxx..xxx", "xxxxxxxx", ".xxxxxx.", ".xx..xx."}},
        {"cabinet", {"xxxxxxx", "xx.x.xx", "xx.x.xx", "xx.x.xx", "xxxxxxx", "xxxxxxx", "xx.x.xx", "xx.x.xx", "xx.x.xx", "xxxxxxx"}},
        {"kitten", {"x......x", "xx....xx", "xxx..xxx", "xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx", "xxx..xxx", "xxxxxxxx", ".xxxxxx."}},
        {"house", {"...xxx...", "..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", ".xxxxxxx.", ".x..x..x.", ".x..x..x.", ".xxxxxxx.", ".xxxxxxx.", ".xx...xx.", ".xx...xx.", ".xx...xx."}},
        {"cat", {"x.......x", "xx.....xx", "xxx...xxx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xxxxxxxxx", "xxxx.xxxx", ".xxxxxxx.", "..xxxxx.."}},
        {"cottage", {"...xx...", "..xxxx..", ".xxxxxx.", "xxxxxxxx", "xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx", "xxx..xxx", "xxx..xxx", "xxx..xxx"}},
        {"rabbit", {".xx...xx.", ".xx...xx.", ".xx...xx.", ".xx...xx.", ".xxxxxxx.", "xxxxxxxxx", "xx.xxx.xx", "xxxxxxxxx", "xxxx.xxxx", ".xxxxxxx.", "..xxxxx.."}},
        {"door", {".xxxxx.", "xxxxxxx", "xx.x.xx", "xx.x.xx", "xx.x.xx", "xxxxxxx", "xxxxxxx", "xx.x.xx", "xx.x.xx", "xx.x.xx", "xxxxxxx", "xxxxxxx"}},
        {"big tower", {"xx.xx.xx", "xxxxxxxx", "xxxxxxxx", ".xx..xx.", ".xx..xx.", ".xxxxxx.", ".xxxxxx.", ".xx..xx.", ".xx..xx.", ".xxxxxx.", "xxxxxxxx", "xxxxxxxx"}},
        {"narrow window", {"xxxxxxxx", "xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx", "xxxxxxxx"}},
        {"big cat", {"xx.....xx", "xxx...xxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxx.xxxx", "xx.x.x.xx", "xxxxxxxxx", ".xxxxxxx.", "..xxxxx.."}},
        {"small castle", {"xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxx...xxx", "xxx...xxx", "xxx...xxx", "xxx...xxx"}},
        {"window", {"xxxxxxxxx", "xxxxxxxxx", "xx..x..xx", "xx..x..xx", "xx..x..xx", "xxxxxxxxx", "xxxxxxxxx", "xx..x..xx", "xx..x..xx", "xx..x..xx", "xxxxxxxxx", "xxxxxxxxx"}},
        {"glass door", {"xxxxxxxx", "xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx", "xxxxxxxx", "xx.xx.xx", "xx.xx.xx", "xx.xx.xx", "xxxxxxxx", "xxxxxxxx"}},
        {"ghost", {"..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", "xx..x..xx", "xx..x..xx", "xxxxxxxxx", "xxxxxxxxx", "xx.....xx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx"}},
        {"castle", {"xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xxx...xxx", "xxx...xxx", "xxx...xxx", "xxx...xxx"}},
        {"owl", {"xx.....xx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxx.xxxx", "xxxxxxxxx", "xxx.x.xxx", "xxxxxxxxx", ".xxxxxxx.", "..xx.xx.."}},
        {"cupboard", {"xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xxxx.xxxx", "xxxx.xxxx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xx.....xx"}},
        {"gate", {"xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx"}},
        {"tall window", {"xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx"}},
        {"shelves", {"xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx"}},
        {"grille", {"xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx"}},
    };
    return pictures;
}

// Same arguments, same goal, as long as the draws and their order stay the same: a draw added to a
// builder shifts those after it.
CarveGoal themeGoal(Theme theme, int cells, uint64_t seed) {
    Rng rng(seed);
    switch (theme) {
        case Theme::Open:
            return boxGoal(chooseBox(cells, 1.15, 1.5, rng), cells);
        case Theme::Holes:
            return holesGoal(cells, rng);
        case Theme::Corridors:
            return corridorsGoal(cells, rng);
        case Theme::Silhouette:
            return silhouetteGoal(cells, rng);
        case Theme::Middle: {
            CarveGoal g = boxGoal(chooseBox(cells, 1.15, 1.45, rng), cells);
            // The theme lies in this flag alone; the mask is a plain box like that of the open
            // theme, with slightly less slack at the top.
            g.startInside = true;
            return g;
        }
        case Theme::Rooms:
            return roomsGoal(cells, rng);
    }
    // Reached only by a value outside the named themes, such as one cast from a number; it gets a
    // plain box.
    return boxGoal(chooseBox(cells, 1.2, 1.5, rng), cells);
}

}  // namespace qv::levels
