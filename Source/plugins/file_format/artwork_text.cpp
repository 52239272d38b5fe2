/*
 * Turns artwork text into lines, then lines into numbers, words and gradient definitions. Memory
 * and file input share one line source: peek_byte and take_byte hide which is in use, and one of
 * the start functions must set it up before the first read. read_artwork_line leaves its result in
 * source.line, which the next call overwrites. The number and word parsers move the caller's
 * cursor only when they succeed, so a failed attempt can be followed by another at the same place.
 */
#include "plugins/file_format/artwork_text.h"

#include <cstring>

#include "tbx_file.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace FileFormatAI {

namespace {

constexpr int kNoByte = -1;
// A fifth integer digit makes the number fail, while extra fraction digits are read over and
// dropped: 1.23456 becomes 1.2345.
constexpr int32_t kMostIntegerDigits = 4;
constexpr int32_t kMostFractionDigits = 4;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// File mode asks for the next chunk when the latest one is used up.
bool refill_chunk(ArtworkLineSource& source) {
  if (source.file_ended || !source.file) return false;
  TbxFileParamBlock& pb = *source.file;
  pb.buffer = source.chunk;
  pb.requestCount = kArtworkLineLimit;
  pb.actualCount = 0;
  // Each read continues at the file's current mark, so chunks follow one another; nothing here
  // rewinds the file.
  pb.positionMode = kTbxFsAtMark;
  pb.positionOffset = 0;
  const TbxResult result = tbx_pb_read(&pb);
  source.chunk_length = pb.actualCount > 0 ? pb.actualCount : 0;
  source.chunk_at = 0;
  // Reading past the end still hands over what was there; any failure ends the data.
  if (result != 0 || source.chunk_length < kArtworkLineLimit) source.file_ended = true;
  return source.chunk_length > 0;
}

int peek_byte(ArtworkLineSource& source) {
  if (source.text) {
    if (source.consumed >= source.total) return kNoByte;
    // The handle is dereferenced afresh for each byte, so no pointer into a movable block is kept.
    // The unsigned cast keeps byte 255 distinct from kNoByte.
    return static_cast<unsigned char>((*source.text)[source.consumed]);
  }
  if (source.chunk_at >= source.chunk_length && !refill_chunk(source)) return kNoByte;
  return source.chunk[source.chunk_at];
}

// Call only after peek_byte has returned a byte, as no bounds are checked here.
void take_byte(ArtworkLineSource& source) {
  if (!source.text) ++source.chunk_at;
  ++source.consumed;
}

}  // namespace

void start_artwork_memory_source(ArtworkLineSource& source, TbxHandle text) {
  source = ArtworkLineSource{};
  source.text = text;
  source.total = text ? tbx_get_handle_size(text) : 0;
  if (source.total < 0) source.total = 0;
}

void start_artwork_file_source(ArtworkLineSource& source, TbxFileParamBlock* file) {
  source = ArtworkLineSource{};
  source.file = file;
  // In file mode the end of the data is found by refill_chunk, not by this total.
  if (file && tbx_pb_get_eof(file) == 0) source.total = file->endOfFile;
}

// Returns 1 for a line, even an empty one, and for a last line without an ending. 0 means the data
// has ended or the line was too long; only source.error tells them apart.
int read_artwork_line(ArtworkLineSource& source, int32_t* position) {
  int32_t length = 0;
  source.line[0] = 0;
  int byte = peek_byte(source);
  if (byte == kNoByte) return 0;
  while (byte != kNoByte) {
    take_byte(source);
    if (byte == '\r') {
      // The peek may load the next chunk, so a CR and LF split between two chunks still count as
      // one ending.
      if (peek_byte(source) == '\n') take_byte(source);
      break;
    }
    if (byte == '\n' || byte == 0) break;
    if (length >= kArtworkLineLimit - 1) {
      source.error = kArtworkLineTooLong;
      source.line[0] = 0;
      return 0;
    }
    source.line[length++] = static_cast<char>(byte);
    byte = peek_byte(source);
  }
  source.line[length] = 0;
  // The position counts bytes taken so far, line ending included.
  if (position) *position = source.consumed;
  return 1;
}

const char* skip_artwork_blanks(const char* cursor) {
  while (is_artwork_blank(*cursor)) ++cursor;
  return cursor;
}

