// Recipe kinds: each turns a recipe's parameters into a drawing on a canvas of the declared
// size. Kinds live in files by theme (basic shapes and UI, backgrounds, flags, cats, objects);
// every file registers its kinds in the one table drawPicture looks them up in.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Manifest.h"
#include "tools/artgen/Words.h"

namespace art {

struct Context {
    const std::vector<Color>* skinColors = nullptr;
    const Words* words = nullptr;  // the string catalogue; null draws texts as written
    std::string language = "en";   // the language the words are drawn in
    Color skinColor(int skin) const;
    // What a recipe's "text", "label" or "title" draws: a key's text in the language; a word
    // that is no key is drawn as written and reported, since the player would read it untranslated.
    std::string word(const Params& where, const std::string& text) const;
};

using RecipeFn = std::function<void(Canvas&, const Params&, const Context&)>;
using RecipeTable = std::map<std::string, RecipeFn>;

void registerBasicRecipes(RecipeTable& t);
void registerBackgroundRecipes(RecipeTable& t);
void registerFlagRecipes(RecipeTable& t);
void registerCatRecipes(RecipeTable& t);
void registerObjectRecipes(RecipeTable& t);
void registerDecorRecipes(RecipeTable& t);

const RecipeTable& recipes();

// Draws a recipe (an object with a "kind") on the canvas. An unknown kind is reported as a
// warning and drawn as a loud "?" tile, so the picture still exists at its size.
void drawPicture(Canvas& c, const Params& recipe, const Context& ctx);

// Reads a fill: a colour, or {"vertical": [top, bottom]}, {"horizontal": [left, right]},
// {"radial": [inner, outer]} spread over box.
Paint readPaint(const Params& p, const char* key, Paint def, Box box);

}  // namespace art
