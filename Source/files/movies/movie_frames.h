// Movies kept in frame-stack files: opening a movie's record, reading and writing one frame with
// its pixel format, committing the current frame, making a frame current with its onion-skin
// slots, and the onion layers themselves.
#pragma once

#include <cstdint>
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

constexpr int16_t kAlertFrameWriteFailed = 20;

bool create_frame_stack_file(const std::string& path, int16_t height, int16_t width, int16_t depth_code,
                             uint32_t frame_count);
// With make_slots the current document becomes the movie's and the slots get their thumbnails.
MovieRecord* open_movie_record(const std::string& path, bool make_slots, int16_t slot_count, int16_t document_slot);
void movie_close_file(MovieRecord* movie);

bool movie_write_frame(MovieRecord* movie, int32_t index, picture* source);
bool movie_read_frame(MovieRecord* movie, int32_t index, picture* target);
bool movie_append_frame(MovieRecord* movie);
bool movie_commit_frame(MovieRecord* movie);
void movie_show_frame(MovieRecord* movie, int16_t index, bool clear_new);
bool movie_go_to_frame(MovieRecord* movie, int16_t index, bool clear_new);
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
