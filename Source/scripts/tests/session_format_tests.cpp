// The record stream: values big-endian by conversion type, byte for byte, in memory and in
// 64 KB resource chunks of a library file, and a reader that refuses bad headers.
#include <gtest/gtest.h>

#include "color/current_colours.h"
#include "content/current_nozzle.h"
#include "content/library_commands.h"
#include "content/papers/paper_commands.h"
#include "content/papers/paper_grain.h"
#include "effects/current_gradient.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <vector>

#include "paint/paint_target.h"
#include "scripts/header_commands.h"
#include "scripts/recording.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_library.h"
#include "scripts/script_naming.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "content/contents_manager.h"
#include "files/file_paths.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_internal.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes stored(const ScriptSession& s) { return s.bytes; }

TEST(SessionFormat, ValuesAreStoredBigEndianByTypeAndTheCallersDataIsLeftAsItWas) {
  ScriptSession s;
  const ScriptRecordHeader h{335, 0x13, 0x01020304};
  const int16_t words[2] = {-2, 0x1234};
  const int32_t longs[1] = {0x7FFFFFFE};
  ASSERT_TRUE(session_put_bytes(&s, &h, sizeof h, kScriptHeader));
  ASSERT_TRUE(session_put_bytes(&s, words, sizeof words, kScriptWords));
  // Colours are written as 32-bit values with the high byte first, just as kScriptLongs writes
  // them.
  ASSERT_TRUE(session_put_bytes(&s, longs, sizeof longs, kScriptColours));
  EXPECT_EQ(stored(s), (Bytes{0x01, 0x4F, 0x00, 0x13, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x12, 0x34, 0x7F, 0xFF,
                              0xFF, 0xFE}));
  // The buffers belong to the caller, so any reordering of bytes for the stream has to be done on
  // a copy.
  EXPECT_EQ(words[0], -2);
  EXPECT_EQ(h.opcode, 335);
  // Pieces a conversion cannot split are refused whole.
  EXPECT_FALSE(session_put_bytes(&s, words, 3, kScriptWords));
  // Two bytes are half a long, as the four below are half a header.
  EXPECT_FALSE(session_put_bytes(&s, longs, 2, kScriptLongs));
  EXPECT_FALSE(session_put_bytes(&s, &h, 4, kScriptHeader));
  // Still 16 bytes: the three refused calls added nothing, not even the part that would have
  // fitted.
  EXPECT_EQ(s.bytes.size(), 16u);
}

