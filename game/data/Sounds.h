// The sound effects that ConfigData::playEffect plays, by kind.
#pragma once

namespace Sound {
constexpr int kButton = 1;    // "sound/1002.wav": any button press
constexpr int kLevelWon = 2;  // "sound/1003.wav"
constexpr int kStep = 3;      // "sound/1004.wav": the path takes a cell
}  // namespace Sound
