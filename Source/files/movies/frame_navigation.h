// Moving the current movie from frame to frame: to a typed frame, one frame back or forward, to
// the first or last frame, to a clicked thumbnail's frame, and through every frame in playback.
// After each move the movie clone source follows at the distance it had when it was chosen.
#pragma once

#include <cstdint>

constexpr int16_t kAlertCloneSourceCannotFollow = 265;
constexpr int16_t kGoToFrameDialog = 168;

// The movie clone source: a movie that follows the current movie's frames.
struct MovieCloneSync {
  uint8_t active = 0;
  int16_t source_frame_at_set = 0;
  uint8_t offset_pending = 0;
  int16_t frame_offset = 0;
};
MovieCloneSync& movie_clone_sync();

class canvas;

// The document's movie becomes the clone source and follows the current movie's frames from its
// frame now (nothing for a document without a movie).
void make_movie_clone_source(canvas* c);
// The current document's movie becomes the movie clone source, and that is recorded.
void set_movie_clone_source();
// False when the clone-source movie would have to move outside its frames (it stays then).
bool sync_movie_clone_source(int16_t old_frame, int16_t new_frame);

struct MovieRecord;

// The frame a frame dialog opens on: the shown one, or the last stored frame while a new frame
// past the end is shown (which no dialog can take).
int16_t shown_stored_frame(const MovieRecord* m);
// Dialog 168: the current movie moves to the chosen frame.
void run_go_to_frame_dialog();
// One frame back; nothing at frame 0.
void movie_step_back();
// One frame forward; a step past the last frame makes a new frame. False when nothing moved.
bool movie_advance_frame(bool clear_new);
void movie_go_to_first_frame();
void movie_go_to_last_frame();
// The frame of a clicked thumbnail, whose slot is already the document's.
void movie_go_to_thumbnail_frame(int16_t frame);
// Plays the frames over and over until the user stops it.
void play_movie();
// While one lives the movie code is busy and the program refuses to quit: a run over the frames
// still looks at the events, and a quit taken from them would close the movie under the run.
class MovieBusyScope {
 public:
  MovieBusyScope();
  ~MovieBusyScope();
  MovieBusyScope(const MovieBusyScope&) = delete;
  MovieBusyScope& operator=(const MovieBusyScope&) = delete;

 private:
  uint8_t was_busy_;
};
// The tick at which frame i of a pass is due, counted from the start of the pass.
uint32_t playback_frame_due(int32_t frame, int16_t fps);

// How a playback was asked to stop, read from the keys and the mouse.
enum class PlaybackStop { none, to_start_frame, on_shown_frame };
PlaybackStop playback_stop_request();

// After a frame advance while a session plays: the new frame starts without the old frame's
// selection.
void restore_frame_selection();
