// The one teardown of everything the game keeps for the whole process, the game's side of
// qv::resetEngineState: the player record, the chapter index, the match state, the skin registry, the layout
// helpers, the active settings and the host bridge's fields. A session's close and every game
// test fixture call it; a new game singleton is undone here and nowhere else.
//
// Screen-factory stand-ins are not reset here: they are a test's own choice for all the
// sessions it runs, and its fixture clears them.
#pragma once

#include <string>
#include <vector>

// The engine goes first (qv::resetEngineState with searchPaths), so the scene's last moments
// and the answers still queued for the main thread find the game's singletons alive; then the
// singletons go. Stop anything that answers from another thread (a host) before calling it.
void resetGameState(const std::vector<std::string>& searchPaths = {});
