// Moving the current movie from frame to frame, with the movie clone source following at the
// distance it had when it was chosen, and the selection of the new frame during playback.
#pragma once

#include <cstdint>

constexpr int16_t kAlertCloneSourceCannotFollow = 265;

// The movie clone source: a movie that follows the current movie's frames.
struct MovieCloneSync {
  uint8_t active = 0;
  int16_t source_frame_at_set = 0;
  uint8_t offset_pending = 0;
  int16_t frame_offset = 0;
};
MovieCloneSync& movie_clone_sync();

// False when the clone-source movie would have to move outside its frames (it stays then).
bool sync_movie_clone_source(int16_t old_frame, int16_t new_frame);

// One frame forward; a step past the last frame makes a new frame. False when nothing moved.
bool movie_advance_frame(bool clear_new);

// After a frame advance while a session plays: the new frame starts without the old frame's
// selection.
void restore_frame_selection();
