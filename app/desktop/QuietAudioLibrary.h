// The sound system under the window: ALSA's library writes its own complaints (no sound card, an
// unknown device) straight to standard error while SDL probes it, past our log, eight lines on a
// machine without a card. Its error handler is replaced by one that drops them; the audio device
// says "no sound device; playing silent" once instead. The library is looked up at run time, so
// builds and machines without ALSA need nothing.
#pragma once

namespace frontend {

// Call before the audio output is opened. True when ALSA was there to be quietened.
bool quietAudioLibrary();

}  // namespace frontend
