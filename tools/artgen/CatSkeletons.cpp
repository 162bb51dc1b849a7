// The cat's head and tail data sets, one pair per group of skins. Every skin gets its own
// pictures and its own named animations ("m07_idle", "m07_move", "m07_meow", "m07_wei",
// "m07_wei2"); the tail sways about the point where it leaves the body.
#include <cstdio>

#include "tools/artgen/CatArt.h"
#include "tools/artgen/Skeleton.h"

namespace art {

namespace {

constexpr int kHeadSide = 180;
constexpr int kTailSide = 280;
// Where the tail leaves the body, from the picture's centre (design pixels, y down): the middle
// of the start cell's top edge. The board turns the tail so that this edge faces away from the
// body's first step (0 degrees when the body leaves downwards), so the tail always grows out of
// the side of the start cell that the body does not cover.
constexpr float kTailBaseX = 0.f, kTailBaseY = -56.f;

std::string skinName(int skin, const char* suffix) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "m%02d%s", skin, suffix);
    return buf;
}

SkelKey keyOf(int frame, const std::string& picture, float scale = 1.f, float y = 0.f) {
    SkelKey k;
    k.frame = frame;
    SkelPose p;
    p.picture = picture;
    p.scaleX = p.scaleY = scale;
    p.y = y;
    k.poses.push_back(p);
    return k;
}

// A pose of the tail picture turned by deg about its base rather than its centre.
SkelPose tailPose(const std::string& picture, float deg) {
    // Engine offsets grow upwards and turn clockwise: the base is at (bx, by) from the centre.
    const float bx = kTailBaseX, by = -kTailBaseY;
    const float r = deg * kPi / 180.f, c = std::cos(r), s = std::sin(r);
    const float rx = bx * c + by * s, ry = -bx * s + by * c;
    SkelPose p;
    p.picture = picture;
    p.x = bx - rx;
    p.y = by - ry;
    p.rotation = deg;
    return p;
}

SkelAnimation sway(const std::string& name, const std::string& picture, int frames, float amplitude, int step) {
    SkelAnimation a;
    a.name = name;
    a.frames = frames;
    for (int f = 0; f < frames; f += step) {
        SkelKey k;
        k.frame = f;
        k.poses.push_back(tailPose(picture, amplitude * std::sin(2.f * kPi * static_cast<float>(f) / static_cast<float>(frames))));
        a.keys.push_back(k);
    }
    return a;
}

}  // namespace

void buildCatHeads(SkelSet& set, int firstSkin, int lastSkin, const Context& ctx) {
    SkelArmature arm;
    arm.name = "Armature";
    for (int skin = firstSkin; skin <= lastSkin; ++skin) {
        const CatLook look = catLook(skin, ctx.skinColor(skin));
        const std::string open = skinName(skin, "_open"), blink = skinName(skin, "_blink"), meow = skinName(skin, "_meow");
        for (auto [name, face] : {std::pair{open, CatFace::Open}, std::pair{blink, CatFace::Blink}, std::pair{meow, CatFace::Meow}}) {
            SkelPicture pic;
            pic.name = name;
            pic.w = pic.h = kHeadSide;
            pic.draw = [look, face](Canvas& c) {
                drawCatHead(c, {kHeadSide * 0.5f, kHeadSide * 0.5f}, 1.f, look, face);
            };
            set.pictures.push_back(pic);
        }
        // Idle: looking, with a blink every three seconds; frame 0 is the resting face.
        SkelAnimation idle;
        idle.name = skinName(skin, "_idle");
        idle.frames = 72;
        idle.keys = {keyOf(0, open), keyOf(62, blink), keyOf(66, open)};
        // Move: a little bob while the cat stretches.
        SkelAnimation move;
        move.name = skinName(skin, "_move");
        move.frames = 12;
        for (int f = 0; f < 12; f += 2) {
            const float t = std::sin(kPi * static_cast<float>(f) / 12.f);
            move.keys.push_back(keyOf(f, open, 1.f + 0.06f * t, 2.f * t));
        }
        // Meow: mouth open, a pop of the head that settles.
        SkelAnimation meowAnim;
        meowAnim.name = skinName(skin, "_meow");
        meowAnim.frames = 10;
        const float pops[] = {1.f, 1.06f, 1.1f, 1.08f, 1.05f};
        for (int i = 0; i < 5; ++i) meowAnim.keys.push_back(keyOf(i * 2, meow, pops[i]));
        arm.animations.push_back(idle);
        arm.animations.push_back(move);
        arm.animations.push_back(meowAnim);
    }
    set.armatures.push_back(arm);
}

void buildCatTails(SkelSet& set, int firstSkin, int lastSkin, const Context& ctx) {
    SkelArmature arm;
    arm.name = "Armature";
    for (int skin = firstSkin; skin <= lastSkin; ++skin) {
        const CatLook look = catLook(skin, ctx.skinColor(skin));
        const std::string name = skinName(skin, "_tail");
        SkelPicture pic;
        pic.name = name;
        pic.w = pic.h = kTailSide;
        pic.draw = [look](Canvas& c) {
            TailShape s;
            s.base = {kTailSide * 0.5f + kTailBaseX, kTailSide * 0.5f + kTailBaseY};
            s.dirDeg = -90.f;  // straight up, then curling to the right
            s.curlDeg = 150.f;
            s.length = 64.f;  // short enough to stay inside a gallery cell or a match card
            s.thickness = 28.f;
            drawCatTail(c, s, look);
        };
        set.pictures.push_back(pic);
        arm.animations.push_back(sway(skinName(skin, "_wei"), name, 48, 7.f, 2));
        arm.animations.push_back(sway(skinName(skin, "_wei2"), name, 16, 15.f, 1));
    }
    set.armatures.push_back(arm);
}

}  // namespace art