TEST(SessionFormat, DoublesAreTwelveByteExtendedRealsAndReadBackExactly) {
  // The form is a sign-and-exponent word, the same word again, then eight bytes of mantissa with
  // its leading 1 written out. For -2.5, which is -1.25 * 2, the exponent 0x3FFF + 1 with the sign
  // bit is C0 00 and the mantissa starts with A0. Negative zero loses its sign and is stored as
  // twelve zero bytes.
  const struct {
    double value;
    Bytes bytes;
  } cases[] = {
      {1.0, {0x3F, 0xFF, 0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {0.0, Bytes(12, 0)},
      {-0.0, Bytes(12, 0)},
      {-2.5, {0xC0, 0x00, 0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ScriptSession s;
    ASSERT_TRUE(session_put_bytes(&s, &c.value, sizeof c.value, kScriptExtended));
    EXPECT_EQ(stored(s), c.bytes) << c.value;
  }
  // The 64-bit mantissa and 15-bit exponent are wider than those of a double, so very large, very
  // small and inexact decimal values can all be compared for equality.
  for (double d : {0.1, -1234.5, 1e300, 6.02e23, -1e-300}) {
    ScriptSession s;
    ASSERT_TRUE(session_put_bytes(&s, &d, sizeof d, kScriptExtended));
    double back = 0;
    ASSERT_EQ(session_get_bytes(&s, &back, sizeof back, kScriptExtended), kSessionDelivered);
    EXPECT_EQ(back, d);
  }
  // Only an all-zero sign-and-exponent word reads as zero.
  const uint8_t negative_tiny[12] = {0x80, 0x00, 0x80, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0};
  // The word is 0x8000, with zero exponent bits but the sign set, so a test that ignored the sign
  // would wrongly take this for zero.
  EXPECT_NE(extended_to_double(negative_tiny), 0.0);
}

TEST(SessionFormat, TheQuadBlockStoresFourHundredBytesAndReadsItsFieldAsZero) {
  ScriptQuadBlock block;
  block.field = 77;
  // Halves are exact in binary, so the values can be compared with == after the round trip.
  for (int i = 0; i < kQuadBlockDoubles; ++i) block.values[i] = i * 0.5;
  ScriptSession s;
  // The size passed is that of the struct in memory; the stream grows by kQuadBlockStoredBytes
  // instead. The 77 in the field is not kept: four zero bytes stand in its place.
  ASSERT_TRUE(session_put_bytes(&s, &block, sizeof block, kScriptQuadBlock));
  ASSERT_EQ(s.bytes.size(), static_cast<size_t>(kQuadBlockStoredBytes));
  EXPECT_EQ(Bytes(s.bytes.begin(), s.bytes.begin() + 4), Bytes(4, 0));
  ScriptQuadBlock back;
  // Set to -1 first, so that the 0 found later must have been written by the reader.
  back.field = -1;
  ASSERT_EQ(session_get_bytes(&s, &back, sizeof back, kScriptQuadBlock), kSessionDelivered);
  EXPECT_EQ(back.field, 0);
  for (int i = 0; i < kQuadBlockDoubles; ++i) EXPECT_EQ(back.values[i], i * 0.5);
}

TEST(SessionFormat, StringRecordsArePaddedToAnEvenLength) {
  // The Pascal form stores a length byte and the text form a closing zero, and either gets one
  // more zero if its size is odd. For "ab" that is 3 + 1 bytes, which with the header gives length
  // 12; the pad is counted in the length.
  const struct {
    const char* text;
    Bytes pstring_record;
    Bytes text_record;
  } cases[] = {
      {"ab", {0, 81, 0, 0, 0, 0, 0, 12, 2, 'a', 'b', 0}, {0, 81, 0, 0, 0, 0, 0, 12, 'a', 'b', 0, 0}},
      {"abc", {0, 81, 0, 0, 0, 0, 0, 12, 3, 'a', 'b', 'c'}, {0, 81, 0, 0, 0, 0, 0, 12, 'a', 'b', 'c', 0}},
      {"", {0, 81, 0, 0, 0, 0, 0, 10, 0, 0}, {0, 81, 0, 0, 0, 0, 0, 10, 0, 0}},
  };
  for (const auto& c : cases) {
    ScriptSession p, t;
    session_put_pstring_record(&p, 81, c.text);
    session_put_text_record(&t, 81, c.text);
    EXPECT_EQ(stored(p), c.pstring_record) << c.text;
    EXPECT_EQ(stored(t), c.text_record) << c.text;
    ScriptRecordHeader h;
    ASSERT_EQ(session_get_bytes(&p, &h, sizeof h, kScriptHeader), kSessionDelivered);
    std::string back;
    ASSERT_EQ(session_get_pstring(&p, &back), kSessionDelivered);
    EXPECT_EQ(back, c.text);
    // Reading the string must also consume its pad byte, or the next header would be read one byte
    // too early.
    EXPECT_EQ(p.read_position, p.bytes.size());
  }
  // A header-only record is its eight bytes.
  ScriptSession bare;
  session_put_opcode_sub(&bare, 29, 1);
  EXPECT_EQ(stored(bare), (Bytes{0, 29, 0, 1, 0, 0, 0, 8}));
}

// Builds a header with sub-code 0 by hand. The unsigned parameters let a case hold patterns such
// as 0xFFFF and 0xFFFFFFFE, which are negative when read as signed fields.
Bytes header_bytes(uint16_t opcode, uint32_t length) {
  return {static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(opcode), 0, 0,
          static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length)};
}

TEST(SessionReader, BadHeadersAreRefusedAndTheEndIsReported) {
  // A header is accepted with an opcode up to 347 and an even length from 8 to 16777214. The
  // length is not compared with the data at hand: the last case is delivered although the stream
  // is only eight bytes long.
  const struct {
    uint16_t opcode;
    uint32_t length;
    int16_t result;
  } cases[] = {
      {347, 8, kSessionDelivered}, {348, 8, kSessionBadHeader},       {0xFFFF, 8, kSessionBadHeader},
      {1, 9, kSessionBadHeader},   {1, 16777216, kSessionBadHeader}, {1, 0xFFFFFFFE, kSessionBadHeader},
      {1, 6, kSessionBadHeader},   {1, 16777214, kSessionDelivered},
  };
  for (const auto& c : cases) {
    ScriptSession s;
    s.bytes = header_bytes(c.opcode, c.length);
    ScriptRecordHeader h;
    EXPECT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), c.result) << c.opcode << " " << c.length;
    // Skipping a header checks nothing.
    s.read_position = 0;
    // A null destination means skip: the bytes are passed over without being judged, so even the
    // headers refused above count as delivered.
    EXPECT_EQ(session_get_bytes(&s, nullptr, sizeof h, kScriptHeader), kSessionDelivered);
  }
  ScriptSession empty;
  ScriptRecordHeader h;
  EXPECT_EQ(session_get_bytes(&empty, &h, sizeof h, kScriptHeader), kSessionEnded);
  ScriptSession short_one;
  short_one.bytes = {1, 2, 3};
  uint8_t four[4] = {};
  // A raw read that runs short reports the end but still hands over the bytes there were, so the
  // caller cannot take this result to mean that its buffer is untouched.
  EXPECT_EQ(session_get_bytes(&short_one, four, 4, kScriptRaw), kSessionEnded);
  EXPECT_EQ(Bytes(four, four + 3), (Bytes{1, 2, 3}));
}

// A library file in the sandbox, opened as the script library for the test.
class ChunkedSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is kept in the fixture because some tests load another library and later come back
    // to this one.
    path_ = tbxtest::test_folder("library-") + "/Scripts";
    ASSERT_TRUE(load_script_library(path_));
  }
  void TearDown() override { close_script_library(); }

  // Size of one resource in the library's own file, or -1 if it is absent, which keeps a missing
  // chunk apart from an empty one. The selected file is shared state, so it is put back before
  // returning.
  static int32_t resource_size(uint32_t type, int16_t id) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(script_library_res_file());
    TbxHandle h = tbx_find_resource_in_current_file(type, id);
    const int32_t size = h ? tbx_resource_data_size(h) : -1;
    if (h) tbx_release_resource_memory(h);
    tbx_select_resource_file(saved);
    return size;
  }

  // How many script chunks the library's file holds.
  static int chunks_in_library() {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(script_library_res_file());
    // A script's first chunk has a type of its own, so both types have to be counted.
    const int count = tbx_count_current_file_resources(kScriptFirstChunkType) + tbx_count_current_file_resources(kScriptChunkType);
    tbx_select_resource_file(saved);
    return count;
  }

  std::string path_;
};

