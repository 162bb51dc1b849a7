/*
 * Lays pictures out on a single PNG for checking by eye, in two forms. writeSheet loads image
 * files, shrinks them in readScaled, has shelfPack place them and draws them over a checkerboard
 * with the file name below. writeAnimationSheet loads nothing: it draws the pictures of a SkelSet
 * in memory and composes ten moments of an animation into a row. Both return false early when
 * there is nothing to show, and otherwise the result of savePng.
 */
#include "tools/artgen/Sheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <map>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Packer.h"
#include "tools/artgen/Png.h"
#include "tools/artgen/Sdf.h"
#include "tools/artgen/Skeleton.h"
#include "tools/artgen/Text.h"

namespace art {

namespace {

// Keeps the name beside its picture, so a file that fails to load cannot shift the labels.
struct Loaded {
    std::string name;
    Canvas pic{1, 1};
};

// Nearest-pixel shrink that never enlarges. A 600x200 surface with maxSide 300 gives k = 0.5 and a
// 300x100 canvas, whose column 10 reads source column 20. The caller still owns s; only the
// converted copy is freed here.
Canvas readScaled(SDL_Surface* s, int maxSide) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const float k = std::min(1.f, static_cast<float>(maxSide) / static_cast<float>(std::max(rgba->w, rgba->h)));
    // A very flat picture would otherwise lose a side: 2000x3 at k = 0.15 gives a height of 0.45,
    // cut to 0 and raised to 1.
    const int w = std::max(1, static_cast<int>(static_cast<float>(rgba->w) * k));
    const int h = std::max(1, static_cast<int>(static_cast<float>(rgba->h) * k));
    Canvas c(w, h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(rgba->w - 1, static_cast<int>(static_cast<float>(x) / k));
            const int sy = std::min(rgba->h - 1, static_cast<int>(static_cast<float>(y) / k));
            // Rows are pitch bytes apart, which may include padding, so w * 4 would not do. RGBA32
            // puts the bytes in memory as R, G, B, A on any byte order.
            const auto* p = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(sy) * rgba->pitch + sx * 4;
            c.blend(x, y, Color::rgb(p[0], p[1], p[2], p[3]), 1.f);
        }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return c;
}

}  // namespace

bool writeSheet(const std::string& dir, const std::vector<std::string>& pictures, const std::string& sheetPath,
                int maxSide) {
    std::vector<Loaded> all;
    for (const auto& name : pictures) {
        SDL_Surface* s = IMG_Load((dir + "/" + name).c_str());
        if (!s) continue;
        all.push_back({name, readScaled(s, maxSide)});
        SDL_FreeSurface(s);
    }
    if (all.empty()) {
        std::fprintf(stderr, "artgen: no pictures for the sheet\n");
        return false;
    }
    constexpr int kLabel = 16;
    std::vector<PackItem> items;
    // A 40x50 picture takes a 90x66 cell: 90 leaves room for its name, 16 is the label strip.
    // items[i] is paired with all[i] below, so the two lists must stay in the same order.
    for (const auto& l : all) items.push_back({std::max(l.pic.width(), 90), l.pic.height() + kLabel, 0, 0});
    int w = 1, h = 1;
    shelfPack(items, 1600, 10, w, h);
    Canvas sheet(w, h);
    Painter p(sheet);
    p.rrect(Box::of(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, Color::rgb(120, 120, 130));
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& it = items[i];
        // A checkerboard shows where the picture is transparent.
        for (int y = 0; y < all[i].pic.height(); ++y)
            for (int x = 0; x < all[i].pic.width(); ++x)
                sheet.blend(it.x + x, it.y + y, ((x / 8 + y / 8) % 2) ? Color::rgb(200, 200, 205) : Color::rgb(235, 235, 240), 1.f);
        sheet.draw(all[i].pic, it.x, it.y);
        TextStyle st;
        st.maxSize = 12;
        st.align = -1;
        drawText(sheet, all[i].name, Box::of(static_cast<float>(it.x), static_cast<float>(it.y + all[i].pic.height() + 1),
                                             static_cast<float>(it.w), kLabel - 2),
                 st);
    }
    return savePng(sheet, sheetPath);
}

bool writeAnimationSheet(const SkelSet& set, const std::string& path) {
    std::map<std::string, Canvas> pics;
    int cw = 40, ch = 40;
    for (const auto& p : set.pictures) {
        // Each picture is drawn once here and reused by all poses that name it. If two share a
        // name, emplace keeps the first.
        Canvas c(p.w, p.h);
        if (p.draw) p.draw(c);
        pics.emplace(p.name, std::move(c));
        cw = std::max(cw, p.w);
        ch = std::max(ch, p.h);
    }
    // A cell is the largest picture plus 40 pixels of room for movement: 200x120 gives 240x160.
    // The cap limits the cell only; no pose is scaled down to fit it.
    cw = std::min(cw + 40, 660);
    ch = std::min(ch + 40, 400);
    constexpr int kCols = 10, kLabel = 18;
    int rows = 0;
    for (const auto& a : set.armatures) rows += static_cast<int>(a.animations.size());
    if (rows == 0) return false;
    rows = std::min(rows, 60);
    Canvas sheet(kCols * cw, rows * (ch + kLabel));
    Painter(sheet).rrect(Box::of(0, 0, static_cast<float>(sheet.width()), static_cast<float>(sheet.height())), 0,
                         Color::rgb(120, 120, 130));
    int row = 0;
    for (const auto& arm : set.armatures)
        for (const auto& an : arm.animations) {
            // Leaves only the inner loop, but row no longer changes, so the remaining armatures
            // stop here at once too.
            if (row >= rows) break;
            const float top = static_cast<float>(row * (ch + kLabel));
            TextStyle st;
            st.maxSize = 13;
            st.align = -1;
            drawText(sheet, arm.name + " / " + an.name + " (" + std::to_string(an.frames) + " frames)",
                     Box::of(4, top + 1, static_cast<float>(sheet.width()) - 8, kLabel - 2), st);
            for (int i = 0; i < kCols; ++i) {
                // 24 frames give 0, 2, 4, 7, 9, 12, 14, 16, 19 and 21. Under ten frames, some
                // repeat.
                const int frame = an.frames * i / kCols;
                const SkelKey* key = nullptr;
                // Picks the last key at or before the frame, which needs keys in ascending order.
                // Its pose is held, not blended towards the next key.
                for (const auto& k : an.keys)
                    if (k.frame <= frame) key = &k;
                const float cx = static_cast<float>(i * cw) + static_cast<float>(cw) * 0.5f;
                const float cy = top + kLabel + static_cast<float>(ch) * 0.5f;
                Painter(sheet).rrect(Box::of(static_cast<float>(i * cw) + 1, top + kLabel, static_cast<float>(cw) - 2,
                                             static_cast<float>(ch) - 2),
                                     4, Color::rgb(200, 200, 208));
                if (!key) continue;
                for (const auto& pose : key->poses) {
                    auto it = pics.find(pose.picture);
                    // buildSkeleton only warns about unknown picture names, so such poses can
                    // arrive here.
                    if (it == pics.end()) continue;
                    // Offsets grow upwards in the data, downwards on the sheet.
                    sheet.drawTransformed(it->second, cx + pose.x, cy - pose.y, pose.rotation, pose.scaleX, pose.scaleY,
                                          pose.opacity / 255.f);
                }
            }
            ++row;
        }
    return savePng(sheet, path);
}

}  // namespace art
