/*
 * Builds a theme's carving goal by drawing a box with some slack over the cell count and marking
 * in a row-major mask which of its cells may be used. Depending on the theme the mask stays whole,
 * loses single holes or walls, or admits only a picture. The wall builders redraw when too few
 * cells remain and settle for a simpler goal after 20 attempts. All chance comes from the one Rng
 * that themeGoal seeds and hands down by reference, so adding, dropping or reordering a draw
 * changes what a seed gives.
 */
#include "tools/levels/Themes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/levels/LevelFile.h"
#include "tools/levels/Rng.h"

namespace qv::levels {

namespace {

// Every board fits the play screen with room for its bars: 7 columns, 8 rows.
constexpr int kBoxColumns = 7;
constexpr int kBoxRows = 8;

// Indexed by the numeric value of Theme, so the order must match the enum; themeFromName casts the
// index back.
const char* const kNames[kThemeCount] = {"open", "holes", "corridors", "silhouette", "middle", "rooms"};

struct Box {
    int w = kBoxColumns;
    int h = kBoxRows;
};

// A box of about `slack` times the cells, upright or square rather than wide, as the screen is.
Box chooseBox(int cells, double slackLo, double slackHi, Rng& rng) {
    std::vector<Box> fits;
    for (int w = 2; w <= kBoxColumns; ++w)
        for (int h = 2; h <= kBoxRows; ++h) {
            const int area = w * h;
            // A box may be at most one column wider than it is high. For 20 cells and slack 1.25
            // to 1.6 the area must lie in 25 to 33: 5 by 6 fits, 7 by 4 has the area but is too
            // wide.
            if (w > h + 1 || area < cells) continue;
            if (area >= cells * slackLo && area <= cells * slackHi + 1) fits.push_back({w, h});
        }
    if (fits.empty()) {
        // The largest boards: the smallest box that holds them.
        Box best;
        // The default box of 7 by 8 is the starting best and stays when nothing smaller holds the
        // cells, as with 50. The width rule does not apply here, and the strict comparison keeps
        // the narrower of two equal areas.
        for (int w = 2; w <= kBoxColumns; ++w)
            for (int h = 2; h <= kBoxRows; ++h)
                if (w * h >= cells && w * h < best.w * best.h) best = {w, h};
        return best;
    }
    return fits[rng.below(static_cast<uint32_t>(fits.size()))];
}

CarveGoal boxGoal(const Box& box, int cells) {
    CarveGoal g;
    g.width = box.w;
    g.height = box.h;
    g.allowed.assign(static_cast<size_t>(box.w * box.h), 1);
    // Equal bounds ask for exactly this size, so whatever a theme clears from the mask has to
    // leave at least that many cells.
    g.minCells = g.maxCells = cells;
    return g;
}

int allowedCount(const CarveGoal& g) { return static_cast<int>(std::count(g.allowed.begin(), g.allowed.end(), 1)); }

CarveGoal holesGoal(int cells, Rng& rng) {
    CarveGoal g = boxGoal(chooseBox(cells, 1.25, 1.6, rng), cells);
    const int spare = g.width * g.height - cells;
    // A third of the spare cells at most become holes, leaving the carving some choice: 20 cells
    // in a 5 by 6 box have 10 spare, so 3 holes. A single spare cell still gives one.
    const int holes = std::max(1, spare / 3);
    // Inside cells only, never two side by side: single holes, not a second edge.
    for (int tries = 0, made = 0; made < holes && tries < 200; ++tries) {
        const int x = rng.range(1, g.width - 2), y = rng.range(1, g.height - 2);
        if (g.width < 3 || g.height < 3) break;
        auto at = [&](int cx, int cy) { return g.allowed[static_cast<size_t>(cy * g.width + cx)]; };
        // The cell and its four orthogonal neighbours must all still be allowed, so holes may
        // touch only at corners. Rejected picks use up tries, and a tight box can end with fewer
        // holes than wanted.
        if (!at(x, y) || !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)) continue;
        g.allowed[static_cast<size_t>(y * g.width + x)] = 0;
        ++made;
    }
    return g;
}

CarveGoal corridorsGoal(int cells, Rng& rng) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        CarveGoal g = boxGoal(chooseBox(cells, 1.35, 1.8, rng), cells);
        // Walls follow the longer side three times in four; a square box counts as upright.
        const bool vertical = g.height >= g.width ? rng.chance(3, 4) : rng.chance(1, 4);
        const int across = vertical ? g.width : g.height;
        const int along = vertical ? g.height : g.width;
        // Walls on every second line, alternately from either edge, each leaving a gap.
        const int first = rng.range(1, 2);
        bool fromStart = rng.chance(1, 2);
        // A large board keeps room to wind: a wall goes up only while the box still holds the
        // cells with a little to spare.
        for (int line = first; line < across - 1; line += 2) {
            // The first term leaves a gap of at least one cell, the second is what the box can
            // still lose while keeping a twelfth over. For 24 cells in a 5 by 8 box, 40 - 24 - 2 =
            // 14 cells may go; after an upright wall of 7 the next may take 7 more.
            const int length =
                std::min(along - rng.range(1, std::max(1, along / 3)), allowedCount(g) - cells - cells / 12);
            if (length < 2) break;
            for (int k = 0; k < length; ++k) {
                const int pos = fromStart ? k : along - 1 - k;
                const int x = vertical ? line : pos, y = vertical ? pos : line;
                g.allowed[static_cast<size_t>(y * g.width + x)] = 0;
            }
            // Switching edges puts consecutive gaps at opposite ends, which is what makes the
            // lanes wind.
            fromStart = !fromStart;
        }
        if (allowedCount(g) >= cells) return g;
    }
    return boxGoal(chooseBox(cells, 1.2, 1.5, rng), cells);
}