TEST_F(ChunkedSessions, AStreamIsCutIntoChunksAndReadBackAcrossTheirBorders) {
  ScriptSession* s = create_session(kSessionInChunks, kScriptStream);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->chunk_number, 0);  // no scripts yet: the first chunk gets id 0
  // One record: its header, 65526 bytes, then a 4-byte value that straddles the first chunk's end.
  const ScriptRecordHeader record{1, 0, 65538};
  ASSERT_TRUE(session_put_bytes(s, &record, sizeof record, kScriptHeader));
  const Bytes filler(65526, 0x5A);
  ASSERT_TRUE(session_put_bytes(s, filler.data(), static_cast<int32_t>(filler.size()), kScriptRaw));
  const int32_t value = 0x11223344;
  ASSERT_TRUE(session_put_bytes(s, &value, 4, kScriptLongs));
  close_session(s);
  // The full chunk holds 65536 bytes. The other two go under the continuation type with the next
  // id, and nothing is stored under id 2.
  EXPECT_EQ(resource_size(kScriptFirstChunkType, 0), 65536);
  EXPECT_EQ(resource_size(kScriptChunkType, 1), 2);
  EXPECT_EQ(resource_size(kScriptChunkType, 2), -1);
  free_session(s);

  std::string name;
  ScriptSession* r = open_session(kSessionInChunks, 0, kScriptStream, &name);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->flags & kSessionCompact);
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(r, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.length, 65538);
  Bytes head(65526);
  ASSERT_EQ(session_get_bytes(r, head.data(), 65526, kScriptRaw), kSessionDelivered);
  EXPECT_EQ(head, filler);
  // 8 + 65526 bytes have been read, which leaves two bytes in the first chunk for the start of the
  // value.
  EXPECT_EQ(session_tell(r), 65534);
  int32_t back = 0;
  ASSERT_EQ(session_get_bytes(r, &back, 4, kScriptLongs), kSessionDelivered);
  EXPECT_EQ(back, value);
  // A position keeps the chunk index in its high 16 bits and the offset within the chunk in its
  // low ones: here chunk 1, offset 2.
  EXPECT_EQ(session_tell(r), (1 << 16) | 2);
  EXPECT_EQ(session_get_bytes(r, &back, 1, kScriptRaw), kSessionEnded);
  // Back into the first chunk, and on into the second again.
  ASSERT_TRUE(session_seek(r, 65530));
  Bytes tail(6);
  ASSERT_EQ(session_get_bytes(r, tail.data(), 6, kScriptRaw), kSessionDelivered);
  // Offsets 65530 to 65533 are the end of the filler; the last two bytes of the chunk are the
  // first half of 0x11223344.
  EXPECT_EQ(tail, (Bytes{0x5A, 0x5A, 0x5A, 0x5A, 0x11, 0x22}));
  EXPECT_FALSE(session_seek(r, 7 << 16));  // no such chunk: a beep and false
  release_session_storage(r);
  free_session(r);

  // A second stream starts after the first one's chunks.
  ScriptSession* next = create_session(kSessionInChunks, kScriptStream);
  ASSERT_NE(next, nullptr);
  // Both chunk types share one run of ids: 0 and 1 are used by the first stream, so the next one
  // free is 2.
  EXPECT_EQ(next->chunk_number, 2);
  session_put_opcode(next, 3);
  close_session(next);
  EXPECT_EQ(resource_size(kScriptFirstChunkType, 2), 8);
  // Unlike closing, discarding also removes what was already stored, as the -1 below shows.
  discard_session_storage(next);
  EXPECT_EQ(resource_size(kScriptFirstChunkType, 2), -1);
  free_session(next);
  // The size is the sum over the script's chunks, 65536 + 2. Deleting by the first id must remove
  // the continuation chunk too, and a script that does not exist has size 0.
  EXPECT_EQ(stored_script_size(0), 65538);
  delete_stored_script(0);
  EXPECT_EQ(stored_script_size(0), 0);
  EXPECT_EQ(resource_size(kScriptChunkType, 1), -1);
}

