// Finds and loads the SDL back end module (see engine/backend/SdlModule.h) the first time a
// window or a screenshot needs it: next to the program first, then where the build made it.
#pragma once

#include <string>

#include "engine/backend/SdlModule.h"

namespace frontend {

// The module's table, or null with error saying why (not built, not found, another build's).
// Loaded once; later calls give the same answer.
const qv::sdlmodule::Api* sdlBackend(std::string& error);

}  // namespace frontend
