// The one seam between the scene and whatever puts pixels on a screen. Visiting the running
// scene turns it into a flat, ordered list of draw commands: textured quads (nine-slices come as
// their nine pieces), coloured rectangles, text runs, and clip rectangles pushed and popped
// around clipped subtrees. The headless backend builds the list and stops; the desktop backend
// only consumes it. Nothing here owns any part of the scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace qv {

class Node;
struct Texture;

enum class DrawKind : uint8_t { Quad, Rect, Text, PushClip, PopClip };
enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawCommand {
    DrawKind kind = DrawKind::Quad;
    // The emitting node's space -> design space (y up). Identity for clip commands.
    Affine transform;
    // The rectangle covered, in the node's space (Quad, Rect, Text box); for PushClip the clip
    // rectangle in design space, already intersected with any enclosing clip.
    Rect dest;
    // Displayed colour and opacity: a tint for quads, the fill for rects, the text colour.
    Color4B color;
    bool grayscale = false;

    // Quad: pixels of the texture, origin at its top-left. A placeholder texture (a missing
    // picture) should be drawn so that it is noticed.
    const Texture* texture = nullptr;
    Rect source;
    bool flipX = false, flipY = false;
    uint8_t piece = 0;  // 1..9 for the pieces of a nine-slice (row by row from the top), else 0

    // Text: drawn inside dest, aligned horizontally as given and centred vertically.
    std::string text;
    std::string font;
    float fontSize = 0.f;
    Color4B outlineColor;
    float outlineWidth = 0.f;  // 0: no outline
    TextAlign align = TextAlign::Left;

    // The node that emitted the command; only valid until the scene changes (next frame).
    const Node* node = nullptr;
};

using DrawList = std::vector<DrawCommand>;

// The axis-aligned box around a rectangle mapped through a transform.
Rect transformRect(const Affine& t, const Rect& r);
// The overlap of two rectangles (zero-sized when they do not meet).
Rect intersectRects(const Rect& a, const Rect& b);

// What Node::draw receives: appends commands to a list and keeps the stack of clip rectangles.
class DrawContext {
public:
    explicit DrawContext(DrawList& out) : out_(out) {}

    // Fully transparent commands are dropped: they would draw nothing.
    void addQuad(const Node* node, const Affine& world, const Texture* texture, const Rect& source,
                 const Rect& dest, Color4B color, bool grayscale, uint8_t piece = 0,
                 bool flipX = false, bool flipY = false);
    void addRect(const Node* node, const Affine& world, const Rect& dest, Color4B color);
    // Returns the new command (to fill the text fields), or null when it was dropped.
    DrawCommand* addText(const Node* node, const Affine& world, const Rect& box, Color4B color,
                         const std::string& text, const std::string& font, float fontSize);

    // Clips what follows to worldRect (intersected with the current clip) until popClip.
    void pushClip(const Node* node, const Rect& worldRect);
    void popClip();
    bool hasClip() const { return !clips_.empty(); }
    const Rect& currentClip() const { return clips_.back(); }

    DrawList& list() { return out_; }

private:
    DrawList& out_;
    std::vector<Rect> clips_;
};

// Visits the Director's running scene into out (cleared first). Empty without a running scene.
void buildDrawList(DrawList& out);
DrawList buildDrawList();

// A fingerprint of everything in the list that changes the pixels drawn (the emitting nodes
// apart), textures by id: equal lists give equal values, so a window can skip presenting a frame
// that would look like the last one. Cheap next to drawing: one pass, no allocation.
uint64_t drawListHash(const DrawList& list);
// The same fingerprint of one command, for telling which commands changed between two frames.
uint64_t drawCommandHash(const DrawCommand& cmd);

// One line per command, for logs, snapshots and test failure messages.
std::string describeDrawCommand(const DrawCommand& cmd);

}  // namespace qv
