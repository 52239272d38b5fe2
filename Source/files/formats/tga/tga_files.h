// Truevision TGA files: colour-mapped, true-colour and grey images, plain or run-length
// encoded, are read; the writer always writes an uncompressed 24-bit (or, with alpha, 32-bit)
// file of the visible composite, rows from the bottom, with the document's name as image ID.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

class canvas;

constexpr int16_t kTgaBadFileAlert = 146;
constexpr int16_t kTgaReadingProgressItem = 115;
constexpr int16_t kTgaWritingProgressItem = 138;
constexpr int32_t kTgaHeaderBytes = 18;
constexpr int32_t kTgaMaxMapLength = 2048;
constexpr int32_t kTgaKeptMapEntries = 1024;

// Writes the canvas to its document file; with_alpha writes 32-bit pixels whose fourth byte is
// the mask byte (or the first channel's value). 0 when written, 1 after the message.
int16_t write_tga_file(canvas* c, bool with_alpha, bool write_info, const std::string& file_name);
// The canvas of the file (into_current: the current canvas takes it), or null after an alert.
// placing gives pixels without alpha the mask byte 0 (16-bit pixels keep 255).
canvas* read_tga_file(std::istream& in, const std::string& name, bool into_current, bool placing);
// The 16-bit height and width of the header at the stream's position; nothing checked.
void tga_probe_size(std::istream& in, int16_t* height, int16_t* width);
// When the canvas has a mask channel with a database, the mask byte of each of the width pixels
// of the row becomes that row's value of the first channel.
void merge_first_channel_into_alpha(canvas* c, int16_t row, int16_t width, uint32_t* pixels);
// The canvas has exactly one mask channel, and it has a database.
bool canvas_has_single_channel(const canvas* c);
