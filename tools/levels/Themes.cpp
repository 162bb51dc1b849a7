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

const char* const kNames[kThemeCount] = {"open", "holes", "corridors", "silhouette", "middle", "rooms"};

constexpr int kDenseFrom = 60;

struct Box {
    int w = kBoxColumns;
    int h = kBoxRows;
};

// A box of about `slack` times the cells, upright or square rather than wide, as the screen is.
Box chooseBox(int cells, double slackLo, double slackHi, Rng& rng) {
    // A large board with one solution needs holes: a fifth of the box at the least.
    if (cells >= kDenseFrom) slackLo = std::max(slackLo, 1.25);
    std::vector<Box> fits;
    for (int w = 2; w <= kBoxColumns; ++w)
        for (int h = 2; h <= kBoxRows; ++h) {
            const int area = w * h;
            if (w > h + 1 || area < cells) continue;
            if (area >= cells * slackLo && area <= cells * slackHi + 1) fits.push_back({w, h});
        }
    if (fits.empty()) {
        // The largest boards: the largest box, which leaves the most room for holes.
        return Box{};
    }
    return fits[rng.below(static_cast<uint32_t>(fits.size()))];
}

CarveGoal boxGoal(const Box& box, int cells) {
    CarveGoal g;
    g.width = box.w;
    g.height = box.h;
    g.allowed.assign(static_cast<size_t>(box.w * box.h), 1);
    g.minCells = g.maxCells = cells;
    return g;
}

int allowedCount(const CarveGoal& g) { return static_cast<int>(std::count(g.allowed.begin(), g.allowed.end(), 1)); }

CarveGoal holesGoal(int cells, Rng& rng) {
    CarveGoal g = boxGoal(chooseBox(cells, 1.25, 1.6, rng), cells);
    const int spare = g.width * g.height - cells;
    const int holes = std::max(1, spare / 3);
    // Inside cells only, never two side by side: single holes, not a second edge.
    for (int tries = 0, made = 0; made < holes && tries < 200; ++tries) {
        const int x = rng.range(1, g.width - 2), y = rng.range(1, g.height - 2);
        if (g.width < 3 || g.height < 3) break;
        auto at = [&](int cx, int cy) { return g.allowed[static_cast<size_t>(cy * g.width + cx)]; };
        if (!at(x, y) || !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)) continue;
        g.allowed[static_cast<size_t>(y * g.width + x)] = 0;
        ++made;
    }
    return g;
}

CarveGoal corridorsGoal(int cells, Rng& rng) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        CarveGoal g = boxGoal(chooseBox(cells, 1.35, 1.8, rng), cells);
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
            const int length =
                std::min(along - rng.range(1, std::max(1, along / 3)), allowedCount(g) - cells - cells / 12);
            if (length < 2) break;
            for (int k = 0; k < length; ++k) {
                const int pos = fromStart ? k : along - 1 - k;
                const int x = vertical ? line : pos, y = vertical ? pos : line;
                g.allowed[static_cast<size_t>(y * g.width + x)] = 0;
            }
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
        // One or two walls, each with a single door; a large board keeps one, so the rooms
        // still have holes to spare.
        const int walls = across >= 7 && cells >= 30 && cells < kDenseFrom ? 2 : 1;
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
        if (allowedCount(g) >= cells) return g;
    }
    return holesGoal(cells, rng);
}

