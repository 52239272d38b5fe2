// A movie exchanged as numbered image files, one per frame, whose names differ only in a run of
// digits (walk001.png, walk002.png ...): the frames saved in any type the save dialog offers,
// and a new frame stack built from a sequence chosen by its first and last file.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t kAlertNoRoomForFrameNumbers = 261;
constexpr int16_t kAlertNotANumberedPair = 262;
constexpr int16_t kAlertSequenceFileOfAnotherSize = 300;

// The last run of digits in the name plus one, in place, keeping the run's length; false when the
// name has no digit or the number would need another digit (frame99).
bool increment_name_number(std::string& name);
// The number of files from first to last; false when the names do not form such a pair.
bool numbered_name_pair_count(const std::string& first, const std::string& last, int32_t* count);
// The last run of d digits holding v leaves room for count numbers: 10^d - v >= count.
bool numbered_name_has_room(const std::string& name, int32_t count);

// The current movie's frames as numbered files; true when every frame was saved.
bool save_movie_as_numbered_files();
// A new movie document from the files first to last of the folder (ending in its separator).
bool open_numbered_files_as_movie(const std::string& first, const std::string& last, const std::string& folder);
