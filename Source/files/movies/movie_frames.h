// Movies kept in frame-stack files: opening a movie's record, reading and writing one frame with
// its pixel format, committing the current frame, making a frame current with its onion-skin
// slots, and the onion layers themselves.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "files/movies/MovieRecord.h"

class canvas;
class picture;

// The movie of the current document, or none.
extern MovieRecord* current_movie;
// While set (the default) a frame is written from the document's visible composite, else from
// its own colour plane.
extern uint8_t movie_composite_switch;
// Every open movie; the opening command links a new record at the front.
MovieRecord*& movie_list();

// Bytes of one stored pixel of a depth code (4 for any code but 2, 3 and 4).
int32_t frame_stack_bytes_per_pixel(int16_t depth_code);

// Reads the 20 header bytes at the stream's position; the outputs stay as they were when the
// stream fails.
void read_frame_stack_header(std::istream& in, int16_t* height, int16_t* width, uint32_t* frame_count);
// Reverses the byte order of every number of the header but the byte-order flag.
void swap_frame_stack_header(FrameStackHeader& header);
// The header's 20 bytes as the file keeps them (in its byte order).
void frame_stack_header_bytes(const FrameStackHeader& header, uint8_t out[20]);
// Writes the movie's header at offset 0 in its file's byte order; false when the stream failed.
bool write_frame_stack_header(MovieRecord* movie);
// Creates the file (or replaces an existing one) holding the header and as many blank frames
// (every byte 0xFF) as it counts. The file is written
// beside its name and takes it once complete, so a failure leaves an earlier file as it was;
// with report the "File could not be created" message names the path.
bool create_frame_stack_file(const std::string& path, int16_t height, int16_t width, int16_t depth_code,
                             uint32_t frame_count, bool report = false);
// Gives the movie's file the length; an open stream is closed around it and opened again.
bool resize_frame_stack_file(MovieRecord* movie, int64_t length);
// With make_slots the current document becomes the movie's and the slots get their thumbnails.
MovieRecord* open_movie_record(const std::string& path, bool make_slots, int16_t slot_count, int16_t document_slot);
void movie_close_file(MovieRecord* movie);

// One row of the header's width of 32-bit pixels in the header's depth code and byte order, as
// the file keeps it.
void pixels_to_frame_row(const FrameStackHeader& header, const uint32_t* in, uint8_t* stored);
// One stored row of the header's width and depth code widened to 32-bit pixels, byte-swapped
// first when the file keeps its numbers big-endian.
void frame_row_to_pixels(const FrameStackHeader& header, const uint8_t* stored, uint32_t* out);

// Frame index's stored bytes into the movie's frame buffer; false when the file failed.
bool read_stored_frame(MovieRecord* movie, int32_t index);
bool movie_write_frame(MovieRecord* movie, int32_t index, picture* source);
bool movie_read_frame(MovieRecord* movie, int32_t index, picture* target);
// The document's canvas now holds other pixels than the palettes last drew of it (another frame,
// or its frame read again): its cached thumbnails go and the palettes draw it at the next idle.
void forget_frame_thumbnails(canvas* document);
bool movie_append_frame(MovieRecord* movie);
bool movie_commit_frame(MovieRecord* movie);
// The frame being painted joins the others in the movie's file, which is flushed, so that the
// file holds the whole movie should the run end without the movie closing. The document loses
// its changed mark, as at a frame change, but keeps its frame and its planes. False when the
// frame could not be written.
bool movie_store_frames(MovieRecord* movie);
// Every frame is in the file as soon as it is stored; this brings the frames stored so far to the
// disk itself; false when the file refused them (nothing is told).
bool movie_flush_frames(MovieRecord* movie);
void movie_show_frame(MovieRecord* movie, int16_t index, bool clear_new);
// Loads the neighbours of the current frame into the onion layers again, dimmed while tracing
// paper is on: switching tracing paper calls it so that the layers match the view.
void movie_refill_onion_slots(MovieRecord* movie);
bool movie_go_to_frame(MovieRecord* movie, int16_t index, bool clear_new);
// The second half of a frame move, for edits that have stored the frame themselves: the frame
// shown with its slots, the window and title brought up to date, undo and redo emptied.
void movie_enter_frame(MovieRecord* movie, int16_t index, bool clear_new);
// The picture's visible pixels become the current frame's, as unsaved work (the frame in the file
// stays as it was until the frame is stored); false when the sizes differ.
bool movie_take_frame_pixels(MovieRecord* movie, picture* from);
// The document on a new frame past the end given back what the frame began as: the paper while
// new frames are cleared (or in a movie without frames), else the last stored frame.
void movie_restart_new_frame(MovieRecord* movie);
bool movie_is_current();
// Stores the current movie's frame from the document's own pixels and shows it again.
void movie_refresh_current_frame();

// slot_count - 1 layers of the current document's size, one for each onion slot.
void create_onion_layers(MovieRecord* movie);
void delete_onion_layers(MovieRecord* movie);
// The document takes its slot, the onion layers the others (filled with the slot count's empty
// value).
void link_onion_slots(MovieRecord* movie, canvas* document);

// The row converters of the depth codes.
void pixels_to_rgb555(const uint32_t* in, uint16_t* out, int32_t count);
void rgb555_to_pixels(const uint16_t* in, uint32_t* out, int32_t count);
void pixels_to_indexed8(const uint32_t* in, uint8_t* out, int32_t count);
void indexed8_to_pixels(const uint8_t* in, uint32_t* out, int32_t count);
void pixels_to_grey8(const uint32_t* in, uint8_t* out, int32_t count);
void grey8_to_pixels(const uint8_t* in, uint32_t* out, int32_t count);
