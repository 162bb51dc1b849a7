// The one teardown of everything the engine keeps for the whole process: the Director and its
// scene, work queued for the main thread, the autorelease pool, the picture, frame and skeleton
// caches, the missing-asset list, the audio device, the text measurer, the store, the clock,
// the host-method registry and the search paths. A session's close and every test fixture
// call it, so a new piece of process-wide engine state is undone here and nowhere else.
//
// It sits on top of every other module, since undoing all of them is its job.
#pragma once

#include <string>
#include <vector>

namespace qv {

// Order matters and is fixed here: the scene goes first (its last moments may still queue work
// or ask the host), then the queue is drained and the pool emptied, then the rest. Call it
// after stopping anything that posts to the main-thread queue from another thread (a host), so
// its last answers are drained here rather than run by the next session.
// searchPaths: what FileUtils searches afterwards (a fixture passes what it found at its start).
void resetEngineState(const std::vector<std::string>& searchPaths = {});

}  // namespace qv