// Two scripts written at once, each growing past several chunks in turns: neither grows into the
// other's ids, and each reads back as written.
TEST_F(ChunkedSessions, TwoScriptsGrowingAtOnceKeepTheirChunksApart) {
  // As recordings are: open while they are written.
  ScriptSession* a = create_session(kSessionInChunks, kScriptStream);
  ASSERT_NE(a, nullptr);
  a->flags |= kSessionOpen;
  ScriptSession* b = create_session(kSessionInChunks, kScriptStream);
  ASSERT_NE(b, nullptr);
  b->flags |= kSessionOpen;
  // Neither session has written a byte yet, and still their ids must differ: the second one cannot
  // rely on finding the first one's chunks in the file.
  EXPECT_NE(a->chunk_number, b->chunk_number);
  const Bytes bytes_a(40000, 0xA1), bytes_b(40000, 0xB2);
  // Four turns of 40000 bytes make 160000 for each script, which is two full chunks and 28928
  // bytes. Because the writes alternate, both sessions need new ids while the other is still
  // growing.
  for (int turn = 0; turn < 4; ++turn) {
    ASSERT_TRUE(session_put_bytes(a, bytes_a.data(), static_cast<int32_t>(bytes_a.size()), kScriptRaw));
    ASSERT_TRUE(session_put_bytes(b, bytes_b.data(), static_cast<int32_t>(bytes_b.size()), kScriptRaw));
  }
  close_session(a);
  close_session(b);
  const int16_t id_a = stored_script_id(a), id_b = stored_script_id(b);
  EXPECT_NE(id_a, id_b);
  EXPECT_EQ(stored_script_size(id_a), 160000);
  EXPECT_EQ(stored_script_size(id_b), 160000);
  for (auto [id, fill] : {std::pair{id_a, uint8_t{0xA1}}, std::pair{id_b, uint8_t{0xB2}}}) {
    ScriptSession* r = open_session(kSessionInChunks, id, kScriptStream, nullptr);
    ASSERT_NE(r, nullptr);
    Bytes back(160000);
    // One read crosses both chunk borders. The two fills differ, so a chunk taken from the other
    // script would show up in the comparison.
    ASSERT_EQ(session_get_bytes(r, back.data(), 160000, kScriptRaw), kSessionDelivered);
    EXPECT_EQ(back, Bytes(160000, fill)) << id;
    release_session_storage(r);
    free_session(r);
  }
  free_session(a);
  free_session(b);
}

TEST_F(ChunkedSessions, AStreamThatWroteNothingStoresNoChunkAndLooksStartAtOne) {
  ScriptSession* s = create_session(kSessionInChunks, kScriptStream);
  ASSERT_NE(s, nullptr);
  close_session(s);
  // The id was handed out at creation, but closing without any bytes leaves no empty resource
  // behind.
  EXPECT_EQ(resource_size(kScriptFirstChunkType, 0), -1);
  free_session(s);
  // Looks are stored in the file standing in as the script library, their ids from 1.
  ScriptSession* look = create_session(kSessionInChunks, kLookStream);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->chunk_number, 1);
  // Looks have a first-chunk type of their own, so they are told from scripts by type and not by
  // id alone.
  EXPECT_EQ(look->first_chunk_type, kLookFirstChunkType);
  free_session(look);
}

// The recording made since start-up stays in the library it began in: another library opened
// while it records (which closes the first one as the library) gets none of its chunks, and the
// first one holds the whole recording, past its first chunk, when it is opened again.
TEST_F(ChunkedSessions, TheRecordingSinceStartUpGoesOnIntoItsOwnLibraryWhenAnotherIsOpened) {
  // The other library as a resource file, then as a library data file.
  for (const std::string form : {"", ".ssd"}) {
    SCOPED_TRACE(form);
    begin_background_recording();
    ScriptSession* recording = startup_recording_session();
    ASSERT_NE(recording, nullptr);
    ASSERT_EQ(recording->storage_kind, kSessionInChunks);
    // Starting the recording may already have written records, so the offsets used below are
    // counted from this size.
    const size_t header = recording->bytes.size();
    // The 70000 bytes written after the switch are more than one chunk of 65536, so a chunk border
    // is sure to fall while the other library is the current one.
    const Bytes before(1000, 0x5A), after(70000, 0xA5);
    ASSERT_TRUE(session_put_bytes(recording, before.data(), static_cast<int32_t>(before.size()), kScriptRaw));
    const std::string other = tbxtest::test_folder("library-other-") + "/Others" + form;
    ASSERT_TRUE(load_script_library(other));
    ASSERT_TRUE(session_put_bytes(recording, after.data(), static_cast<int32_t>(after.size()), kScriptRaw));
    // The name is fetched while the recording still runs; it is the key by which the stored script
    // is found after the first library is loaded again.
    const std::string name = background_session_name();
    end_background_recording();
    EXPECT_TRUE(stored_scripts().empty());
    // The count looks for resources, so it is made only when the other library is a resource file;
    // the list of stored scripts above covers both forms.
    if (form.empty()) { EXPECT_EQ(chunks_in_library(), 0); }
    // The first library's file is let go of once the recording is stored.
    EXPECT_FALSE(plat::tbx_resource_file_is_open(path_));

    ASSERT_TRUE(load_script_library(path_));
    const int16_t id = find_script_resource_by_name(name);
    // A negative id means that no script has that name.
    ASSERT_GE(id, 0);
    const size_t recorded = header + before.size() + after.size() + 22;  // and the end-time record
    EXPECT_EQ(stored_script_size(id), static_cast<int32_t>(recorded));
    ScriptSession* r = open_session(kSessionInChunks, id, kScriptStream, nullptr);
    ASSERT_NE(r, nullptr);
    Bytes back(recorded);
    ASSERT_EQ(session_get_bytes(r, back.data(), static_cast<int32_t>(recorded), kScriptRaw), kSessionDelivered);
    EXPECT_EQ(Bytes(back.begin() + header, back.begin() + header + 1000), before);
    // The last 22 bytes are the end-time record, which is left out of the comparison.
    EXPECT_EQ(Bytes(back.begin() + header + 1000, back.end() - 22), after);
    release_session_storage(r);
    free_session(r);
    // Removes the recording so that the second round starts from a library without it.
    delete_stored_script(id);
  }
}

