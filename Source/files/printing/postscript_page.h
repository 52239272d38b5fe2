// The PostScript a page sends to a PostScript printer through the printing port's picture
// comments: the lines of string list 5, the image as hexadecimal rows, the shape layers, the
// annotations and, for separations, screens, registration marks and a labelled strip.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_basics.h"

struct PrintSettings;

// The text channel: one block that carries each text to the port as comment 192.
using PostScriptTextHandle = TbxHandle;

constexpr int16_t kPostScriptBeginComment = 190;
constexpr int16_t kPostScriptEndComment = 191;
constexpr int16_t kPostScriptTextComment = 192;
constexpr int16_t kShapeProcedureSet = 1001;

// Open while a page's PostScript section runs; false when the block cannot be made.
bool open_postscript_channel();
void close_postscript_channel();

// Sends the text with each carriage return widened to CR LF.
void write_postscript_text(const char* text);
// Item n of string list 5 as one line; the others use the item as a format for their values.
void write_postscript_item(int16_t n);
void write_postscript_item_2d(int16_t n, double a, double b);
void write_postscript_item_3d(int16_t n, double a, double b, double c);
void write_postscript_formatted(int16_t n, ...);
// The 'TEXT' resource sent as it is, in pieces of 1024 bytes.
void write_text_resource_postscript(int16_t resource_id);
// Uppercase hexadecimal, 32 bytes a line, each line its own comment.
void write_postscript_hex(const uint8_t* bytes, int32_t count);

// Red, green, blue bytes of each pixel.
void pack_rgb_row(const uint32_t* pixels, uint8_t* out, int32_t count);
// Each byte b becomes 255 - b.
void invert_bytes(uint8_t* bytes, int32_t count);

void write_registration_mark(double x, double y, double w, double h);
void write_halftone_screens(const PrintSettings& settings, int16_t plate);
void write_separation_strip(int16_t plate, double x, double y, double step_x, double step_y);

// The text as a PostScript string's contents: parentheses, backslashes and unprintable bytes
// escaped, so that a document's name cannot end the string early.
std::string postscript_string_text(const std::string& text);
