/*
 * Stamps each recorded delivery with the shared clock's current milliseconds.
 */
#include "recording_events.h"

#include "clock.h"

namespace plat {

void testing_support::RecordingEvents::stamp() { times.push_back(Clock::instance().now_ms()); }

}  // namespace plat
