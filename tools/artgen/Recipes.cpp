/*
 * Draws a picture by looking up its recipe's "kind" in a table of drawing functions, and helps
 * those functions read skin colours, words and paints. The table is filled on first use and only
 * read afterwards. Bad input does not stop the drawing: a fallback is used, mostly with a warning
 * through Params.
 */
#include "tools/artgen/Recipes.h"

#include "tools/artgen/Sdf.h"
#include "tools/artgen/Style.h"
#include "tools/artgen/Text.h"

namespace art {

// Skins count from 1, so skin 3 reads index 2; a missing list or a number outside it gives the
// fixed colour.
Color Context::skinColor(int skin) const {
    if (skinColors && skin >= 1 && skin <= static_cast<int>(skinColors->size()))
        return (*skinColors)[static_cast<size_t>(skin - 1)];
    return Color::rgb(234, 165, 56);
}

std::string Context::word(const Params& where, const std::string& text) const {
    if (!words) return text;
    if (words->isKey(text)) return words->in(text, language);
    if (Words::isWord(text)) where.warn("\"" + text + "\" is no key of the string catalogue");
    return text;
}

const RecipeTable& recipes() {
    // A function-local static is initialised once even when several threads arrive together, so
    // parallel drawing needs no lock here.
    static const RecipeTable t = [] {
        RecipeTable r;
        registerBasicRecipes(r);
        registerBackgroundRecipes(r);
        registerFlagRecipes(r);
        registerCatRecipes(r);
        registerObjectRecipes(r);
        registerDecorRecipes(r);
        return r;
    }();
    return t;
}

void drawPicture(Canvas& c, const Params& recipe, const Context& ctx) {
    const std::string kind = recipe.str("kind", "");
    const auto& t = recipes();
    auto it = t.find(kind);
    if (it != t.end()) {
        it->second(c, recipe, ctx);
        return;
    }
    recipe.warn("unknown recipe kind \"" + kind + "\"; drawn as a \"?\" tile");
    Painter p(c);
    const Box all = Box::of(0, 0, static_cast<float>(c.width()), static_cast<float>(c.height()));
    p.rrect(all, 8, Color::rgb(255, 0, 200));
    TextStyle st;
    st.maxSize = static_cast<float>(std::min(c.width(), c.height()));
    drawText(c, "?", all.grown(-4), st);
}

// Tries a plain colour first, then the gradients in a fixed order; the first with two valid
// colours wins, and it spans the given box.
Paint readPaint(const Params& p, const char* key, Paint def, Box box) {
    if (!p.has(key)) return def;
    const rapidjson::Value* v = p.raw() ? &(*p.raw())[key] : nullptr;
    if (!v) return def;
    Color c;
    if (parseColor(*v, c)) return c;
    if (v->IsObject()) {
        auto two = [&](const char* name, Color& a, Color& b) {
            auto it = v->FindMember(name);
            return it != v->MemberEnd() && it->value.IsArray() && it->value.Size() == 2 &&
                   parseColor(it->value[0], a) && parseColor(it->value[1], b);
        };
        Color a, b;
        if (two("vertical", a, b)) return Paint::vertical(a, b, box.y0, box.y1);
        if (two("horizontal", a, b)) return Paint::linear(a, b, box.x0, 0, box.x1, 0);
        // The radius is half the longer side: a 100 by 60 box gets 50.
        if (two("radial", a, b))
            return Paint::radial(a, b, (box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f,
                                 std::max(box.x1 - box.x0, box.y1 - box.y0) * 0.5f);
    }
    p.warn(std::string("\"") + key + "\" is not a colour or a gradient");
    return def;
}

}  // namespace art
