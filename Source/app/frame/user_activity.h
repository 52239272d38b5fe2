// The idle watch's notice that the user did something: the document windows call it for every
// pointer move, press, release, leave and repaint over a canvas.
#pragma once

#include <cstdint>

// Restarts the idle counter and stamps the current tick count.
void note_user_activity();

// The artist's own hand on a canvas (a pointer move, press, release or leave), as against a
// repaint, which a picture that changes by itself (a movie, drying paint, auto-painting) brings
// without anyone there: counts as activity, and is stamped apart too for the waits that are
// about the artist alone.
void note_artist_input();
// The tick of the latest such input (0 before the first).
uint32_t& last_artist_input_ticks();
