// The vector artwork text as the file-format plug-in reads it: lines cut from a file or from a
// block of memory, numbers in 16.16, words, and the gradient definitions that the header may
// carry. The reader interprets what these hand it; nothing here knows about shapes.
#pragma once

#include <cstdint>

#include "tbx_basics.h"
#include "TbxFileParamBlock.h"

namespace FileFormatAI {

// The reader's failure codes, shown through the plug-in's error alert.
constexpr int16_t kArtworkCannotOpen = -101;  // also: a file that carries document data
constexpr int16_t kArtworkNeedsBounds = -102;
constexpr int16_t kArtworkBadBounds = -103;
constexpr int16_t kArtworkBadValue = -104;
constexpr int16_t kArtworkLineTooLong = -105;
// The data ends inside a path or a group: the file was cut short.
constexpr int16_t kArtworkCutShort = -106;

// A line of this many characters or more is refused, so one line always fits its buffer.
constexpr int32_t kArtworkLineLimit = 250;
// Words are compared on this many characters.
constexpr int32_t kArtworkWordLimit = 31;

// Where the lines come from: a file opened for reading (through its parameter block) or the
// bytes of a handle. One source serves one read.
struct ArtworkLineSource {
  TbxFileParamBlock* file = nullptr;  // file mode
  TbxHandle text = nullptr;           // memory mode
  int32_t total = 0;                  // the file's length or the handle's size
  int32_t consumed = 0;               // bytes taken so far, for the progress display
  int16_t error = 0;                  // kArtworkLineTooLong once a line was refused
  char line[kArtworkLineLimit] = {};  // the latest line, NUL-terminated, without its line end
  // File mode reads ahead in chunks; what is left of the latest chunk.
  uint8_t chunk[kArtworkLineLimit] = {};
  int32_t chunk_length = 0;
  int32_t chunk_at = 0;
  bool file_ended = false;
};

// A source over a handle's bytes, or over a file opened for reading whose length is asked here.
void start_artwork_memory_source(ArtworkLineSource& source, TbxHandle text);
void start_artwork_file_source(ArtworkLineSource& source, TbxFileParamBlock* file);

// 1 with the next line in source.line and *position at the bytes consumed; 0 at the end of the
// data, or for a line of kArtworkLineLimit characters or more (which also sets source.error).
// CR, LF, CR LF and NUL each end a line.
int read_artwork_line(ArtworkLineSource& source, int32_t* position);

// Blanks are the codes 1 to 32; codes of 128 and above are ordinary characters.
inline bool is_artwork_blank(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}
const char* skip_artwork_blanks(const char* cursor);

// A number: an optional "-", up to four integer digits, optionally "." and fraction digits (the
// first four count), at least one digit in all. 1 with the value and the cursor past the number;
// 0 with the cursor unchanged (five integer digits are no number).
int parse_fixed_number(const char*& cursor, Fixed& value);

// A word: "*", a letter or "_" first, then letters, digits or "_"; the first 31 characters go to
// buffer (32 bytes, NUL-terminated, upper-cased on request), the rest is consumed. 0 when no word
// starts at the cursor.
int read_word(const char*& cursor, char* buffer, bool upper_case);

// One gradient of the file: its name and its two stops, seven slots each (0 to 3 are C, M, Y,
// K), with how many numbers each stop line held.
constexpr int32_t kGradientNameField = 64;
constexpr int32_t kGradientStopSlots = 7;
constexpr int32_t kGradientTableSize = 64;
struct GradientEntry {
  char name[kGradientNameField] = {};
  int16_t first_count = 0;
  int16_t second_count = 0;
  Fixed first_stop[kGradientStopSlots] = {};
  Fixed second_stop[kGradientStopSlots] = {};
};

// Up to seven numbers from the line's start, right-aligned into the slots (the others 0); the
// count read.
int parse_gradient_stop(const char* line, Fixed* slots);
// The entry of that name (letter case counts), or -1.
int find_gradient(const GradientEntry* table, int count, const char* name);
// The rest of a comment line after its word "AI5_BeginGradient": ":" and the name in
// parentheses. When it names a gradient, its stop lines are read from the source into the table
// (a name met before is replaced) and consumed up to the line after "BD"; true. False when the
// line is an ordinary comment (no ":", no closed name, a name of 64 characters or more).
bool read_gradient_definition(const char* rest, int16_t* count, GradientEntry* table, ArtworkLineSource& source);

}  // namespace FileFormatAI
