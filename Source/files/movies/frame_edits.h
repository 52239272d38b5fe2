// Edits of the current movie's frames: blank frames inserted, a range deleted or erased to the
// paper colour, and every frame of another frame stack inserted. Edits that move frames write
// the whole frame stack anew beside its file and give it the file's name only once it is
// complete, so a failed write leaves the earlier file, and every frame in it, as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MovieRecord;

constexpr int16_t kAlertCannotDeleteFrames = 360;
constexpr int16_t kAlertInsertIntoItself = 354;
constexpr int16_t kAlertOtherFrameSize = 308;
constexpr int16_t kAlertOtherFrameDepth = 310;
constexpr int16_t kInsertPositionDialog = 181;

// Where one frame of a rewritten frame stack comes from.
struct FrameSource {
  enum Kind : uint8_t { own, other, blank } kind = own;
  int32_t index = 0;
};
// The movie's file made anew with these frames (other: the movie the `other` frames come from);
// the movie's stream then reads the new file. False after alert 20, the file untouched.
bool rewrite_frame_stack(MovieRecord* movie, const std::vector<FrameSource>& frames, MovieRecord* other);

// count blank frames so that the first becomes frame index (0 to the frame count).
bool add_movie_frames(int16_t count, int16_t index);
// Frames first to first + count - 1 removed; at least one frame stays.
bool delete_movie_frames(int16_t first, int16_t count);
// Frames first to first + count - 1 set to the paper colour.
bool erase_movie_frames(int16_t first, int16_t count);

// Dialog 181: position 0 before a frame, 1 after it, 2 at the start, 3 at the end; frame 0-based.
bool run_insert_position_dialog(int16_t* position, int16_t* frame);
// Every frame of another frame stack inserted at index (0 to the frame count); with an empty
// path the file is asked for.
bool insert_movie(int16_t index, const std::string& path = std::string());
