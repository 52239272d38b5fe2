// Sessions keep values big-endian whatever the machine, and the recorders reach only the
// sessions that are open and recording.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scripts/script_registry.h"
#include "scripts/session_script.h"

namespace {

TEST(SessionBytes, ValuesAreStoredBigEndianAndReadBackByType) {
  ScriptSession s;
  // The fields are chosen so that each stored byte shows its place: opcode 335 is 0x014F, and the
  // length spells 01 02 03 04.
  const ScriptRecordHeader h{335, 0x13, 0x01020304};
  const int16_t words[2] = {-2, 0x1234};
  const int32_t longs[1] = {0x7FFFFFFE};
  const double reals[3] = {0.1, -1234.5, 0.0};
  ASSERT_TRUE(session_put_bytes(&s, &h, sizeof h, kScriptHeader));
  ASSERT_TRUE(session_put_bytes(&s, words, sizeof words, kScriptWords));
  ASSERT_TRUE(session_put_bytes(&s, longs, sizeof longs, kScriptLongs));
  ASSERT_TRUE(session_put_bytes(&s, reals, sizeof reals, kScriptExtended));
  const std::vector<uint8_t> head(s.bytes.begin(), s.bytes.begin() + 16);
  EXPECT_EQ(head, (std::vector<uint8_t>{0x01, 0x4F, 0x00, 0x13, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x12,
                                        0x34, 0x7F, 0xFF, 0xFF, 0xFE}));
  // Header, words and long take 8 + 4 + 4 bytes, and each of the three reals takes 12, so the
  // second real starts at byte 28.
  EXPECT_EQ(s.bytes.size(), 16u + 36u);
  // 1.0 in the extended form would be 3FFF 0000 8000...; -1234.5 has its sign bit set.
  EXPECT_EQ(s.bytes[28] & 0x80, 0x80);

  // The stream holds no type marks, so the reads must repeat the order and types of the writes.
  // Writing has not moved the read position, so no seek is needed first.
  ScriptRecordHeader h2;
  int16_t w2[2];
  int32_t l2[1];
  double r2[3];
  ASSERT_EQ(session_get_bytes(&s, &h2, sizeof h2, kScriptHeader), 0);
  ASSERT_EQ(session_get_bytes(&s, w2, sizeof w2, kScriptWords), 0);
  ASSERT_EQ(session_get_bytes(&s, l2, sizeof l2, kScriptLongs), 0);
  ASSERT_EQ(session_get_bytes(&s, r2, sizeof r2, kScriptExtended), 0);
  EXPECT_EQ(h2.opcode, 335);
  EXPECT_EQ(h2.sub_code, 0x13);
  EXPECT_EQ(h2.length, 0x01020304);
  EXPECT_EQ(w2[0], -2);
  EXPECT_EQ(l2[0], 0x7FFFFFFE);
  EXPECT_EQ(r2[0], 0.1);
  EXPECT_EQ(r2[1], -1234.5);
  EXPECT_EQ(r2[2], 0.0);
  // Past the end nothing is consumed.
  const size_t at = session_tell(&s);
  EXPECT_EQ(session_get_bytes(&s, w2, 2, kScriptWords), kSessionReadPastEnd);
  EXPECT_EQ(session_tell(&s), at);
}

TEST(SessionBytes, RecordersWriteOnlyIntoOpenRecordingSessions) {
  ScriptSession recording, closed;
  recording.flags = kSessionOpen | kSessionRecording;
  // This session records but is not open, so it must stay empty even though it is attached.
  closed.flags = kSessionRecording;
  attach_recording_session(&recording);
  attach_recording_session(&closed);
  record_opcode(3);
  // While this is set a record is dropped, not held back: opcode 1 does not turn up after the flag
  // is cleared.
  recording_suspended = 1;
  record_opcode(1);
  recording_suspended = 0;
  record_short_setting(12, -1);
  detach_recording_session(&recording);
  detach_recording_session(&closed);
  record_opcode(3);
  // Each record's length counts its own 8-byte header: 8 for the bare opcode 3, and 10 for the
  // setting with its two bytes, where -1 is FF FF.
  EXPECT_EQ(recording.bytes, (std::vector<uint8_t>{0, 3, 0, 0, 0, 0, 0, 8, 0, 6, 0, 12, 0, 0, 0, 10, 0xFF, 0xFF}));
  EXPECT_TRUE(closed.bytes.empty());
}

// Only the address of this handler matters here; the test registers it and looks it up but does
// not run it.
bool noop_handler(int16_t, ScriptSession*, ScriptRecordHeader*, void*) { return true; }

TEST(ScriptRegistry, OpcodesOutsideTheTableOrTakenAreRefused) {
  // Opcodes run from 0 to 347, so 348 and -1 are the nearest values outside the table.
  EXPECT_EQ(register_script_opcode(348, noop_handler, 0), kScriptErrorBadOpcode);
  EXPECT_EQ(register_script_opcode(-1, noop_handler, 0), kScriptErrorBadOpcode);
  EXPECT_EQ(register_script_opcode(347, noop_handler, 0x102), 0);
  EXPECT_EQ(register_script_opcode(347, noop_handler, 0), kScriptErrorOpcodeTaken);
  EXPECT_EQ(script_error_code, kScriptErrorOpcodeTaken);
  // The refused second registration passed flags 0, so finding 0x102 shows that the first entry
  // was left alone.
  EXPECT_EQ(script_opcode_flags(347), 0x102);
  EXPECT_EQ(script_opcode_handler(347), &noop_handler);
}

}  // namespace
