// A layout file as read: a tree of plain node descriptions, before any widget exists. The game
// names layouts by their ".csb" names ("viewGame.csb"); we store each as JSON in "ui/viewGame.json"
// (docs/ASSETS.md describes the format). Reading and building are split so that a malformed file
// is rejected, node by node, before anything reaches the scene.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace qv::ui {

struct PictureRef {
    std::string name;
    bool frame = false;  // a sprite-frame name rather than a picture file
    bool empty() const { return name.empty(); }
};

struct LayoutNodeDesc {
    std::string type = "Node";  // Node Sprite Layout Button ImageView Text TextAtlas ListView PageView
    std::string name;
    std::optional<int> tag;
    Vec2 position;
    std::optional<Vec2> anchor;  // the type's own default when absent
    std::optional<Size> size;
    float scaleX = 1.f, scaleY = 1.f;
    float rotation = 0.f;
    bool visible = true;
    int zOrder = 0;
    uint8_t opacity = 255;
    Color3B color;
    std::optional<bool> touchEnabled;
    std::optional<bool> swallowTouches;
    std::optional<bool> clipping;  // the type's own default when absent

    PictureRef image, pressed, disabled;
    bool scale9 = false;
    std::optional<Rect> capInsets;

    std::string text, font;
    float fontSize = 0.f;  // 0: the widget's default
    std::optional<Color4B> textColor;
    std::optional<Color4B> outlineColor;
    float outlineSize = 0.f;

    std::string charMap;  // TextAtlas: picture of fixed-size characters
    Size itemSize;
    char startChar = '0';

    std::optional<Color3B> bgColor;
    uint8_t bgOpacity = 255;
    float itemsMargin = 0.f;

    std::vector<LayoutNodeDesc> children;
};

// Nodes nested deeper than this are dropped with a log line.
constexpr int kMaxLayoutDepth = 64;

bool isKnownLayoutType(const std::string& type);

// Parses a layout file's text into root. fileName only names the file in log lines. False with a
// log line when the text is not JSON or has no "root" node; bad nodes and fields are skipped with
// a line each.
bool parseLayout(const std::string& text, const std::string& fileName, LayoutNodeDesc& root);

// The JSON file a layout name is stored in: "viewGame.csb" -> "ui/viewGame.json",
// "sub/x.csb" -> "ui/sub/x.json"; a name ending in ".json" is used as it is.
std::string storedLayoutName(const std::string& name);

}  // namespace qv::ui
