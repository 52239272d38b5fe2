// The Movie menu: its ten commands, their dialogs and the settings those dialogs remember.
#pragma once

#include <cstdint>

// What the Add Frames and Insert Movie dialogs remember for the run.
struct MovieCommandSettings {
  int16_t add_position = 3;  // 0 before the frame, 1 after it, 2 at the start, 3 at the end
  int16_t add_count = 1;
  int16_t add_frame = 0;
  int16_t insert_position = 3;
  int16_t insert_frame = 0;
};
MovieCommandSettings& movie_command_settings();

enum MovieCommandKind : int16_t {
  kAddFramesCommand = 1,
  kDeleteFramesCommand = 2,
  kEraseFramesCommand = 3,
  kGoToFrameCommand = 4,
  kClearNewFramesCommand = 6,
  kInsertMovieCommand = 7,
  kApplyScriptCommand = 9,
  kApplyStrokeCommand = 10,
  kGrainPositionCommand = 11,
  kMovieCloneSourceCommand = 12,
};
constexpr int16_t kAddFramesDialog = 178;
constexpr int16_t kDeleteFramesDialog = 179;
constexpr int16_t kEraseFramesDialog = 180;

// The playback flag of the frame-stack window, raised around Play Movie.
uint8_t& movie_playing();
// The current movie's clear-new-frames flag (0 without a current movie).
uint8_t movie_clear_new_frames();

void run_movie_command(int16_t kind);
// The insertion index of a position: 0 the frame, 1 the frame + 1, 2 the start, 3 the end.
int16_t movie_insertion_index(int16_t position, int16_t frame);
// The Add Frames dialog; true on OK with the three values written back.
bool run_add_frames_dialog(int16_t* count, int16_t* position, int16_t* frame);
// The frame-range dialog (179 Delete, 180 Erase); frames 0-based; true on OK.
bool run_frame_range_dialog(int16_t dialog_id, int16_t* first, int16_t* last);
