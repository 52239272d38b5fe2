// The two Huespeak commands: the current layer or canvas changed once, and every frame of the
// current movie, with a clone-source movie underneath when one runs alongside.
#pragma once

void huespeak_command();
void huespeak_movie_command();