// A script read in chunks goes on in the library it was opened in: another library opened midway
// (which numbers its own scripts from 0 and may be given the first file's number) is never read
// in its place, and the first file is let go of once the reading ends.
TEST_F(ChunkedSessions, AScriptReadWhileAnotherLibraryIsOpenedReadsOnInItsOwnLibrary) {
  // Writes 100000 bytes, which is one full chunk and 34464 more, as script 0 of whichever library
  // is loaded. An ASSERT in here leaves only the lambda, not the test.
  const auto store = [](uint8_t fill) {
    ScriptSession* s = create_session(kSessionInChunks, kScriptStream);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->chunk_number, 0);
    const Bytes bytes(100000, fill);
    ASSERT_TRUE(session_put_bytes(s, bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw));
    close_session(s);
    free_session(s);
  };
  store(0xA1);
  ScriptSession* r = open_session(kSessionInChunks, 0, kScriptStream, nullptr);
  ASSERT_NE(r, nullptr);
  Bytes start(1000);
  // This stops well inside the first chunk, so the second one is still to be fetched when the
  // library changes.
  ASSERT_EQ(session_get_bytes(r, start.data(), 1000, kScriptRaw), kSessionDelivered);
  const std::string other = tbxtest::test_folder("library-other-") + "/Others";
  ASSERT_TRUE(load_script_library(other));
  // The other library now holds a script with the same id and size but another fill, so a read
  // from the wrong file would bring back 0xB2.
  store(0xB2);
  // The session being read keeps the first file open, although it is no longer the library.
  EXPECT_TRUE(plat::tbx_resource_file_is_open(path_));
  Bytes rest(99000);
  // Takes the 64536 bytes left in the first chunk and then all 34464 of the second.
  ASSERT_EQ(session_get_bytes(r, rest.data(), 99000, kScriptRaw), kSessionDelivered);
  EXPECT_EQ(rest, Bytes(99000, 0xA1));
  release_session_storage(r);
  free_session(r);
  EXPECT_FALSE(plat::tbx_resource_file_is_open(path_));
  EXPECT_TRUE(plat::tbx_resource_file_is_open(other));
}

// Stores raw bytes as the first chunk of a script, as an older program wrote them.
void store_first_chunk(int16_t id, const Bytes& bytes) {
  const int16_t saved = tbx_selected_resource_file();
  // The resource is added to the file that is selected, so the library has to be selected first
  // and the earlier choice restored at the end.
  tbx_select_resource_file(script_library_res_file());
  TbxHandle h = nullptr;
  ASSERT_EQ(tbx_ptr_to_handle(bytes.data(), &h, static_cast<int32_t>(bytes.size())), 0);
  const unsigned char name[] = "\x03old";
  tbx_add_resource_to_file(h, kScriptFirstChunkType, id, name);
  tbx_release_resource_memory(h);
  tbx_select_resource_file(saved);
}

