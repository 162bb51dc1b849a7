/*
 * Searches node trees by name, tag or path and writes text into whichever text node is found. The
 * name and tag searches share one stack-based walk and differ only in their match test, while the
 * path search goes down through direct children.
 */
#include "engine/ui/Helper.h"

#include <cstdio>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace qv::ui {

namespace {
// Iterative, so a very deep tree cannot overflow the stack.
template <class Match>
Node* findFirst(Node* root, Match&& match) {
    if (!root) return nullptr;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        // The last node pushed is visited next, so lists go on in reverse, protected children
        // first. With children A and B and protected child P, the pushes are P, B, A and the
        // visits A with its subtree, B, then P.
        Node* n = stack.back();
        stack.pop_back();
        if (match(n)) return n;
        // Children first, then the node's own pictures: nodes the game put on a button's face
        // are still found by name.
        for (const auto* list : {&n->getProtectedChildren(), &n->getChildren()})
            for (auto it = list->rbegin(); it != list->rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}
}  // namespace

Node* seekNodeByName(Node* root, const std::string& name) {
    return findFirst(root, [&](Node* n) { return n->getName() == name; });
}

Widget* seekWidgetByName(Node* root, const std::string& name) {
    // The static_cast is valid because the match accepts only nodes that pass the dynamic_cast;
    // null stays null.
    return static_cast<Widget*>(
        findFirst(root, [&](Node* n) { return n->getName() == name && dynamic_cast<Widget*>(n); }));
}

Widget* seekWidgetByTag(Node* root, int tag) {
    return static_cast<Widget*>(
        findFirst(root, [&](Node* n) { return n->getTag() == tag && dynamic_cast<Widget*>(n); }));
}

Node* seekNodeByPath(Node* root, const std::string& path, char sep) {
    if (!root || path.empty()) return nullptr;
    Node* n = root;
    size_t start = 0;
    // For "a/b" the steps are "a" from 0 and "b" from 2. An empty step, as after a trailing
    // separator, is looked up as an empty name, not skipped.
    while (n && start <= path.size()) {
        const size_t end = path.find(sep, start);
        const std::string step = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        n = n->getChildByName(step);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return n;
}

void setNodeText(Node* node, const std::string& text) {
    if (auto* t = dynamic_cast<Text*>(node)) t->setString(text);
    else if (auto* a = dynamic_cast<TextAtlas*>(node)) a->setString(text);
    else if (auto* l = dynamic_cast<Label*>(node)) l->setString(text);
    else if (auto* la = dynamic_cast<LabelAtlas*>(node)) la->setString(text);
}

void setNumberText(Node* node, int value) {
    // The longest int, -2147483648, needs 12 bytes with its terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    setNodeText(node, buf);
}

}  // namespace qv::ui