CarveGoal roomsGoal(int cells, Rng& rng) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        CarveGoal g = boxGoal(chooseBox(cells, 1.25, 1.6, rng), cells);
        const bool vertical = g.width >= g.height ? true : rng.chance(1, 3);
        const int across = vertical ? g.width : g.height;
        const int along = vertical ? g.height : g.width;
        if (across < 5) continue;
        // One or two walls, each with a single door.
        const int walls = across >= 7 && cells >= 30 ? 2 : 1;
        std::vector<int> lines;
        if (walls == 1)
            lines.push_back(rng.range(2, across - 3));
        else
            lines = {2, across - 3};
        for (int line : lines) {
            const int door = rng.range(0, along - 1);
            for (int k = 0; k < along; ++k) {
                if (k == door) continue;
                const int x = vertical ? line : k, y = vertical ? k : line;
                g.allowed[static_cast<size_t>(y * g.width + x)] = 0;
            }
        }
        // Each wall costs along - 1 cells, which a tight box cannot spare. 45 cells get a 6 by 8
        // box, where a single upright wall of 7 already leaves 41, so such sizes end up in
        // holesGoal.
        if (allowedCount(g) >= cells) return g;
    }
    return holesGoal(cells, rng);
}

CarveGoal silhouetteGoal(int cells, Rng& rng) {
    // Pointers into the static list that silhouettes() returns by reference, so they stay valid.
    std::vector<const Silhouette*> near;
    for (const auto& s : silhouettes()) {
        // The diamond has 25 cells and so serves boards of 22 to 25: 2200 reaches 25 * 85 = 2125,
        // while 21 cells give only 2100.
        int count = 0;
        for (const char* row : s.rows) count += static_cast<int>(std::count(row, row + std::strlen(row), 'x'));
        // Nearly whole, so the picture still shows.
        if (count >= cells && cells * 100 >= count * 85) near.push_back(&s);
    }
    if (near.empty()) return holesGoal(cells, rng);
    const Silhouette& s = *near[rng.below(static_cast<uint32_t>(near.size()))];
    const int h = static_cast<int>(s.rows.size());
    const int w = static_cast<int>(std::strlen(s.rows.front()));
    const bool mirror = rng.chance(1, 2);  // pictures stay upright
    CarveGoal g;
    g.width = w;
    g.height = h;
    // Starts with nothing allowed, the reverse of boxGoal, and then admits the picture's cells.
    g.allowed.assign(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (s.rows[static_cast<size_t>(y)][x] == 'x')
                g.allowed[static_cast<size_t>(y * w + (mirror ? w - 1 - x : x))] = 1;
    g.minCells = g.maxCells = cells;
    g.minCover = cells;
    return g;
}

}  // namespace

