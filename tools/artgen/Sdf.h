// Signed distances (pixels, negative inside) of the shapes the pictures are built from, plus the
// few combinators and a Painter that fills and strokes them on a canvas with one call each.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace art {

constexpr float kPi = 3.14159265358979f;

struct P2 {
    float x = 0, y = 0;
};
inline P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
inline P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
inline P2 operator*(P2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
inline float len(P2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Turned by degrees, clockwise on screen (y grows downwards).
inline P2 rotate(P2 p, float degrees) {
    const float r = degrees * kPi / 180.f, c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

namespace sdf {

inline float circle(P2 p, P2 c, float r) { return len(p - c) - r; }

// Rounded box centred at c with half sizes (hx, hy) and corner radius r.
inline float roundBox(P2 p, P2 c, float hx, float hy, float r) {
    r = std::min(r, std::min(hx, hy));
    const float qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

// Close to exact near the edge, which is all the anti-aliasing needs.
inline float ellipse(P2 p, P2 c, float rx, float ry) {
    const P2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    const float k0 = len(q);
    const float k1 = std::hypot(q.x / rx, q.y / ry);
    if (k1 <= 0.f) return -std::min(rx, ry);
    return k0 * (k0 - 1.f) / k1;
}

inline float segment(P2 p, P2 a, P2 b) {
    const P2 pa = p - a, ba = b - a;
    const float l2 = dot(ba, ba);
    const float h = l2 > 0.f ? std::clamp(dot(pa, ba) / l2, 0.f, 1.f) : 0.f;
    return len(pa - ba * h);
}

// Exact distance to a simple polygon, signed by the even-odd rule.
inline float polygon(P2 p, const std::vector<P2>& v) {
    const size_t n = v.size();
    if (n < 3) return 1e9f;
    float d = dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const P2 e = v[j] - v[i], w = p - v[i];
        const float h = std::clamp(dot(w, e) / dot(e, e), 0.f, 1.f);
        const P2 b = w - e * h;
        d = std::min(d, dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Arc of a circle of radius r around c, from angle a0 to a1 (degrees, clockwise from +x),
// as a stroke of half width hw with round ends.
inline float arc(P2 p, P2 c, float r, float a0, float a1, float hw) {
    const P2 q = p - c;
    float ang = std::atan2(q.y, q.x) * 180.f / kPi;
    auto norm = [](float a) {
        while (a < 0.f) a += 360.f;
        while (a >= 360.f) a -= 360.f;
        return a;
    };
    const float span = norm(a1 - a0);
    const float rel = norm(ang - a0);
    if (rel <= span) return std::fabs(len(q) - r) - hw;
    auto end = [&](float a) {
        const float rad = a * kPi / 180.f;
        return len(q - P2{std::cos(rad) * r, std::sin(rad) * r}) - hw;
    };
    return std::min(end(a0), end(a1));
}

// A regular star polygon's corners.
inline std::vector<P2> starPoints(P2 c, float outer, float inner, int points, float rotationDeg = -90.f) {
    std::vector<P2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (rotationDeg + 180.f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.f;
        const float r = (i % 2) ? inner : outer;
        v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return v;
}

// Points along a quadratic or cubic Bezier curve.
inline std::vector<P2> bezier(P2 a, P2 b, P2 c, P2 d, int steps) {
    std::vector<P2> out;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps), u = 1.f - t;
        out.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t));
    }
    return out;
}

inline float polyline(P2 p, const std::vector<P2>& v) {
    float d = 1e9f;
    for (size_t i = 1; i < v.size(); ++i) d = std::min(d, segment(p, v[i - 1], v[i]));
    return d;
}

}  // namespace sdf

inline Box boundsOf(const std::vector<P2>& v, float pad) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& q : v) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b.grown(pad);
}

// Convenience calls over a canvas for the common shapes: fill, stroke, soft shadow.
class Painter {
public:
    explicit Painter(Canvas& c) : c_(c) {}
    Canvas& canvas() { return c_; }

    void rrect(Box b, float r, const Paint& p, float opacity = 1.f) {
        const P2 c{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f};
        const float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f;
        c_.fill(b, [=](float x, float y) { return sdf::roundBox({x, y}, c, hx, hy, r); }, p, 1.f, opacity);
    }
    void rrectStroke(Box b, float r, float width, const Paint& p) {
        const P2 c{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f};
        const float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f;
        c_.fill(b.grown(width), [=](float x, float y) {
            return std::fabs(sdf::roundBox({x, y}, c, hx, hy, r)) - width * 0.5f;
        }, p);
    }
    // A soft shadow of a rounded box, offset and blurred.
    void rrectShadow(Box b, float r, float dx, float dy, float blur, Color col) {
        const P2 c{(b.x0 + b.x1) * 0.5f + dx, (b.y0 + b.y1) * 0.5f + dy};
        const float hx = (b.x1 - b.x0) * 0.5f, hy = (b.y1 - b.y0) * 0.5f;
        c_.fill(Box{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}.grown(blur),
                [=](float x, float y) { return sdf::roundBox({x, y}, c, hx, hy, r); }, col, blur * 2.f);
    }
    void circle(P2 c, float r, const Paint& p, float opacity = 1.f) {
        c_.fill(Box::around(c.x, c.y, r, r), [=](float x, float y) { return sdf::circle({x, y}, c, r); }, p, 1.f,
                opacity);
    }
    void circleStroke(P2 c, float r, float width, const Paint& p) {
        c_.fill(Box::around(c.x, c.y, r + width, r + width),
                [=](float x, float y) { return std::fabs(sdf::circle({x, y}, c, r)) - width * 0.5f; }, p);
    }
    void glow(P2 c, float r, Color col) {
        c_.fill(Box::around(c.x, c.y, r, r), [=](float x, float y) { return sdf::circle({x, y}, c, r * 0.5f); },
                col, r);
    }
    void ellipse(P2 c, float rx, float ry, const Paint& p, float opacity = 1.f) {
        c_.fill(Box::around(c.x, c.y, rx, ry), [=](float x, float y) { return sdf::ellipse({x, y}, c, rx, ry); }, p,
                1.f, opacity);
    }
    void ellipseStroke(P2 c, float rx, float ry, float width, const Paint& p) {
        c_.fill(Box::around(c.x, c.y, rx + width, ry + width),
                [=](float x, float y) { return std::fabs(sdf::ellipse({x, y}, c, rx, ry)) - width * 0.5f; }, p);
    }
    void polygon(const std::vector<P2>& v, const Paint& p, float opacity = 1.f) {
        c_.fill(boundsOf(v, 1.f), [&](float x, float y) { return sdf::polygon({x, y}, v); }, p, 1.f, opacity);
    }
    // A polygon with rounded corners: the shape shrunk by r, then grown back.
    void roundPolygon(const std::vector<P2>& v, float r, const Paint& p) {
        c_.fill(boundsOf(v, 1.f), [&](float x, float y) { return sdf::polygon({x, y}, v) - r; }, p);
    }
    void polygonStroke(const std::vector<P2>& v, float width, const Paint& p) {
        c_.fill(boundsOf(v, width), [&](float x, float y) { return std::fabs(sdf::polygon({x, y}, v)) - width * 0.5f; },
                p);
    }
    void line(P2 a, P2 b, float width, const Paint& p) {
        const float hw = width * 0.5f;
        c_.fill(boundsOf({a, b}, hw + 1.f), [=](float x, float y) { return sdf::segment({x, y}, a, b) - hw; }, p);
    }
    void polyline(const std::vector<P2>& v, float width, const Paint& p) {
        const float hw = width * 0.5f;
        c_.fill(boundsOf(v, hw + 1.f), [&](float x, float y) { return sdf::polyline({x, y}, v) - hw; }, p);
    }
    void arc(P2 c, float r, float a0, float a1, float width, const Paint& p) {
        const float hw = width * 0.5f;
        c_.fill(Box::around(c.x, c.y, r + hw, r + hw), [=](float x, float y) { return sdf::arc({x, y}, c, r, a0, a1, hw); },
                p);
    }
    void star(P2 c, float outer, float inner, int points, float round, const Paint& p) {
        const auto v = sdf::starPoints(c, outer - round, inner - round * 0.5f, points);
        c_.fill(boundsOf(v, round + 1.f), [&](float x, float y) { return sdf::polygon({x, y}, v) - round; }, p);
    }

private:
    Canvas& c_;
};

}  // namespace art