CarveGoal silhouetteGoal(int cells, Rng& rng) {
    std::vector<const Silhouette*> near;
    for (const auto& s : silhouettes()) {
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
    g.allowed.assign(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (s.rows[static_cast<size_t>(y)][x] == 'x')
                g.allowed[static_cast<size_t>(y * w + (mirror ? w - 1 - x : x))] = 1;
    g.minCells = g.maxCells = cells;
    return g;
}

}  // namespace

const char* themeName(Theme theme) { return kNames[static_cast<int>(theme)]; }

bool themeFromName(const std::string& name, Theme& out) {
    for (int k = 0; k < kThemeCount; ++k)
        if (name == kNames[k]) {
            out = static_cast<Theme>(k);
            return true;
        }
    return false;
}

const std::vector<Silhouette>& silhouettes() {
    // Drawn to read at a glance in the level select's miniature: a clear outline, and inner
    // holes only where the picture needs them (eyes, windows, a door).
    static const std::vector<Silhouette> pictures = {
        {"arrow", {"..x..", ".xxx.", "xxxxx", "..x..", "..x..", "..x.."}},
        {"plus", {".x.", "xxx", ".x.", ".x.", ".x."}},
        {"moon", {"..xxx.", ".xxx..", "xxx...", "xxx...", "xxx...", ".xxx..", "..xxx."}},
        {"boat", {"...x...", "..xx...", ".xxx...", "...x...", "xxxxxxx", ".xxxxx."}},
        {"fish", {"...xx..", ".xxxx.x", "xxxxxxx", ".xxxx.x", "...xx.."}},
        {"heart", {".xx.xx.", "xxxxxxx", "xxxxxxx", ".xxxxx.", "..xxx..", "...x..."}},
        {"ring", {".xxxx.", "xxxxxx", "xx..xx", "xx..xx", "xxxxxx", ".xxxx."}},
        {"tree", {"...x...", "..xxx..", ".xxxxx.", "..xxx..", ".xxxxx.", "xxxxxxx", "...x...", "..xxx.."}},
        {"hourglass", {"xxxxxxx", ".xxxxx.", "..xxx..", "...x...", "..xxx..", ".xxxxx.", "xxxxxxx"}},
        {"cup", {"xxxxx.", "xxxxxx", "xxxx.x", "xxxx.x", "xxxxxx", "xxxxx.", ".xxx.."}},
        {"anchor", {"...xxx...", "...x.x...", "...xxx...", ".xxxxxxx.", "....x....", "....x....", "....x....",
                    "x...x...x", "xx..x..xx", ".xxxxxxx.", "..xxxxx.."}},
        {"umbrella", {"...xxx...", ".xxxxxxx.", "xxxxxxxxx", "xxxxxxxxx", "x.x.x.x.x", "....x....", "....x....",
                      "....x....", "....x....", "..x.x....", "..xxx...."}},
        {"big fish", {"..xxxx...", ".xxxxxx.x", "xx.xxxxxx", "xxxxxxxxx", ".xxxxxx.x", "..xxxx..."}},
        {"star", {"....x....", "...xxx...", "...xxx...", "xxxxxxxxx", ".xxxxxxx.", "..xxxxx..", ".xxxxxxx.",
                  ".xxx.xxx.", ".xx...xx."}},
        {"mushroom", {"...xxx...", ".xxxxxxx.", "xxxxxxxxx", "xx.xxx.xx", "xxxxxxxxx", "...xxx...", "...xxx...",
                      "...xxx...", "..xxxxx.."}},
        {"crown", {"x...x...x", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xx.x.x.xx", "xxxxxxxxx"}},
        {"castle", {"x.x.x.x.x", "xxxxxxxxx", ".xxxxxxx.", ".x.xxx.x.", ".xxxxxxx.", ".xxxxxxx.", ".xxx.xxx.",
                    ".xx...xx.", ".xx...xx."}},
        {"rocket", {"...x...", "..xxx..", ".xxxxx.", ".xxxxx.", ".xx.xx.", ".xxxxx.", ".xxxxx.", ".xxxxx.",
                    "xxxxxxx", "xxxxxxx", "xx.x.xx", "x..x..x"}},
        {"big heart", {".xxx.xxx.", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", ".xxxxxxx.", "..xxxxx..",
                       "...xxx...", "....x...."}},
        {"robot", {"....x....", "..xxxxx..", "..x.x.x..", "..xxxxx..", "....x....", "xxxxxxxxx", "x.xxxxx.x",
                   "x.xxxxx.x", "x.xxxxx.x", "..xx.xx..", "..xx.xx..", ".xxx.xxx."}},
        {"mug", {"xxxxxxx..", "xxxxxxxxx", "xxxxxxx.x", "xxxxxxx.x", "xxxxxxx.x", "xxxxxxxxx", "xxxxxxx..",
                 ".xxxxx..."}},
        {"fir", {"....x....", "...xxx...", "..xxxxx..", ".xxxxxxx.", "..xxxxx..", ".xxxxxxx.", "xxxxxxxxx",
                 "..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", "...xxx...", "...xxx..."}},
        {"apple", {"....x....", "....x....", ".xxxxxxx.", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx",
                   "xxxxxxxxx", ".xxxxxxx.", "..xx.xx.."}},
        {"cat", {"x.......x", "xx.....xx", "xxx...xxx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xxxxxxxxx",
                 "xxxx.xxxx", ".xxxxxxx.", "..xxxxx.."}},
        {"snowman", {"...xxx...", "..xxxxx..", "..xxxxx..", "...xxx...", "..xxxxx..", ".xxxxxxx.", "xxxxxxxxx",
                     "xxxxxxxxx", "xxxxxxxxx", ".xxxxxxx.", "..xxxxx.."}},
        {"rabbit", {".xx...xx.", ".xx...xx.", ".xx...xx.", ".xx...xx.", ".xxxxxxx.", "xxxxxxxxx", "xx.xxx.xx",
                    "xxxxxxxxx", "xxxx.xxxx", ".xxxxxxx.", "..xxxxx.."}},
        {"house", {"....x....", "...xxx...", "..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", ".xxxxxxx.", ".x.xxx.x.",
                   ".xxxxxxx.", ".xxxxxxx.", ".xxx.xxx.", ".xxx.xxx.", ".xxx.xxx."}},
        {"deep heart", {".xxx.xxx.", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", ".xxxxxxx.",
                        ".xxxxxxx.", "..xxxxx..", "...xxx...", "....x...."}},
        {"tower", {"x.x.x.x.x", "xxxxxxxxx", "xxxxxxxxx", ".xxxxxxx.", ".xxx.xxx.", ".xxxxxxx.", ".xxxxxxx.",
                   ".xxx.xxx.", ".xxxxxxx.", ".xxxxxxx.", ".xxx.xxx.", ".xxx.xxx."}},
        {"big cat", {"x.......x", "xx.....xx", "xxx...xxx", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx",
                     "xxxxxxxxx", "xxxx.xxxx", "xxxxxxxxx", ".xxxxxxx.", "..xxxxx.."}},
        {"ghost", {"..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx",
                   "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "x.xx.xx.x"}},
        {"big ghost", {"..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", "xx.xxx.xx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx",
                       "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "x.xx.xx.x"}},
        {"fort", {"x.x.x.x.x", "xxxxxxxxx", "xxxxxxxxx", "xx.xxx.xx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx",
                  "xx.xxx.xx", "xxxxxxxxx", "xxxx.xxxx", "xxx...xxx", "xxx...xxx"}},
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
            g.startInside = true;
            return g;
        }
        case Theme::Rooms:
            return roomsGoal(cells, rng);
    }
    return boxGoal(chooseBox(cells, 1.2, 1.5, rng), cells);
}

}  // namespace qv::levels
