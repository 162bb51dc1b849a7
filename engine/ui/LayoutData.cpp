/*
 * Turns the JSON text of a layout into a tree of LayoutNodeDesc records, and maps a requested
 * layout name to its stored JSON name. parseLayout() checks that the text holds an object under
 * "root" and hands it to Reader::node(), which fills one record and calls itself for the children.
 * An absent or bad field leaves the record's default in place, and a bad one is also logged and
 * noted, so one mistake costs a field or a subtree, not the whole layout. Text that is not JSON, a
 * missing root object or a bad root type fails the parse.
 */
#include "engine/ui/LayoutData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MissingAssets.h"

namespace qv::ui {

namespace {
using Value = rapidjson::Value;

// Coordinates beyond this are corrupt data, not layout.
constexpr double kMaxCoord = 1e6;

// Holds only the file name, for messages; the results go into the record passed to node(). The
// field helpers share one pattern: an absent key is silent, a good value is stored or handed to
// apply, and a bad one is reported and changes nothing.
class Reader {
public:
    explicit Reader(const std::string& fileName) : file_(fileName) {}

    // Fills out from v and returns false when the node has to be dropped. Those checks come before
    // the first write to out, so a dropped node leaves it untouched. The path serves only the
    // messages.
    bool node(const Value& v, const std::string& path, int depth, LayoutNodeDesc& out) {
        if (!v.IsObject()) {
            warn(path, "is not an object, skipped");
            return false;
        }
        // Bounds the recursion through "children". The root has depth 0, so a node at exactly
        // kMaxLayoutDepth is still read and its children are not.
        if (depth > kMaxLayoutDepth) {
            warn(path, "is nested too deeply, skipped");
            return false;
        }
        // A missing type keeps the record's default, but an unknown one drops the node with all
        // its children.
        if (auto t = v.FindMember("type"); t != v.MemberEnd()) {
            if (!t->value.IsString() || !isKnownLayoutType(t->value.GetString())) {
                warn(path, "has an unknown \"type\", skipped");
                return false;
            }
            out.type = t->value.GetString();
        }
        str(v, path, "name", out.name);
        if (auto m = v.FindMember("tag"); m != v.MemberEnd()) {
            // IsInt also refuses numbers that do not fit an int, such as 3000000000, and ones
            // written with a fraction, such as 2.0.
            if (m->value.IsInt()) out.tag = m->value.GetInt();
            else warn(path, "\"tag\" is not an integer, ignored");
        }
        numbers(v, path, "pos", 2, [&](const double* n) { out.position = Vec2(f(n[0]), f(n[1])); });
        numbers(v, path, "anchor", 2, [&](const double* n) { out.anchor = Vec2(f(n[0]), f(n[1])); });
        numbers(v, path, "size", 2, [&](const double* n) {
            // numbers() has checked the shape and the magnitude; the sign is left to this
            // callback. Zero is accepted here, unlike for "itemSize" below.
            if (n[0] < 0 || n[1] < 0) warn(path, "\"size\" is negative, ignored");
            else out.size = Size(f(n[0]), f(n[1]));
        });
        if (auto m = v.FindMember("scale"); m != v.MemberEnd()) {
            // Takes one number for both axes or a pair: 2 gives (2, 2) and [2, 0.5] gives (2,
            // 0.5). A single number beyond kMaxCoord falls through to numbers(), which reports it
            // as not being a pair.
            if (m->value.IsNumber() && std::fabs(m->value.GetDouble()) <= kMaxCoord)
                out.scaleX = out.scaleY = f(m->value.GetDouble());
            else
                numbers(v, path, "scale", 2, [&](const double* n) {
                    out.scaleX = f(n[0]);
                    out.scaleY = f(n[1]);
                });
        }
        number(v, path, "rotation", [&](double d) { out.rotation = f(d); });
        boolean(v, path, "visible", [&](bool b) { out.visible = b; });
        if (auto m = v.FindMember("z"); m != v.MemberEnd()) {
            if (m->value.IsInt()) out.zOrder = m->value.GetInt();
            else warn(path, "\"z\" is not an integer, ignored");
        }
        byte(v, path, "opacity", out.opacity);
        // The node's colour has no alpha, so a fourth number is checked but dropped; transparency
        // comes from "opacity".
        color(v, path, "color", [&](Color4B c) { out.color = Color3B(c.r, c.g, c.b); });
        boolean(v, path, "touch", [&](bool b) { out.touchEnabled = b; });
        boolean(v, path, "swallow", [&](bool b) { out.swallowTouches = b; });
        boolean(v, path, "clip", [&](bool b) { out.clipping = b; });

        picture(v, path, "image", out.image);
        picture(v, path, "pressed", out.pressed);
        picture(v, path, "disabled", out.disabled);
        boolean(v, path, "scale9", [&](bool b) { out.scale9 = b; });
        numbers(v, path, "capInsets", 4, [&](const double* n) {
            if (n[0] < 0 || n[1] < 0 || n[2] < 0 || n[3] < 0) warn(path, "\"capInsets\" is negative, ignored");
            else out.capInsets = Rect(f(n[0]), f(n[1]), f(n[2]), f(n[3]));
        });

        str(v, path, "text", out.text);
        str(v, path, "font", out.font);
        number(v, path, "fontSize", [&](double d) {
            // number() already refuses values beyond kMaxCoord; this narrows the range, so 1000 is
            // taken and 0 or 1001 keeps the default size.
            if (d > 0 && d <= 1000) out.fontSize = f(d);
            else warn(path, "\"fontSize\" is outside 0..1000, ignored");
        });
        color(v, path, "textColor", [&](Color4B c) { out.textColor = c; });
        if (auto m = v.FindMember("outline"); m != v.MemberEnd()) {
            if (!m->value.IsObject()) {
                warn(path, "\"outline\" is not an object, ignored");
            } else {
                // Gathered in locals and stored together, so a width out of range also discards
                // the colour. An empty object gives a black outline of width 1.
                Color4B c(0, 0, 0, 255);
                color(m->value, path, "color", [&](Color4B got) { c = got; });
                float width = 1.f;
                number(m->value, path, "size", [&](double d) { width = f(d); });
                if (width > 0.f && width <= 100.f) {
                    out.outlineColor = c;
                    out.outlineSize = width;
                } else {
                    warn(path, "\"outline\" size is outside 0..100, ignored");
                }
            }
        }

        str(v, path, "charMap", out.charMap);
        numbers(v, path, "itemSize", 2, [&](const double* n) {
            if (n[0] <= 0 || n[1] <= 0) warn(path, "\"itemSize\" is not positive, ignored");
            else out.itemSize = Size(f(n[0]), f(n[1]));
        });
        if (auto m = v.FindMember("startChar"); m != v.MemberEnd()) {
            // The length counts bytes, so a character that takes several in UTF-8 is refused.
            if (m->value.IsString() && m->value.GetStringLength() == 1) out.startChar = m->value.GetString()[0];
            else warn(path, "\"startChar\" is not one character, ignored");
        }

        color(v, path, "bgColor", [&](Color4B c) { out.bgColor = Color3B(c.r, c.g, c.b); });
        byte(v, path, "bgOpacity", out.bgOpacity);
        number(v, path, "itemsMargin", [&](double d) { out.itemsMargin = f(d); });

        if (auto m = v.FindMember("children"); m != v.MemberEnd()) {
            if (!m->value.IsArray()) {
                warn(path, "\"children\" is not a list, ignored");
            } else {
                for (const auto& c : m->value.GetArray()) {
                    // A fresh record for each child keeps one entry's fields out of the next. A
                    // dropped child is left out and its siblings keep their order.
                    LayoutNodeDesc child;
                    const std::string childPath = path + "/" + childName(c);
                    if (node(c, childPath, depth + 1, child)) out.children.push_back(std::move(child));
                }
            }
        }
        return true;
    }

