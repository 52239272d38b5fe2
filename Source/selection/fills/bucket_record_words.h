// The 16-bit words the paint bucket's session records are made of: written to every recording
// session or into the session being built, read back, parsed from a line and described.
#pragma once

#include <cstdint>

// Names of the recorded values (items of string list 24).
constexpr int16_t kXLabel = 275, kYLabel = 276, kLayerLabel = 268, kWithLabel = 271;
constexpr int16_t kToleranceLabel = 407, kFeatherLabel = 408, kAntialiasLabel = 409;
constexpr int16_t kMaskThresholdLabel = 297;
constexpr int16_t kTopLabel = 82, kLeftLabel = 83, kBottomLabel = 84, kRightLabel = 85;
constexpr int16_t kCoordinateLimit = 32767;
// A click record: the header and x, y.
constexpr int16_t kClickLength = 12;

struct ScriptRecordHeader;
struct ScriptSession;
struct ScriptTextCursor;

// The record {opcode, 0, length} and its words to every recording session.
void record_bucket_words(int16_t opcode, int16_t length, const int16_t* words, int count);
bool read_bucket_words(ScriptSession* session, int16_t* words, int count);
bool put_bucket_words(ScriptSession* session, int16_t opcode, int16_t length, const int16_t* words, int count);
// Each word after its keyword, clamped into [minimum, maximum[i]]; then the end of the line.
bool parse_bucket_words(ScriptTextCursor* cursor, const char* const* names, int16_t* words, int count,
                        int16_t minimum, const int16_t* maximum);
void describe_bucket_words(ScriptSession* session, const int16_t* labels, int count, int16_t minimum, int16_t maximum);

// A click record ("<keyword> x %d y %d"): its registration, text, bytes and description; played
// back, the point (mapped when the session maps points) goes to play.
struct BucketClickForm {
  const char* keyword;
  int16_t opcode;
  int16_t minimum;  // of x and y; the maximum is 32767
  bool (*handler)(int16_t, ScriptSession*, ScriptRecordHeader*, void*);
  void (*play)(int16_t x, int16_t y);
};
bool bucket_click_record(int16_t mode, ScriptSession* session, void* argument, const BucketClickForm& form);