const char* themeName(Theme theme) { return kNames[static_cast<int>(theme)]; }

// Matches the whole name, case included; `out` is left untouched when nothing matches.
bool themeFromName(const std::string& name, Theme& out) {
    for (int k = 0; k < kThemeCount; ++k)
        if (name == kNames[k]) {
            out = static_cast<Theme>(k);
            return true;
        }
    return false;
}

// Built on the first call and shared afterwards. The rows of a picture must be equally long, since
// silhouetteGoal takes the width from the first row and reads that many characters from each.
const std::vector<Silhouette>& silhouettes() {
    static const std::vector<Silhouette> pictures = {
        {"moon", {"..xxx.", ".xxx..", "xxx...", "xxx...", "xxx...", ".xxx..", "..xxx."}},
        {"boat", {"...x...", "..xx...", ".xxx...", "...x...", "xxxxxxx", ".xxxxx."}},
        {"fish", {"...xx..", ".xxxx.x", "xxxxxxx", ".xxxx.x", "...xx.."}},
        {"bone", {"xx...xx", "xxxxxxx", "xxxxxxx", "xx...xx"}},
        {"arrow", {"..x..", ".xxx.", "xxxxx", ".xxx.", ".xxx.", ".xxx."}},
        {"diamond", {"...x...", "..xxx..", ".xxxxx.", "xxxxxxx", ".xxxxx.", "..xxx..", "...x..."}},
        {"heart", {".xx.xx.", "xxxxxxx", "xxxxxxx", ".xxxxx.", "..xxx..", "...x..."}},
        {"ring", {".xxxx.", "xxxxxx", "xx..xx", "xx..xx", "xxxxxx", ".xxxx."}},
        {"tree", {"...x...", "..xxx..", ".xxxxx.", "..xxx..", ".xxxxx.", "xxxxxxx", "...x...", "..xxx.."}},
        {"hourglass", {"xxxxxxx", ".xxxxx.", "..xxx..", "...x...", "..xxx..", ".xxxxx.", "xxxxxxx"}},
        {"cup", {"xxxxx.", "xxxxxx", "xxxx.x", "xxxx.x", "xxxxxx", "xxxxx.", ".xxx.."}},
        {"cross", {"..xxx..", "..xxx..", "xxxxxxx", "xxxxxxx", "xxxxxxx", "..xxx..", "..xxx.."}},
        {"mushroom", {"..xxx..", ".xxxxx.", "xxxxxxx", "xxxxxxx", "..xxx..", "..xxx..", ".xxxxx."}},
        {"big heart", {".xx.xx.", "xxxxxxx", "xxxxxxx", "xxxxxxx", ".xxxxx.", "..xxx..", "...x..."}},
        {"cat", {"x.....x", "xx...xx", "xxxxxxx", "xxxxxxx", "xxxxxxx", ".xxxxx.", "..xxx.."}},
        {"ball", {"..xxx..", ".xxxxx.", "xxxxxxx", "xxxxxxx", "xxxxxxx", ".xxxxx.", "..xxx.."}},
        {"house", {"...x...", "..xxx..", ".xxxxx.", "xxxxxxx", "xxxxxxx", "xxx.xxx", "xxx.xxx", "xxx.xxx"}},
        {"big cat", {"x.....x", "xx...xx", "xxx.xxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", ".xxxxx.", "..xxx.."}},
        {"frame", {"xxxxxxx", "xxxxxxx", "xx...xx", "xx...xx", "xx...xx", "xx...xx", "xxxxxxx", "xxxxxxx"}},
        {"ghost", {"..xxx..", ".xxxxx.", "xx.x.xx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "x.x.x.x"}},
        {"castle", {"x.x.x.x", "xxxxxxx", "xxxxxxx", "xx.x.xx", "xxxxxxx", "xxxxxxx", "xxx.xxx", "xxx.xxx"}},
        {"tower", {"x.x.x.x", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxx.xxx"}},
    };
    return pictures;
}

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
            // The mask stays whole; this flag is all that sets the theme apart from an open box,
            // besides slightly less slack.
            g.startInside = true;
            return g;
        }
        case Theme::Rooms:
            return roomsGoal(cells, rng);
    }
    return boxGoal(chooseBox(cells, 1.2, 1.5, rng), cells);
}

}  // namespace qv::levels