    // The name used in message paths, such as "main/panel/?" for an unnamed child of panel. It
    // accepts a value of another kind, because it runs before node() has checked that the child is
    // an object.
    static std::string childName(const Value& v) {
        if (v.IsObject()) {
            auto n = v.FindMember("name");
            if (n != v.MemberEnd() && n->value.IsString()) return n->value.GetString();
        }
        return "?";
    }

private:
    static float f(double d) { return static_cast<float>(d); }

    // For problems with the node or with a rule checked in node(); what carries the whole wording,
    // including whether the node is skipped or the field ignored.
    void warn(const std::string& path, const char* what) const {
        QV_LOG("LayoutReader: \"%s\": node \"%s\" %s", file_.c_str(), path.c_str(), what);
        missing::note("layout", file_ + ": " + path);
    }
    void warnField(const std::string& path, const char* key, const char* what) const {
        QV_LOG("LayoutReader: \"%s\": node \"%s\": \"%s\" %s, ignored", file_.c_str(), path.c_str(),
               key, what);
        missing::note("layout", file_ + ": " + path + ": " + key);
    }

    void str(const Value& v, const std::string& path, const char* key, std::string& out) const {
        auto m = v.FindMember(key);
        if (m == v.MemberEnd()) return;
        // The explicit length keeps text after an embedded zero character. An empty string counts
        // as a value and replaces the default.
        if (m->value.IsString()) out.assign(m->value.GetString(), m->value.GetStringLength());
        else warnField(path, key, "is not a string");
    }

    template <class F>
    void number(const Value& v, const std::string& path, const char* key, F&& apply) const {
        auto m = v.FindMember(key);
        if (m == v.MemberEnd()) return;
        if (m->value.IsNumber() && std::fabs(m->value.GetDouble()) <= kMaxCoord) apply(m->value.GetDouble());
        else warnField(path, key, "is not a sensible number");
    }

    template <class F>
    void boolean(const Value& v, const std::string& path, const char* key, F&& apply) const {
        auto m = v.FindMember(key);
        if (m == v.MemberEnd()) return;
        if (m->value.IsBool()) apply(m->value.GetBool());
        else warnField(path, key, "is not true or false");
    }

