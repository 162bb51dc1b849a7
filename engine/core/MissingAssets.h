// Every asset something asked for and did not get: a picture, atlas frame, layout, skeleton
// data set, animation or sound. The caches that fall back to a placeholder (or to nothing) note
// the name here beside their log line, so a test can bring up screens and then ask, in one
// place, whether any of them drew a stand-in. Entries are "kind: name", each once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::missing {

// Kinds used by the engine: "picture", "atlas", "frame", "layout", "skeleton", "armature",
// "animation", "sound".
void note(std::string_view kind, std::string_view name);
// Sorted, without repeats.
std::vector<std::string> names();
void clear();

}  // namespace qv::missing
