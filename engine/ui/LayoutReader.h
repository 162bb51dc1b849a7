// Builds named widget trees from layout files. Game code asks by the ".csb" name it knows
// ("viewGame.csb"); the file read is our JSON under "ui/" (see LayoutData.h and docs/ASSETS.md).
// A missing, non-JSON or wrongly shaped file logs a line naming the file and the problem and
// gives null; a bad node inside a good file is skipped with a line, the rest still builds.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/LayoutData.h"

namespace qv::ui {

class LayoutReader {
public:
    // The root of the file's tree (autoreleased), or null.
    static Node* load(const std::string& name);
    // The same from text already read; fileName only names it in log lines.
    static Node* loadFromString(const std::string& text, const std::string& fileName);
    // One node and its subtree from a description (autoreleased; never null for a known type).
    static Node* build(const LayoutNodeDesc& desc);

    // What a "text" of a Text or a Button title becomes on screen (the game looks its keys up in
    // its string catalogue); without one the text shows as written.
    using TextResolver = std::function<std::string(const std::string&)>;
    static void setTextResolver(TextResolver resolver);
    static std::string resolveText(const std::string& text);
};

}  // namespace qv::ui