    void byte(const Value& v, const std::string& path, const char* key, uint8_t& out) const {
        auto m = v.FindMember(key);
        if (m == v.MemberEnd()) return;
        // Accepts whole numbers from 0 to 255; 256 or 12.5 leaves out as it was rather than being
        // clamped.
        if (m->value.IsInt() && m->value.GetInt() >= 0 && m->value.GetInt() <= 255)
            out = static_cast<uint8_t>(m->value.GetInt());
        else
            warnField(path, key, "is not an integer 0..255");
    }

    // Reads a list of exactly count numbers. count may be at most 4, the size of the buffer, and
    // the error text knows only 2 and 4.
    template <class F>
    void numbers(const Value& v, const std::string& path, const char* key, rapidjson::SizeType count,
                 F&& apply) const {
        auto m = v.FindMember(key);
        if (m == v.MemberEnd()) return;
        std::array<double, 4> n{};
        bool ok = m->value.IsArray() && m->value.Size() == count;
        // The loop stops at the first bad entry, and apply runs only if all passed, so [10, "x"]
        // changes neither coordinate.
        for (rapidjson::SizeType i = 0; ok && i < count; ++i) {
            ok = m->value[i].IsNumber() && std::fabs(m->value[i].GetDouble()) <= kMaxCoord;
            if (ok) n[i] = m->value[i].GetDouble();
        }
        if (ok) apply(n.data());
        else warnField(path, key, count == 2 ? "is not a pair of numbers" : "is not four numbers");
    }

    template <class F>
    void color(const Value& v, const std::string& path, const char* key, F&& apply) const {
        auto m = v.FindMember(key);
        if (m == v.MemberEnd()) return;
        const auto& a = m->value;
        bool ok = a.IsArray() && (a.Size() == 3 || a.Size() == 4);
        // Alpha starts at 255, so [255, 128, 0] is opaque while [255, 128, 0, 64] sets its own.
        uint8_t c[4] = {0, 0, 0, 255};
        for (rapidjson::SizeType i = 0; ok && i < a.Size(); ++i) {
            ok = a[i].IsInt() && a[i].GetInt() >= 0 && a[i].GetInt() <= 255;
            if (ok) c[i] = static_cast<uint8_t>(a[i].GetInt());
        }
        if (ok) apply(Color4B(c[0], c[1], c[2], c[3]));
        else warnField(path, key, "is not [r, g, b] or [r, g, b, a] of 0..255");
    }

    void picture(const Value& v, const std::string& path, const char* key, PictureRef& out) const {
        auto m = v.FindMember(key);
        if (m == v.MemberEnd()) return;
        const auto& p = m->value;
        if (p.IsObject()) {
            // "frame" is tried first and wins when both are strings; if it is not a string, "file"
            // is still tried.
            for (const char* kind : {"frame", "file"}) {
                auto it = p.FindMember(kind);
                if (it != p.MemberEnd() && it->value.IsString()) {
                    out.name = it->value.GetString();
                    // The second letter tells "frame" from "file".
                    out.frame = kind[1] == 'r';
                    return;
                }
            }
        }
        warnField(path, key, "is not {\"frame\": name} or {\"file\": name}");
    }

    std::string file_;
};
}  // namespace

// The match is exact and case-sensitive, so "button" is refused. A type not listed here makes
// node() skip its nodes.
bool isKnownLayoutType(const std::string& type) {
    static const char* const kTypes[] = {"Node",      "Sprite",    "Layout",   "Button",  "ImageView",
                                         "Text",      "TextAtlas", "ListView", "PageView"};
    for (const char* t : kTypes)
        if (type == t) return true;
    return false;
}

bool parseLayout(const std::string& text, const std::string& fileName, LayoutNodeDesc& root) {
    // Cleared first, so a reused record carries nothing over and is at its defaults whenever this
    // returns false.
    root = LayoutNodeDesc{};
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested text cannot overflow the
    // call stack before the depth check in node() applies.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        QV_LOG("LayoutReader: \"%s\" is not JSON (offset %zu: %s)", fileName.c_str(),
               doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    // The order matters: HasMember needs an object, and operator[] needs the member to exist.
    if (!doc.IsObject() || !doc.HasMember("root") || !doc["root"].IsObject()) {
        QV_LOG("LayoutReader: \"%s\" is no layout (wants an object with a \"root\" node)",
               fileName.c_str());
        return false;
    }
    Reader reader(fileName);
    return reader.node(doc["root"], Reader::childName(doc["root"]), 0, root);
}

// A name ending in ".json" is returned as it is, without the "ui/" prefix. Otherwise "main.csb"
// and "main" both give "ui/main.json". Endings are compared case-sensitively, so "main.CSB" gives
// "ui/main.CSB.json".
std::string storedLayoutName(const std::string& name) {
    const auto endsWith = [&](std::string_view ext) {
        return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (endsWith(".json")) return name;
    std::string stem = endsWith(".csb") ? name.substr(0, name.size() - 4) : name;
    return "ui/" + stem + ".json";
}

}  // namespace qv::ui
