// Puts a language on screen: the catalogue's texts and the pictures the art generator drew in
// it. Pictures that carry words have a variant per language under "lang/<code>/" of an asset
// folder (same size, same place in their atlas); the variant folders are searched before the
// folder they belong to, so every screen finds them by the names it already knows.
#pragma once

#include <string>

// code is "en" or "zh" (anything else is English). Screens built afterwards speak it; pictures
// already on screen are redrawn from their new files.
void applyGameLanguage(const std::string& code);