// Accepts 5, 5. and .5 with an optional minus, but no plus sign. For -12.5 it gathers integer 12,
// fraction 5 and scale 10, adds 5/10 to 12 and negates the sum.
int parse_fixed_number(const char*& cursor, Fixed& value) {
  const char* p = cursor;
  const bool negative = *p == '-';
  if (negative) ++p;
  int32_t integer = 0;
  int32_t integer_digits = 0;
  while (is_digit(*p)) {
    if (++integer_digits > kMostIntegerDigits) return 0;
    integer = integer * 10 + (*p - '0');
    ++p;
  }
  int32_t fraction = 0;
  int32_t scale = 1;
  int32_t fraction_digits = 0;
  if (*p == '.') {
    const char* after_point = p + 1;
    while (is_digit(*after_point)) {
      if (fraction_digits < kMostFractionDigits) {
        fraction = fraction * 10 + (*after_point - '0');
        scale *= 10;
      }
      ++fraction_digits;
      ++after_point;
    }
    if (integer_digits > 0 || fraction_digits > 0) p = after_point;
  }
  if (integer_digits == 0 && fraction_digits == 0) return 0;
  Fixed result = integer * kFixedOne;
  if (fraction_digits > 0) result += tbx_fixed_ratio(fraction, scale);
  // The sign is applied last because -0.5 has an integer part of 0, which could not carry it.
  value = negative ? -result : result;
  cursor = p;
  return 1;
}

// An asterisk is accepted only as the first character. The buffer needs kArtworkWordLimit + 1
// bytes; characters beyond the limit are consumed but not stored.
int read_word(const char*& cursor, char* buffer, bool upper_case) {
  const char* p = cursor;
  if (!(*p == '*' || *p == '_' || is_letter(*p))) return 0;
  int32_t length = 0;
  do {
    if (length < kArtworkWordLimit) {
      char c = *p;
      if (upper_case && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      buffer[length++] = c;
    }
    ++p;
  } while (*p == '_' || is_letter(*p) || is_digit(*p));
  buffer[length] = 0;
  cursor = p;
  return 1;
}

int parse_gradient_stop(const char* line, Fixed* slots) {
  Fixed read[kGradientStopSlots] = {};
  int count = 0;
  const char* cursor = line;
  while (count < kGradientStopSlots) {
    cursor = skip_artwork_blanks(cursor);
    if (!parse_fixed_number(cursor, read[count])) break;
    ++count;
  }
  for (int i = 0; i < kGradientStopSlots; ++i) slots[i] = 0;
  // Numbers are aligned to the end: three values fill the last three slots in order and the
  // earlier ones stay 0. The count tells the caller how many are real.
  for (int i = 0; i < count; ++i) slots[kGradientStopSlots - count + i] = read[i];
  return count;
}

int find_gradient(const GradientEntry* table, int count, const char* name) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(table[i].name, name) == 0) return i;
  return -1;
}

// False means the header did not match and no line was consumed. True is also returned when the
// data ends midway, leaving the entry partly filled.
bool read_gradient_definition(const char* rest, int16_t* count, GradientEntry* table, ArtworkLineSource& source) {
  if (*rest != ':') return false;
  const char* open = skip_artwork_blanks(rest + 1);
  if (*open != '(') return false;
  const char* close = std::strchr(open + 1, ')');
  if (!close || close - (open + 1) >= kGradientNameField) return false;
  char name[kGradientNameField] = {};
  std::memcpy(name, open + 1, static_cast<size_t>(close - (open + 1)));

  // A 65th name still has its lines consumed, so they are never taken for artwork.
  GradientEntry spare;
  GradientEntry* entry = &spare;
  const int found = find_gradient(table, *count, name);
  if (found >= 0) {
    // A repeated name overwrites its entry in place, so its index and the count stay the same.
    entry = &table[found];
  } else if (*count < kGradientTableSize) {
    entry = &table[(*count)++];
  }
  *entry = GradientEntry{};
  std::memcpy(entry->name, name, sizeof name);

  int32_t position = 0;
  for (;;) {
    if (!read_artwork_line(source, &position)) return true;
    const size_t length = std::strlen(source.line);
    // Without this check a shorter line would put tag before the start of the buffer.
    if (length >= 4) {
      const char* tag = source.line + length - 4;
      if (std::strcmp(tag, "%_Bs") == 0 || std::strcmp(tag, "%_BS") == 0) break;
    }
  }
  entry->first_count = static_cast<int16_t>(parse_gradient_stop(source.line, entry->first_stop));
  if (!read_artwork_line(source, &position)) return true;
  // One line starting with %_ may stand between the two stops; the second read happens only then.
  if (std::strncmp(source.line, "%_", 2) == 0 && !read_artwork_line(source, &position)) return true;
  entry->second_count = static_cast<int16_t>(parse_gradient_stop(source.line, entry->second_stop));
  for (;;) {
    if (!read_artwork_line(source, &position)) return true;
    if (std::strncmp(source.line, "BD", 2) == 0) break;
  }
  read_artwork_line(source, &position);
  return true;
}

}  // namespace FileFormatAI
