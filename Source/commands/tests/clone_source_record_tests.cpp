// The set_clone_source record: the clone-source choice names the document by its file name, as a
// padded string after the eight-byte header, and its line prints and compiles back to the same
// bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/clone_source_records.h"
#include "commands/document_menus.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One file name with the bytes its record must have and the script line for it, so recording,
// compiling and printing are held to the same data.
struct Case {
  const char* file_name;
  Bytes bytes;
  const char* line;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // An even length byte takes one zero byte of padding; an odd one none.
      {"ab.rif", {0, 76, 0, 0, 0, 0, 0, 16, 6, 'a', 'b', '.', 'r', 'i', 'f', 0}, "set_clone_source \"ab.rif\"\n"},
      {"abc", {0, 76, 0, 0, 0, 0, 0, 12, 3, 'a', 'b', 'c'}, "set_clone_source \"abc\"\n"},
  };
  return all;
}

class CloneSourceRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_builtin_script_commands());
    session_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session_);
    // The clone source is global, so it is saved here and put back in TearDown for the tests that
    // follow.
    previous_source_ = clone_source;
  }
  void TearDown() override {
    detach_recording_session(&session_);
    clone_source = previous_source_;
  }

  ScriptSession session_;
  picture* previous_source_ = nullptr;
};

TEST_F(CloneSourceRecords, TheRecordHoldsTheFileNameAsAPaddedString) {
  for (const Case& c : cases()) {
    session_.bytes.clear();
    canvas document;
    document.set_file_name(c.file_name);
    record_set_clone_source(&document);
    EXPECT_EQ(session_.bytes, c.bytes) << c.file_name;
  }
  session_.bytes.clear();
  canvas unnamed;
  unnamed.set_file_name("");
  record_set_clone_source(&unnamed);
  // An empty name still takes a length byte of 0 and one byte of padding: 8 + 1 + 1 = 10.
  EXPECT_EQ(session_.bytes, (Bytes{0, 76, 0, 0, 0, 0, 0, 10, 0, 0}));
  session_.bytes.clear();
  record_set_clone_source(nullptr);
  EXPECT_TRUE(session_.bytes.empty()) << "no document, no record";
}

TEST_F(CloneSourceRecords, ChoosingTheSourceRecordsItOnce) {
  canvas document;
  document.is_canvas = 1;
  document.set_file_name("ab.rif");
  set_clone_source_document(&document);
  EXPECT_EQ(clone_source, &document);
  EXPECT_EQ(session_.bytes, cases()[0].bytes);
  // Cleared so that the next check sees only what the null call records.
  session_.bytes.clear();
  set_clone_source_document(nullptr);
  EXPECT_TRUE(session_.bytes.empty());
  EXPECT_EQ(clone_source, &document) << "null leaves the source as it was";
  // Put back before document is destroyed at the end of this body; TearDown runs later and would
  // leave the global dangling until then.
  clone_source = previous_source_;
}

TEST_F(CloneSourceRecords, TheLinePrintsAndCompilesToTheSameBytes) {
  // The fixture's session stays detached while other sessions are compiled and printed, and is
  // attached again at the end for TearDown to detach.
  detach_recording_session(&session_);
  for (const Case& c : cases()) {
    ScriptSession compiled;
    ASSERT_TRUE(compile_script_string(c.line, &compiled)) << c.line;
    EXPECT_EQ(compiled.bytes, c.bytes) << c.line;
    std::string text;
    ASSERT_TRUE(print_session(&compiled, &text)) << c.line;
    EXPECT_EQ(text, c.line);
  }
  // No name, a name without quotes and a word too many: each must be refused without leaving bytes
  // behind.
  for (const char* bad : {"set_clone_source\n", "set_clone_source ab.rif\n", "set_clone_source \"ab.rif\" more\n"}) {
    ScriptSession refused;
    EXPECT_FALSE(compile_script_string(bad, &refused)) << bad;
    EXPECT_TRUE(refused.bytes.empty()) << bad;
  }
  attach_recording_session(&session_);
}

}  // namespace