TEST_F(ChunkedSessions, CompactStreamsAreToldFromFullOnesByHowTheirRecordsChain) {
  // Compact: opcode 5, sub-code 3, length 16 (+4), then a 12-byte payload; then the escape form.
  Bytes compact = {5, 3, 0x00, 0x10};
  // Four header bytes and twelve of payload make the 16 that the record stores as its length.
  compact.resize(16, 0xAB);
  // A 16-bit length of FF FF means that the real length follows in 32 bits. Here it is 8, which
  // with the same 4 added gives the 12 expected below: a full header and four bytes of payload.
  const Bytes escaped = {9, 0, 0xFF, 0xFF, 0, 0, 0, 8, 0xCD, 0xCD, 0xCD, 0xCD};
  compact.insert(compact.end(), escaped.begin(), escaped.end());
  store_first_chunk(10, compact);
  std::string name;
  ScriptSession* r = open_session(kSessionInChunks, 10, kScriptStream, &name);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(name, "old");
  EXPECT_TRUE(r->flags & kSessionCompact);
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(r, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, 5);
  EXPECT_EQ(h.sub_code, 3);
  // The length is reported as for a full record, 8 + 12, although the compact header took only
  // four bytes from the stream.
  EXPECT_EQ(h.length, 20);
  // Skipping must move on by the 12 payload bytes, the reported length less a full header, to land
  // on the escaped record at offset 16.
  session_skip_record(r, h);
  ASSERT_EQ(session_get_bytes(r, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, 9);
  EXPECT_EQ(h.length, 12);
  free_session(r);

  // A recording begins with the version record, whose first byte is 1: it stays full.
  ScriptSession recorded;
  // Opcode 263 is 0x0107. Taken as a compact header, the first four bytes would be opcode 1,
  // sub-code 7 and length 0, which leads to no next record.
  const ScriptRecordHeader version{263, 0, 10};
  const int16_t major = 11;
  session_put_bytes(&recorded, &version, sizeof version, kScriptHeader);
  session_put_bytes(&recorded, &major, 2, kScriptWords);
  session_put_opcode(&recorded, 3);
  store_first_chunk(11, recorded.bytes);
  r = open_session(kSessionInChunks, 11, kScriptStream, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->flags & kSessionCompact);
  ASSERT_EQ(session_get_bytes(r, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, 263);
  free_session(r);
  // An id with no first chunk gives null, not an empty session.
  EXPECT_EQ(open_session(kSessionInChunks, 99, kScriptStream, nullptr), nullptr);
}

TEST(Recording, EveryOpenRecordingSessionReceivesTheSameRecords) {
  ScriptSession a, b, closed;
  a.flags = b.flags = kSessionOpen | kSessionRecording;
  closed.flags = kSessionRecording;
  // The session that is not open is attached between the other two, so passing it over must not
  // end the delivery before b.
  for (ScriptSession* s : {&a, &closed, &b}) attach_recording_session(s);
  EXPECT_TRUE(any_session_recording());
  EXPECT_EQ(current_recording_session(), &a);
  record_opcode(3);
  // Suspending returns the earlier state and the caller puts that back, so a suspension inside
  // another one does not end the outer one too soon.
  const uint8_t previous = suspend_recording();
  record_opcode(1);
  record_text(81, "lost");
  set_recording_suspended(previous);
  record_short_setting(12, -1);
  record_long_setting(7, 0x10000);
  record_pstring(13, "ab");
  record_reference_rectangle(nullptr, ShortRect{1, 2, 3, 4});
  for (ScriptSession* s : {&a, &closed, &b}) detach_recording_session(s);
  record_opcode(3);
  // Neither opcode 1 nor the text record with opcode 81 appears, since both were recorded while
  // suspended. The string record shows the padding: 8 + 1 + 2 bytes become 12.
  const Bytes expected = {0, 3, 0, 0, 0, 0, 0, 8,                                    // bare command
                          0, 6, 0, 12, 0, 0, 0, 10, 0xFF, 0xFF,                      // 16-bit setting
                          0, 5, 0, 7, 0, 0, 0, 12, 0, 1, 0, 0,                       // 32-bit setting
                          0, 13, 0, 0, 0, 0, 0, 12, 2, 'a', 'b', 0,                  // padded string
                          0, 54, 0, 0, 0, 0, 0, 16, 0, 1, 0, 2, 0, 3, 0, 4};         // rectangle
  EXPECT_EQ(a.bytes, expected);
  EXPECT_EQ(b.bytes, expected);
  EXPECT_TRUE(closed.bytes.empty());
  EXPECT_FALSE(any_session_recording());
}

// The records of a stream as (opcode, sub-code) pairs with their payloads.
std::vector<std::pair<std::pair<int, int>, Bytes>> records_of(const Bytes& stream) {
  std::vector<std::pair<std::pair<int, int>, Bytes>> out;
  for (size_t at = 0; at + 8 <= stream.size();) {
    const int opcode = stream[at] << 8 | stream[at + 1], sub = stream[at + 2] << 8 | stream[at + 3];
    // Only the low half of the 32-bit length is read, which limits this helper to records shorter
    // than 65536 bytes.
    const size_t length = static_cast<size_t>(stream[at + 6] << 8 | stream[at + 7]);
    // A length below 8 could keep the loop from moving on, and one past the end would read outside
    // the stream. In either case the records found so far are returned.
    if (length < 8 || at + length > stream.size()) break;
    out.push_back({{opcode, sub}, Bytes(stream.begin() + at + 8, stream.begin() + at + length)});
    at += length;
  }
  return out;
}

// The paper's settings and the brush-grid switch go into the tool state in their order, and a
// playback of those records puts the state back.
TEST(Recording, TheToolStateCarriesThePapersSettingsAndPlayingThemPutsThemBack) {
  // Printing, compiling and playing look their commands up in these tables. A taken opcode is
  // refused, so the tables are cleared at the end for the next test that registers them.
  ASSERT_TRUE(register_builtin_script_commands());
  CurrentNozzleState& nozzle = current_nozzle_state();
  PaperGrainSettings& grain = current_grain_settings();
  // The nozzle and grain settings are shared by the whole program; they are copied here and put
  // back at the end.
  const uint8_t kept_grid = nozzle.use_brush_grid;
  const PaperGrainSettings kept_grain = grain;
  grain.inverted = 1;
  paper_controls_state().directional_grain = 0;
  // Scale, brightness and contrast are 16.16 fixed point, so these three are 1.5, 0.5 and 2.0, the
  // numbers in the printed text below.
  grain.scale = 0x18000;
  grain.brightness = 0x8000;
  grain.contrast = 0x20000;
  nozzle.use_brush_grid = 1;
  ScriptSession s;
  session_put_tool_state(&s);
  // Opcode 5 carries 32-bit settings and opcode 6 16-bit ones. Controls 127 and 129 are left out
  // because they are the layer painting switches, which have a test of their own.
  std::vector<std::pair<int, Bytes>> settings;
  for (const auto& [head, body] : records_of(s.bytes))
    if ((head.first == 5 || head.first == 6) && head.second != 127 && head.second != 129) settings.push_back({head.second, body});
  // Each entry is a control number with its payload, high byte first: control 7 holds 00 01 80 00,
  // the scale of 0x18000.
  const std::vector<std::pair<int, Bytes>> expected{
      {4, {0, 1}}, {151, {0, 0}}, {7, {0, 1, 0x80, 0}}, {125, {0, 0, 0x80, 0}}, {124, {0, 2, 0, 0}}, {55, {0, 1}}};
  EXPECT_EQ(settings, expected);

  // Printed and compiled back to the same bytes; played into a changed state, each setting takes
  // its recorded value again.
  ScriptSession settings_only;
  for (const auto& [control, body] : settings)
    if (body.size() == 4) {
      int32_t v = body[0] << 24 | body[1] << 16 | body[2] << 8 | body[3];
      session_put_long_setting(&settings_only, static_cast<int16_t>(control), v);
    } else {
      // The 16-bit settings here are switches holding 0 or 1, so the low byte is the whole value.
      session_put_short_setting(&settings_only, static_cast<int16_t>(control), static_cast<int16_t>(body[1]));
    }
  std::string text;
  ASSERT_TRUE(print_session(&settings_only, &text));
  EXPECT_EQ(text,
            "grain_inverted checked\ndirectional_grain unchecked\nscale_slider    1.50000\n"
            "paper_brightness_slider    0.50000\npaper_contrast_slider    2.00000\nuse_brush_grid checked\n");
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(text, &compiled));
  EXPECT_EQ(compiled.bytes, settings_only.bytes);
  // Every setting is moved away from its recorded value first, so the values checked below can
  // only come from the playback.
  nozzle.use_brush_grid = 0;
  paper_controls_state().directional_grain = 1;
  grain = PaperGrainSettings{};
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(grain.inverted, 1);
  EXPECT_EQ(paper_controls_state().directional_grain, 0);
  EXPECT_EQ(grain.scale, 0x18000);
  EXPECT_EQ(grain.brightness, 0x8000);
  EXPECT_EQ(grain.contrast, 0x20000);
  EXPECT_EQ(nozzle.use_brush_grid, 1);
  nozzle.use_brush_grid = kept_grid;
  grain = kept_grain;
  clear_script_tables();
}

// The working colours: printed and compiled back unchanged; a run of one colour's records plays as
// its last one, and the record after the run still plays.
TEST(Recording, ColourRecordsRoundTripAndARunOfThemPlaysAsItsLast) {
  ASSERT_TRUE(register_builtin_script_commands());
  const CurrentColours kept = current_colours();
  const std::string text =
      "color red 10 green 20 blue 30\ncolor red 200 green 0 blue 7\nbackground_color red 1 green 2 blue 3\n"
      "is_brisal_3\n";
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(text, &compiled));
  // A colour record has opcode 7, the sub-code telling which colour it is, and four payload bytes:
  // a zero, then red, green and blue.
  EXPECT_EQ(Bytes(compiled.bytes.begin(), compiled.bytes.begin() + 12), (Bytes{0, 7, 0, 1, 0, 0, 0, 12, 0, 10, 20, 30}));
  std::string printed;
  ASSERT_TRUE(print_session(&compiled, &printed));
  EXPECT_EQ(printed, text);
  ScriptSession out_of_range;
  ASSERT_TRUE(compile_script_string("color red 300 green -4 blue 9\n", &out_of_range));
  // Compiling brings components into range, 300 to 255 and -4 to 0, whereas the colour dialog
  // refuses an entry of 300.
  EXPECT_EQ(Bytes(out_of_range.bytes.begin() + 8, out_of_range.bytes.end()), (Bytes{0, 255, 0, 9}));

  current_colours() = CurrentColours{};
  // Printing has read the session through, so it must be rewound or the playback would start at
  // its end.
  ASSERT_TRUE(session_seek(&compiled, 0));
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  // The second colour of the run, 200, 0, 7, is C8 00 07. The background comes from the record
  // right after the run, so it shows that looking ahead did not swallow that record.
  EXPECT_EQ(current_colours().current, 0xC80007u);
  EXPECT_EQ(current_colours().background, 0x010203u);
  current_colours() = kept;
  // The played colours made the working colours' gradient current; a later recording would name it.
  reset_gradient_state();
  clear_script_tables();
}

