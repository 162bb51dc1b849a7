/*
 * Turns a layout file into a tree of scene nodes. load maps the asked name to its stored file and
 * reads it, loadFromString parses the text into descriptions, and build creates the nodes
 * recursively. For each node, makeNode picks the class and applies the fields special to it, then
 * build applies those common to all. The text resolver is shared by every load, so it has to be
 * set before a layout is built for its titles to be looked up.
 */
#include "engine/ui/LayoutReader.h"

#include "engine/core/Log.h"
#include "engine/core/MissingAssets.h"
#include "engine/scene/Sprite.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace qv::ui {

namespace {
// A function-local static is constructed on first use, so a resolver may be set even while other
// static objects are still being initialised.
LayoutReader::TextResolver& textResolver() {
    static LayoutReader::TextResolver resolver;
    return resolver;
}

TextureResType resType(const PictureRef& p) { return p.frame ? TextureResType::Plist : TextureResType::Local; }

// Shared by Layout, ListView and PageView. Without bgColor the background type is left alone, so
// the opacity is stored but does not switch a background on. The nine-slice flag and insets matter
// only to a picture and are skipped without one.
void applyLayoutLook(Layout* layout, const LayoutNodeDesc& d) {
    if (d.bgColor) layout->setBackGroundColor(*d.bgColor);
    layout->setBackGroundColorOpacity(d.bgOpacity);
    if (!d.image.empty()) {
        layout->setBackGroundImage(d.image.name, resType(d.image));
        layout->setBackGroundImageScale9Enabled(d.scale9);
        if (d.capInsets) layout->setBackGroundImageCapInsets(*d.capInsets);
    }
    if (d.clipping) layout->setClippingEnabled(*d.clipping);
}

// Creates the node and sets what only its type understands. Optional or empty fields are passed
// over so that the widget keeps its own defaults. "Node" and any type not matched here end as a
// plain Node, which still carries children.
Node* makeNode(const LayoutNodeDesc& d) {
    const std::string& t = d.type;
    if (t == "Sprite") {
        Sprite* s = Sprite::create();
        if (s && !d.image.empty()) {
            if (d.image.frame) s->setSpriteFrame(d.image.name);
            else s->setTexture(d.image.name);
        }
        return s;
    }
    if (t == "ImageView") {
        ImageView* v = ImageView::create();
        if (!v) return nullptr;
        if (!d.image.empty()) v->loadTexture(d.image.name, resType(d.image));
        if (d.scale9) v->setScale9Enabled(true);
        if (d.capInsets) v->setCapInsets(*d.capInsets);
        return v;
    }
    if (t == "Button") {
        Button* b = Button::create();
        if (!b) return nullptr;
        if (!d.image.empty()) b->loadTextureNormal(d.image.name, resType(d.image));
        if (!d.pressed.empty()) b->loadTexturePressed(d.pressed.name, resType(d.pressed));
        if (!d.disabled.empty()) b->loadTextureDisabled(d.disabled.name, resType(d.disabled));
        if (d.capInsets) b->setCapInsets(*d.capInsets);
        if (d.scale9) b->setScale9Enabled(true);
        if (!d.text.empty()) b->setTitleText(LayoutReader::resolveText(d.text));
        if (!d.font.empty()) b->setTitleFontName(d.font);
        if (d.fontSize > 0.f) b->setTitleFontSize(d.fontSize);
        // Button titles take a colour without alpha, so the alpha of textColor is dropped here,
        // while a Text keeps it.
        if (d.textColor) b->setTitleColor(Color3B(d.textColor->r, d.textColor->g, d.textColor->b));
        return b;
    }
    if (t == "Text") {
        Text* x = Text::create();
        if (!x) return nullptr;
        if (!d.font.empty()) x->setFontName(d.font);
        if (d.fontSize > 0.f) x->setFontSize(d.fontSize);
        if (d.textColor) x->setTextColor(*d.textColor);
        if (d.outlineColor) x->enableOutline(*d.outlineColor, d.outlineSize);
        x->setString(LayoutReader::resolveText(d.text));
        return x;
    }
    if (t == "TextAtlas") {
        TextAtlas* a = TextAtlas::create();
        if (!a) return nullptr;
        // The casts cut off fractions: a width of 17.9 becomes 17, and 0.5 becomes 0, which
        // setProperty refuses. The text goes in as written, without the resolver, because it
        // selects characters from the picture.
        a->setProperty(d.text, d.charMap, static_cast<int>(d.itemSize.width), static_cast<int>(d.itemSize.height),
                       std::string(1, d.startChar));
        return a;
    }
    if (t == "Layout") {
        Layout* l = Layout::create();
        if (l) applyLayoutLook(l, d);
        return l;
    }
    if (t == "ListView") {
        ListView* l = ListView::create();
        if (!l) return nullptr;
        applyLayoutLook(l, d);
        l->setItemsMargin(d.itemsMargin);
        return l;
    }
    if (t == "PageView") {
        PageView* p = PageView::create();
        if (p) applyLayoutLook(p, d);
        return p;
    }
    return Node::create();
}
}  // namespace

