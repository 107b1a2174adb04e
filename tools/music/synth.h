// Sample synthesis for the tunes: chip waves, basses, pads, bells, plucks and drums made of
// noise, all computed from a handful of parameters so that a module carries no recordings.
#pragma once

#include <map>
#include <string>

#include "s3m_writer.h"

namespace tune {

// Parameters by name; a missing one takes the kind's default.
using Params = std::map<std::string, double>;

// Kinds: pulse, wave, bass, keyed (a transient into a short loop), pad, fmpad, bell, pluck,
// kick, snare, hat, noise, whoosh.
// Pitched kinds are tuned so that note C-4 sounds at C-4; drums play at their natural
// rate on C-4. Throws std::invalid_argument for an unknown kind.
s3m::Sample Synthesize(const std::string& kind, const Params& params);

}  // namespace tune
