// PNG documents: the reader File > Open and Revert use, the writer of Save As, and the size probe
// of the open dialog's preview and the folder browser. Pixels go in and out in the shared 32-bit
// layout (blue in the low byte, the mask byte on top); an image with transparency is read into a
// layer over the canvas, whose mask bytes are 255 minus the file's alpha.
#pragma once

#include <cstdint>
#include <istream>

class canvas;
class layer;
class IPictureDatabase;
class TQZStringUTF8;

// Set on a canvas whose image came from a file with transparency and is held in a layer: only
// such a canvas is written with alpha.
constexpr uint32_t kTransparentFileCanvasFlag = 0x40;

// The file's pixel size when the stream starts with a PNG signature and a header libpng accepts;
// otherwise (or when a side exceeds 32,767) height and width stay as they were.
void png_probe_size(std::istream& in, int16_t* height, int16_t* width);

// A new canvas (no window) of the file's image named by the path, or the current canvas refilled
// when reverting; null when the stream is not a PNG, its header is refused, memory or the canvas
// cannot be had, or the colour-management decision cancels the open. A file cut or damaged among
// its rows still opens with the rows decoded before the damage. cm_reference converts into the
// current document's profile; cm_interactive lets the profile policy ask the user. cancelled
// (when given) tells a cancelled profile question, which needs no message, from a file that
// could not be read.
canvas* png_read_document(std::istream& in, const TQZStringUTF8& path, bool revert, bool placing,
                          uint8_t cm_reference, uint8_t cm_interactive, bool* cancelled = nullptr);

// Writes the visible composite at the canvas's full path as 8-bit RGBA with its resolution and
// (when it has one) its colour profile; with_alpha counts only on a canvas read from a
// transparent file. 0 when written completely, 1 otherwise (the file is not left half written).
int16_t png_write_document(canvas* c, bool with_alpha, int16_t unused);

// Sample index of a packed row of 1, 2, 4 or 8 bits per sample; scaled to 0-255 when scale is set.
uint8_t png_unpack_sample(const uint8_t* row, int32_t index, int32_t depth, bool scale);
// A row of count pixels into the database at (row, first column).
void put_pixel_row(IPictureDatabase* db, int16_t row, int16_t first, int16_t count, const uint32_t* pixels);
// Marks the canvas as holding a transparent file's image and gives it the layer that receives
// the image, transparent all over; null when the layer cannot be made.
layer* make_alpha_layer(canvas* c);
