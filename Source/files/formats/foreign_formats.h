// The readers and writers of the other file types, by DocFileType code, as the open and save
// flows call them: PNG, JPEG, BMP, PCX, TGA, GIF and PICT are read and written as one flat
// image (the BMP, PCX, TGA, GIF and PICT readers and writers show their own messages), TIFF and
// PSD by their own modules, the layered XKD as its flattened composite (it is never written).
#pragma once

#include <cstdint>
#include <istream>
#include <string>

class canvas;

// The numbered message of a file cut short or damaged part-way that opens with what it holds.
constexpr int16_t kDamagedFileMessage = 17;

// A new canvas of the file's image (or the current one refilled with into_current); null when
// the file cannot be read (nothing shown: the open flow reports it) or when a question about the
// file was cancelled, which cancelled (when given) tells apart.
canvas* read_foreign_document(int16_t code, std::istream& in, const std::string& path, bool into_current,
                              uint8_t read_option2, uint8_t read_option3, bool for_place, bool report_errors,
                              bool* cancelled = nullptr);
// Writes the flattened document at its full path in the type's format; 0 when written.
int16_t write_foreign_document(int16_t code, canvas* c, int16_t alpha, bool interactive, bool confirm,
                               const std::string& name);
// The four-character type a writer gives its files.
uint32_t foreign_file_type(int16_t code);

// The thumbnail browser of the open dialog: the file picked in the folder, or false.
bool browse_for_document(int16_t volume, uint32_t folder_id, bool native_only, unsigned char* name_out);
// Prints the current document (after the print setup when asked); false when it cannot.
bool print_current_document(bool with_setup);

constexpr int16_t kPostScriptTextList = 5;
// Item n of string list 5 (the PostScript texts) as a NUL-terminated string in a buffer the next
// call overwrites; empty when the item is missing.
const char* get_postscript_line(int16_t n);
// n pixels 0x..RRGGBB into one grey byte each, (R * 30 + G * 59 + B * 11) div 100; out may
// overlay pixels.
void grey_row_from_rgb(uint8_t* out, int32_t n, const uint32_t* pixels);
