// The "plugin_filter" command: its line compiled to the record and printed back, the size's two
// forms and the strings' padding, data lines of 64 bytes, refused lines, the record a filter run
// appends to the recording sessions, and playback of a filter the program does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/plugin_filter_script.h"
#include "program_alerts.h"
#include "script_lines.h"
#include "scripts/session_script.h"

namespace {

using testkit::parse_script_line;
using testkit::print_script_record;

// A record shorter than the eight-byte header gives -1, which matches none of the expected
// lengths, so a refused line fails the comparison instead of being read past its end.
int32_t stored_length(const std::vector<uint8_t>& record) {
  // The header's total length, big-endian after the opcode and sub-code.
  return record.size() < 8 ? -1 : (record[4] << 24) | (record[5] << 16) | (record[6] << 8) | record[7];
}

// Writes n bytes of A5 as data lines of 64 bytes: 65 gives a full line and a second with one byte,
// and 0 gives no line.
std::string hex_lines(size_t n) {
  std::string text;
  for (size_t at = 0; at < n; at += 64) {
    text += "  hex_data  ";
    for (size_t i = at; i < n && i < at + 64; ++i) text += "A5";
    text += "\n";
  }
  return text;
}

TEST(PluginFilterScript, LinesCompileToRecordsThatPrintTheSameLines) {
  // No data, an odd count that needs a pad byte, exactly one full data line, and one byte spilling
  // into a second line.
  for (size_t n : {size_t{0}, size_t{1}, size_t{64}, size_t{65}}) {
    SCOPED_TRACE(n);
    const std::string line = "\"Dist\" \"Ripple\" size " + std::to_string(n) + "\n" + hex_lines(n);
    const std::vector<uint8_t> record = parse_script_line(record_plugin_filter, line);
    ASSERT_FALSE(record.empty());
    // Category "Dist" (4, even) takes 6 bytes, "Ripple" (6, even) 8.
    EXPECT_EQ(stored_length(record), static_cast<int32_t>(n + n % 2 + 6 + 8 + 10));
    // The length counts the whole record, header included: for n = 1 it is 1 + 1 + 6 + 8 + 10 =
    // 26.
    EXPECT_EQ(static_cast<int32_t>(record.size()), stored_length(record));
    // The text must come back exactly, so the indent and the break after 64 bytes in hex_lines
    // have to match the printer's.
    EXPECT_EQ(print_script_record(record_plugin_filter, record), "plugin_filter " + line);
  }
  // A name of odd length needs no pad byte.
  const std::vector<uint8_t> odd = parse_script_line(record_plugin_filter, "\"Blurs\" \"Soft\" size 0\n");
  // The length byte and "Blurs" fill 6 bytes; the length byte and "Soft" make 5 and are padded to
  // 6.
  EXPECT_EQ(stored_length(odd), 6 + 6 + 10);
}

TEST(PluginFilterScript, LargeBlocksTakeTheLongSize) {
  // 32767 is the largest size the two-byte field takes itself; one more switches to the long form.
  for (size_t n : {size_t{32767}, size_t{32768}}) {
    const std::vector<uint8_t> record =
        parse_script_line(record_plugin_filter, "\"A\" \"B\" size " + std::to_string(n) + "\n" + hex_lines(n));
    ASSERT_FALSE(record.empty());
    // 32767 gives 32768 + 14 = 32782 bytes; 32768 needs no pad but four more size bytes, giving
    // 32786.
    EXPECT_EQ(stored_length(record), static_cast<int32_t>(n + n % 2 + 2 + 2 + 10 + (n > 32767 ? 4 : 0)));
    // The two bytes after the header hold FFFF as the mark of the long form.
    EXPECT_EQ(record[8] == 0xFF && record[9] == 0xFF, n > 32767);
    const std::string head = "plugin_filter \"A\" \"B\" size " + std::to_string(n) + "\n";
    // Searching backwards from position 0 can match only there, which makes this a test of the
    // first line alone.
    EXPECT_EQ(print_script_record(record_plugin_filter, record).rfind(head, 0), 0u);
  }
}

TEST(PluginFilterScript, BadLinesAreRefused) {
  EXPECT_TRUE(parse_script_line(record_plugin_filter, "\"A\" \"B\" size 2\n  hex_data  0A0B0C\n").empty())
      << "one byte too many";
  EXPECT_TRUE(parse_script_line(record_plugin_filter, "\"A\" \"B\" size 2\n  hex_data  0AZZ\n").empty());
  EXPECT_TRUE(parse_script_line(record_plugin_filter, "\"A\" \"B\" size 16000001\n").empty());
  EXPECT_TRUE(parse_script_line(record_plugin_filter, "\"A\" size 0\n").empty());
  EXPECT_FALSE(parse_script_line(record_plugin_filter, "\"A\" \"B\" size 0x2\n  hex_data  0A 0B\n").empty())
      << "blanks may stand between the bytes";
}

TEST(PluginFilterScript, ARunIsAppendedToTheRecordingSessions) {
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  const uint8_t bytes[3] = {1, 2, 3};
  // The literal is split after the length because D is a hex digit and would otherwise be read as
  // part of the escape.
  append_plugin_filter_record(reinterpret_cast<const unsigned char*>("\x04" "Dist"),
                              reinterpret_cast<const unsigned char*>("\x06" "Ripple"), bytes, 3);
  // With null data the count of 99 is ignored and the record equals that of a size 0 line.
  append_plugin_filter_record(reinterpret_cast<const unsigned char*>("\x01" "A"),
                              reinterpret_cast<const unsigned char*>("\x01" "B"), nullptr, 99);
  // The session is a local variable, so it is detached before it goes out of scope.
  detach_recording_session(&recording);
  const std::vector<uint8_t> expected =
      parse_script_line(record_plugin_filter, "\"Dist\" \"Ripple\" size 3\n  hex_data  010203\n");
  const std::vector<uint8_t> empty = parse_script_line(record_plugin_filter, "\"A\" \"B\" size 0\n");
  std::vector<uint8_t> both = expected;
  both.insert(both.end(), empty.begin(), empty.end());
  // The records stand back to back in the session, in the order of the calls.
  EXPECT_EQ(recording.bytes, both);
}

TEST(PluginFilterScript, AFilterTheProgramLacksIsNamedInAnAlert) {
  testkit::ProgramAlerts alerts({1});
  const std::vector<uint8_t> record = parse_script_line(record_plugin_filter, "\"Dist\" \"Nowhere\" size 0\n");
  EXPECT_FALSE(testkit::play_script_record(record_plugin_filter, record));
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kPluginFilterMissingAlert});
}

}  // namespace
