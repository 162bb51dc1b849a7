// The house style in one place: the palette and the few recurring build-ups (a button with its
// pressed-in lip, a cream panel with a border, a glossy bar) so that every picture that uses
// them looks like it belongs to the same game.
#pragma once

#include "tools/artgen/Sdf.h"

namespace art::style {

inline const Color kInk = Color::rgb(74, 52, 82);        // outlines and dark text
inline const Color kCream = Color::rgb(255, 248, 234);   // panel faces
inline const Color kCreamEdge = Color::rgb(232, 196, 150);
inline const Color kOrange = Color::rgb(255, 158, 67);
inline const Color kGold = Color::rgb(255, 200, 54);
inline const Color kGoldDark = Color::rgb(196, 122, 20);
inline const Color kTeal = Color::rgb(52, 196, 180);
inline const Color kBlue = Color::rgb(76, 163, 255);
inline const Color kPink = Color::rgb(255, 126, 160);
inline const Color kGreen = Color::rgb(108, 206, 90);
inline const Color kPurple = Color::rgb(156, 124, 255);
inline const Color kGrey = Color::rgb(178, 174, 186);
inline const Color kWhite = Color::rgb(255, 255, 255);
inline const Color kShadow = Color::rgb(40, 20, 50, 70);

// A raised button filling box: darker lip below, face with a soft top highlight and a border.
// Returns the face (content area) box.
inline Box button(Canvas& c, Box box, Color base, float radius, bool lip = true) {
    Painter p(c);
    const float lipH = lip ? std::max(4.f, (box.y1 - box.y0) * 0.07f) : 0.f;
    const float border = std::max(2.f, (box.y1 - box.y0) * 0.035f);
    const Box face{box.x0, box.y0, box.x1, box.y1 - lipH};
    const Color dark = base.shade(0.72f);
    if (lip) p.rrect(Box{box.x0, box.y0 + lipH, box.x1, box.y1}, radius, dark);
    p.rrect(face, radius, dark);
    const Box inner = face.grown(-border);
    p.rrect(inner, std::max(1.f, radius - border),
            Paint::vertical(base.mix(kWhite, 0.22f), base, inner.y0, inner.y1));
    // The gloss: a pale band over the upper part of the face.
    const float gh = (inner.y1 - inner.y0) * 0.42f;
    p.rrect(Box{inner.x0 + border, inner.y0 + border * 0.6f, inner.x1 - border, inner.y0 + gh},
            std::max(1.f, radius - border * 2.f), kWhite.withAlpha(0.22f));
    return inner;
}

// A cream panel with a warm border and a soft shadow, for dialogs and cards.
inline Box panel(Canvas& c, Box box, Color face, Color edge, float radius, float border, bool shadow = true) {
    Painter p(c);
    Box body = box;
    if (shadow) {
        const float sh = std::max(3.f, (box.y1 - box.y0) * 0.02f);
        body.y1 -= sh;
        body = body.grown(-sh * 0.5f);
        p.rrectShadow(body, radius, 0, sh, sh * 1.5f, kShadow);
    }
    p.rrect(body, radius, edge);
    const Box inner = body.grown(-border);
    p.rrect(inner, std::max(1.f, radius - border), Paint::vertical(face.mix(kWhite, 0.35f), face, inner.y0, inner.y1));
    return inner;
}

// A glossy pill (progress fills, chips).
inline void bar(Canvas& c, Box box, Color base) {
    Painter p(c);
    const float h = box.y1 - box.y0;
    p.rrect(box, h * 0.5f, Paint::vertical(base.mix(kWhite, 0.25f), base.shade(0.85f), box.y0, box.y1));
    p.rrect(Box{box.x0 + h * 0.3f, box.y0 + h * 0.14f, box.x1 - h * 0.3f, box.y0 + h * 0.42f}, h * 0.14f,
            kWhite.withAlpha(0.35f));
}

}  // namespace art::style