TEST(Recording, TheToolStateCarriesTheLayerPaintingSwitchesAndARecordingStartsWithTheSeeds) {
  const uint8_t preserve = layer_preserve_transparency, pick_up = layer_pick_up_underlying;
  // Preserving transparency is on in both rounds, and only the picking-up switch changes.
  for (const uint8_t picking : {uint8_t{0}, uint8_t{1}}) {
    layer_preserve_transparency = 1;
    layer_pick_up_underlying = picking;
    ScriptSession s;
    session_put_tool_state(&s);
    const auto records = records_of(s.bytes);
    // Index of the first record with that opcode and sub-code, or -1; an index rather than a flag,
    // because the order of two records is checked.
    const auto find = [&](int opcode, int sub) {
      for (size_t i = 0; i < records.size(); ++i)
        if (records[i].first == std::make_pair(opcode, sub)) return static_cast<int>(i);
      return -1;
    };
    const int preserving = find(6, 127), picked = find(6, 129);
    ASSERT_GE(preserving, 0);
    EXPECT_EQ(records[static_cast<size_t>(preserving)].second, (Bytes{0, 1}));
    if (picking) {
      // Preserving transparency turns picking up off when played: picking up comes after it.
      ASSERT_GT(picked, preserving);
      EXPECT_EQ(records[static_cast<size_t>(picked)].second, (Bytes{0, 1}));
    } else {
      // When picking up is off, no record is written for it at all, not even one with the value 0.
      EXPECT_EQ(picked, -1);
    }
  }
  layer_preserve_transparency = preserve;
  layer_pick_up_underlying = pick_up;

  set_script_program_random_seed(0x01020304);
  ScriptSession seeded;
  session_put_random_seeds(&seeded);
  // Opcode 105 with length 16: the header and two 32-bit seeds, first the one set above and then a
  // second that is zero here.
  EXPECT_EQ(seeded.bytes, (Bytes{0, 105, 0, 0, 0, 0, 0, 16, 1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST(RecordedPaths, ColonsBecomeSeparatorsUnlessAColonFollowsAndABareNameLiesInTheUserFolder) {
  const std::string user = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  ASSERT_FALSE(user.empty());
  // The expected paths below are made by adding the plain name straight to this folder, so it has
  // to end with the separator.
  ASSERT_EQ(user.back(), '/');
  struct Case {
    const char* recorded;
    std::string path;
  };
  // A leading colon marks a full path; without one the name is placed in the user folder, and an
  // empty name gives the folder itself. The colon at the end of ":tmp:scripts:" has no colon after
  // it, so it becomes a separator too.
  for (const Case& c : std::vector<Case>{
           {":tmp:scripts:a", "/tmp/scripts/a"},
           {":tmp:scripts:", "/tmp/scripts/"},
           {":tmp:a::b:c", "/tmp/a:/b/c"},  // the first of two colons was part of a name
           {"sketch", user + "sketch"},
           {"", user},
       }) {
    // The first byte receives the length and the other bytes are zeroed; the text is then copied
    // in behind it without its closing zero.
    unsigned char pstr[256] = {static_cast<unsigned char>(std::strlen(c.recorded))};
    std::memcpy(pstr + 1, c.recorded, pstr[0]);
    EXPECT_EQ(path_of_colon_path(pstr), c.path) << c.recorded;
  }
  // A path recorded from a full path comes back as it was.
  unsigned char recorded[256] = {};
  // The two conversions must undo each other, or a recorded script would look for its picture in
  // another place.
  colon_path_of("/tmp/x/picture.png", recorded);
  EXPECT_EQ(path_of_colon_path(recorded), "/tmp/x/picture.png");
}

TEST(RecordedPaths, AClonedSourceIsFoundByItsPlainNameInTheUserFolderAndNothingElse) {
  const std::string user = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  ASSERT_FALSE(user.empty());
  std::filesystem::create_directories(user);
  // The file has to exist, since the first case expects it to be found; its content does not
  // matter.
  std::ofstream(user + "Sea wall.rif") << "x";
  // Apart from the first, each entry is empty, names a folder or contains a separator. "../etc"
  // would lead out of the user folder, and the backslash is refused as well as the slash.
  const struct {
    const char* name;
    bool found;
  } cases[] = {{"Sea wall.rif", true}, {"", false}, {".", false}, {"..", false}, {"../etc", false},
               {"a/b", false}, {"a\\b", false}};
  for (const auto& c : cases) {
    unsigned char pstr[256] = {static_cast<unsigned char>(std::strlen(c.name))};
    std::memcpy(pstr + 1, c.name, pstr[0]);
    FileRef ref{};
    const TbxResult result = file_ref_in_user_folder(&ref, pstr);
    EXPECT_EQ(result == 0, c.found) << c.name;
    // A refused name leaves no reference worth turning into a path.
    if (!c.found) continue;
    TQZStringUTF8 path;
    ASSERT_TRUE(path_from_file_ref(path, ref)) << c.name;
    EXPECT_EQ(std::string(path.Bytes()), user + c.name);
  }
  std::filesystem::remove(user + "Sea wall.rif");
}

}  // namespace
