// Runs a whole manifest: draws every picture (in parallel), packs the atlases, writes the
// skeleton data sets and sounds, removes what an earlier run wrote and this one no longer
// does, and leaves a report of every problem next to the output.
#pragma once

#include <string>
#include <vector>

namespace art {

struct GenerateOptions {
    std::string manifest;  // a folder of *.json files, or one file
    std::string outDir;
    int jobs = 4;
    std::string only;      // when set, only entries whose name contains it (quick looks)
    std::string animSheets;  // when set, a preview of every skeleton data set goes in this folder
    // The string catalogue the recipes' words name; empty draws the words as written. Pictures
    // whose words read differently in another language L are drawn again into "lang/L/".
    std::string strings;
};

struct GenerateResult {
    bool ok = false;  // false when a manifest file could not be read or a file not written
    int pictures = 0, atlases = 0, skeletons = 0, sounds = 0;
    std::vector<std::string> errors;    // manifest problems
    std::vector<std::string> warnings;  // drawing problems
    std::vector<std::string> written;   // pictures written, in manifest order
};

GenerateResult generate(const GenerateOptions& opt);

}  // namespace art
