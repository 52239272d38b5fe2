// AVI movies: a movie's frames written out as one uncompressed video stream, an AVI file read
// into a new frame-stack movie, and an AVI file's frame size and length for the open dialog.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"
#include "ShortRect.h"
#include "win32_vfw.h"

// Asks for the file and the compressor, then writes every frame of the current movie; true when
// the file was written.
bool export_movie_as_avi(int16_t frames_per_second);
// Writes the current movie's frames of the rectangle's size into a new video stream of the file:
// 0 on success, -108 on any failure (the caller then deletes the file).
int16_t write_avi_video_stream(PAVIFILE file, const ShortRect& frame, int16_t frames_per_second);

// Asks where to keep the frame stack, opens a new document on it and commits the AVI's frames to
// it one by one; true once the movie exists (also when the frames stopped early).
bool import_avi_as_frame_stack(const TQZStringUTF8& path);
// The file's frame height, width and frame count; all 0 when it is not an AVI file that opens.
void get_avi_file_info(const TQZStringUTF8& path, int16_t* height, int16_t* width, int32_t* frame_count);