void LayoutReader::setTextResolver(TextResolver resolver) { textResolver() = std::move(resolver); }

std::string LayoutReader::resolveText(const std::string& text) {
    const TextResolver& resolver = textResolver();
    // Empty text never reaches the resolver, so a node without text does not cause a lookup of an
    // empty key.
    return resolver && !text.empty() ? resolver(text) : text;
}

// Applies the common fields after makeNode, and that order matters for size: setContentSize on a
// widget ends automatic sizing, so a Text with an explicit size keeps it, whereas one without goes
// on following its string.
Node* LayoutReader::build(const LayoutNodeDesc& d) {
    Node* node = makeNode(d);
    if (!node) return nullptr;
    node->setName(d.name);
    if (d.tag) node->setTag(*d.tag);
    if (d.anchor) node->setAnchorPoint(*d.anchor);
    if (d.size) node->setContentSize(*d.size);
    node->setPosition(d.position);
    node->setScale(d.scaleX, d.scaleY);
    node->setRotation(d.rotation);
    node->setVisible(d.visible);
    node->setOpacity(d.opacity);
    node->setColor(d.color);
    // Touch settings exist only on widgets; a Sprite or plain Node ignores them. Absent values
    // leave the widget's default in place.
    if (auto* w = dynamic_cast<Widget*>(node)) {
        if (d.touchEnabled) w->setTouchEnabled(*d.touchEnabled);
        if (d.swallowTouches) w->setSwallowTouches(*d.swallowTouches);
    }
    // Each child is complete with its own subtree before it is attached. A child that could not be
    // created is left out together with its descendants, and its siblings still build.
    for (const auto& c : d.children)
        if (Node* child = build(c)) node->addChild(child, c.zOrder);
    // Lists and page views stack what they were given only once it is all there.
    if (auto* list = dynamic_cast<ListView*>(node)) list->jumpToTop();
    return node;
}

Node* LayoutReader::loadFromString(const std::string& text, const std::string& fileName) {
    LayoutNodeDesc root;
    if (!parseLayout(text, fileName, root)) {
        missing::note("layout", fileName);
        return nullptr;
    }
    Node* node = build(root);
    // Children get their z-order through addChild, but the root has no parent yet, so its value is
    // set directly.
    if (node) node->setLocalZOrder(root.zOrder);
    return node;
}

// A missing or unreadable file is noted under the name the caller asked for, whereas a parse
// failure is noted under the stored name: "viewGame.csb" in the first case, "ui/viewGame.json" in
// the second.
Node* LayoutReader::load(const std::string& name) {
    const std::string stored = storedLayoutName(name);
    auto& files = FileUtils::getInstance();
    if (!files.isFileExist(stored)) {
        QV_LOG("LayoutReader: layout \"%s\" not found (looked for \"%s\")", name.c_str(), stored.c_str());
        missing::note("layout", name);
        return nullptr;
    }
    std::string text;
    if (!files.readFile(stored, text)) {
        QV_LOG("LayoutReader: layout \"%s\" could not be read", stored.c_str());
        missing::note("layout", name);
        return nullptr;
    }
    return loadFromString(text, stored);
}

}  // namespace qv::ui
