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

}  // namespace art
