// A contact sheet: the generated pictures side by side on a checkerboard with their names,
// for looking over a manifest's art at a glance (artgen --sheet FILE).
#pragma once

#include <string>
#include <vector>

namespace art {

// Reads the pictures (paths relative to dir), shrinks large ones to fit maxSide and writes
// the sheet as a PNG. False with a message when nothing could be read or written.
bool writeSheet(const std::string& dir, const std::vector<std::string>& pictures, const std::string& sheetPath,
                int maxSide = 300);

struct SkelSet;
// Every animation of a data set as a row of frames (ten spread over its length), for checking
// motion by eye (artgen --anim-sheets DIR writes one per data set).
bool writeAnimationSheet(const SkelSet& set, const std::string& path);

}  // namespace art
