// Finding nodes in loaded widget trees, and writing their texts. Node::getChildByName looks at direct children only;
// these search the whole subtree, depth first in child order, the root included; a node's
// protected children (a button's face, with what was put on it) come after its children.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace qv::ui {

// The first node named name in root's subtree, or null (also for a null root).
Node* seekNodeByName(Node* root, const std::string& name);
// The first widget named name (nodes that are not widgets are searched through, not returned).
Widget* seekWidgetByName(Node* root, const std::string& name);
Widget* seekWidgetByTag(Node* root, int tag);
// Follows direct children by name along a path "a/b/c" (sep "/"); null when a step is missing.
Node* seekNodeByPath(Node* root, const std::string& path, char sep = '/');

// Writes into a text, text-atlas or label node, whichever the layout made; other nodes (and
// null) are left alone.
void setNodeText(Node* node, const std::string& text);
// The same with a number ("%d").
void setNumberText(Node* node, int value);

}  // namespace qv::ui
