// Playback through the main dispatcher: one record per idle event, the abort keys, what a record
// needs before it plays, and nested sessions.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/frame/main_window_handlers.h"
#include "app/text/string_lists.h"
#include "clock.h"
#include "headless/headless_backend.h"
#include "user_session.h"
#include "commands/IdleState.h"
#include "commands/main_dispatcher.h"
#include "document/tree/document_globals.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "program_alerts.h"
#include "scripts/script_registry.h"
#include "desktop.h"
#include "tbx_event.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "tbx_file_sandbox.h"
#include "Tiles/tile.h"
#include "Tiles/tile_manager.h"
#include "tile_engine_run.h"
// Last: its X headers define names the others use.
#include "x11/x11_backend.h"

namespace {

constexpr int16_t kSpyOpcode = 300;
constexpr int16_t kNeedsDocumentOpcode = 301;
constexpr int16_t kNeedsLayerOpcode = 302;
constexpr int16_t kTileCountOpcode = 303;
constexpr int16_t kSwitchesDocumentOpcode = 304;

std::vector<int16_t>& played() {
  static std::vector<int16_t> values;
  return values;
}

// Plays a record {opcode, value, 10} with a 16-bit payload it reads only half of when asked to.
bool spy(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void*) {
  if (mode != kScriptPlay) return true;
  if (header->sub_code == 1) {  // reads nothing of its payload
    played().push_back(-1);
    return true;
  }
  int16_t v = 0;
  if (session_get_bytes(session, &v, 2, kScriptWords) != kSessionDelivered) return false;
  played().push_back(v);
  return true;
}

// Notes how many tiles the engine holds when the record is played.
bool note_tile_count(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void*) {
  if (mode != kScriptPlay) return true;
  int16_t v = 0;
  if (session_get_bytes(session, &v, 2, kScriptWords) != kSessionDelivered) return false;
  played().push_back(ITileManager::instance().get_n_tiles());
  return true;
}

int g_redraws = 0;
void count_redraw(WindowHandlerRecord*, const TbxEventRecord*) { ++g_redraws; }

void put(ScriptSession* s, int16_t opcode, int16_t value, int16_t sub_code = 0) {
  const ScriptRecordHeader h{opcode, sub_code, 10};
  session_put_bytes(s, &h, sizeof h, kScriptHeader);
  session_put_bytes(s, &value, 2, kScriptWords);
}

// A setting record of the long width.
void put_long_setting(ScriptSession* s, int16_t index, int32_t value) {
  const ScriptRecordHeader h{kOpcodeLongSetting, index, 12};
  session_put_bytes(s, &h, sizeof h, kScriptHeader);
  session_put_bytes(s, &value, 4, kScriptLongs);
}

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_script_tables();
    played().clear();
    ASSERT_EQ(register_script_opcode(kSpyOpcode, spy, 0), 0);
    ASSERT_EQ(register_script_opcode(kNeedsDocumentOpcode, spy, kOpcodeNeedsDocument), 0);
    ASSERT_EQ(register_script_opcode(kNeedsLayerOpcode, spy, kOpcodeNeedsLayer), 0);
    ASSERT_EQ(register_script_opcode(kTileCountOpcode, note_tile_count, 0), 0);
    ASSERT_EQ(register_script_opcode(kSwitchesDocumentOpcode, spy, 0), 0);
    ASSERT_EQ(set_script_opcode_flags(kSwitchesDocumentOpcode, kOpcodeSwitchesDocument), 0);
    current_canvas = nullptr;
  }
  void TearDown() override { stop_playback(true); }

  static void idle() {
    TbxEventRecord event{};
    event.what = kTbxNullEvent;
    IdleState state;
    MainDispatcher::Instance()->Dispatch(event, &state, false);
    EXPECT_EQ(state.sleepTicks, script_playing() ? 0 : state.sleepTicks);
  }
  static void key(char c, uint16_t modifiers = 0) {
    TbxEventRecord event{};
    event.what = kTbxKeyDown;
    event.message = static_cast<uint8_t>(c);
    event.modifiers = modifiers;
    IdleState state;
    MainDispatcher::Instance()->Dispatch(event, &state, false);
  }
};

TEST_F(Playback, EveryIdleEventPlaysOneRecordUntilTheSessionEnds) {
  ScriptSession s;
  put(&s, kSpyOpcode, 10);
  put(&s, kSpyOpcode, 20, 1);  // its handler leaves its payload unread: it is passed over
  put(&s, kSpyOpcode, 30);
  ASSERT_TRUE(start_session_playback(&s, kOrdinaryPlayback));
  EXPECT_EQ(script_playback_flag, 1);
  idle();
  EXPECT_EQ(played(), (std::vector<int16_t>{10}));
  idle();
  idle();
  EXPECT_EQ(played(), (std::vector<int16_t>{10, -1, 30}));
  EXPECT_TRUE(script_playing());
  idle();  // the end of the outermost session stops the playback
  EXPECT_FALSE(script_playing());
  EXPECT_EQ(script_playback_flag, 0);
}

TEST_F(Playback, EscapeAndControlPeriodAbortAndOtherKeysAreSwallowed) {
  for (const auto& [c, modifiers] : {std::pair<char, uint16_t>{0x1B, 0}, {'.', kTbxControlKey}}) {
    played().clear();
    ScriptSession s;
    for (int16_t v = 1; v <= 3; ++v) put(&s, kSpyOpcode, v);
    ASSERT_TRUE(start_session_playback(&s, kOrdinaryPlayback));
    idle();
    key('a');
    idle();
    EXPECT_EQ(played(), (std::vector<int16_t>{1, 2}));
    key(c, modifiers);
    idle();
    EXPECT_EQ(played(), (std::vector<int16_t>{1, 2}));
    EXPECT_FALSE(script_playing());
    EXPECT_EQ(stop_all_playback, 0);  // cleared with the stack
  }
}

TEST_F(Playback, ARecordThatNeedsADocumentStopsPlaybackWithoutOne) {
  ScriptSession s;
  put(&s, kSpyOpcode, 1);
  put(&s, kNeedsDocumentOpcode, 2);
  put(&s, kSpyOpcode, 3);
  ASSERT_TRUE(start_session_playback(&s, kOrdinaryPlayback));
  for (int i = 0; i < 4; ++i) idle();
  EXPECT_EQ(played(), (std::vector<int16_t>{1}));
  EXPECT_FALSE(script_playing());
}

TEST_F(Playback, APassOverAMovieFrameRefusesARecordThatSwitchesDocuments) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  alerts.answer({1});
  ScriptSession s;
  put(&s, kSpyOpcode, 1);
  put(&s, kSwitchesDocumentOpcode, 2);
  put(&s, kSpyOpcode, 3);
  ASSERT_TRUE(start_session_playback(&s, kPlaybackOverMovie));
  for (int i = 0; i < 4; ++i) idle();
  EXPECT_EQ(played(), (std::vector<int16_t>{1}));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kScriptErrorDocumentInMoviePass});
  EXPECT_FALSE(script_playing());
  // An ordinary playback that saves no frames plays the same record.
  played().clear();
  s.read_position = 0;
  ASSERT_TRUE(start_session_playback(&s, kOrdinaryPlayback));
  for (int i = 0; i < 4; ++i) idle();
  EXPECT_EQ(played(), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(alerts.unanswered(), 0u);
}

TEST_F(Playback, ANestedSessionReturnsToTheOuterOnesNextRecord) {
  ScriptSession outer, inner;
  put(&outer, kSpyOpcode, 1);
  put(&outer, kSpyOpcode, 2);
  put(&inner, kSpyOpcode, 100);
  ASSERT_TRUE(start_session_playback(&outer, kOrdinaryPlayback));
  idle();
  ASSERT_TRUE(start_session_playback(&inner, kOrdinaryPlayback));
  for (int i = 0; i < 3; ++i) idle();
  EXPECT_EQ(played(), (std::vector<int16_t>{1, 100, 2}));
  EXPECT_TRUE(script_playing());
  idle();
  EXPECT_FALSE(script_playing());
}

TEST_F(Playback, UnknownOpcodesAndSettingsOfTheWrongWidthStopPlayback) {
  ASSERT_EQ(register_script_setting_handler(20, spy, false), 0);
  ScriptSession wrong_width;
  put_long_setting(&wrong_width, 20, 4);
  put(&wrong_width, kSpyOpcode, 9);
  PlaybackState state;
  EXPECT_FALSE(play_session(&wrong_width, &state));
  ScriptSession unknown;
  put(&unknown, 310, 1);
  put(&unknown, kSpyOpcode, 9);
  EXPECT_FALSE(play_session(&unknown, &state));
  ScriptSession right;
  put(&right, kOpcodeShortSetting, 55, 20);
  EXPECT_TRUE(play_session(&right, &state));
  EXPECT_EQ(played(), (std::vector<int16_t>{55}));
}

// A damaged script stops where it can no longer be read, and says so; what it played stays, and
// a script that is whole plays to its end without a word.
TEST_F(Playback, ADamagedOrCutShortScriptStopsWithAMessageAndKeepsWhatItPlayed) {
  struct Case {
    const char* name;
    std::vector<uint8_t> tail;  // stored after a whole record that plays 1
    std::vector<int16_t> played;
    std::vector<int16_t> messages;
  };
  const auto bytes_of = [](std::initializer_list<int16_t> words) {
    std::vector<uint8_t> out;
    for (int16_t w : words) {
      out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
      out.push_back(static_cast<uint8_t>(w & 0xFF));
    }
    return out;
  };
  std::vector<uint8_t> payload_cut = bytes_of({kSpyOpcode, 0, 0, 10});
  payload_cut.push_back(0);  // one of its two payload bytes
  std::vector<uint8_t> unread_cut = bytes_of({kSpyOpcode, 1, 0, 40, 7});
  const Case cases[] = {
      {"whole", bytes_of({kSpyOpcode, 0, 0, 10, 2}), {1, 2}, {}},
      {"payload cut short", payload_cut, {1}, {kScriptErrorDamaged}},
      {"unread payload cut short", unread_cut, {1, -1}, {kScriptErrorDamaged}},
      {"header cut short", bytes_of({kSpyOpcode, 0}), {1}, {kScriptErrorDamaged}},
      {"unknown command", bytes_of({310, 0, 0, 10, 2}), {1}, {kScriptErrorCommandNotPlayable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ProgramAlerts alerts;
    ASSERT_TRUE(alerts.open());
    for (size_t i = 0; i < c.messages.size(); ++i) alerts.answer({1});
    played().clear();
    ScriptSession s;
    put(&s, kSpyOpcode, 1);
    session_put_bytes(&s, c.tail.data(), static_cast<int32_t>(c.tail.size()), kScriptRaw);
    ASSERT_TRUE(start_session_playback(&s, kOrdinaryPlayback));
    for (int i = 0; i < 5 && script_playing(); ++i) idle();
    EXPECT_FALSE(script_playing());
    EXPECT_EQ(played(), c.played);
    EXPECT_EQ(alerts.messages(), c.messages);
    EXPECT_EQ(alerts.unanswered(), 0u);
  }
}

// On a display a person could answer, the alert of a setting that nothing plays is left to that
// person; a test that did not answer it fails at once with what it says, and the playback stops
// as when the alert is dismissed, rather than the test program waiting for ever.
TEST_F(Playback, AnUnansweredAlertOnADisplayFailsTheTestWithWhatItSays) {
  const char* display = std::getenv("BRISAL_X11_TEST_DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "BRISAL_X11_TEST_DISPLAY is not set";
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  plat::reset_window_layer();
  plat::Clock::instance().set_virtual(false);
  auto backend = plat::x11::make_x11_backend(display);
  ASSERT_TRUE(backend);
  plat::set_backend(std::move(backend));
  ScriptSession s;
  put_long_setting(&s, 21, 4);  // no handler plays setting 21
  put(&s, kSpyOpcode, 9);
  PlaybackState state;
  testing::TestPartResultArray failures;
  bool played_through = true;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    played_through = play_session(&s, &state);
  }
  plat::reset_window_layer();
  plat::set_backend(std::make_unique<plat::headless::HeadlessBackend>());
  EXPECT_FALSE(played_through);
  EXPECT_TRUE(played().empty());
  ASSERT_EQ(failures.size(), 1);
  unsigned char message[256] = {};
  ASSERT_TRUE(get_indexed_pstring(message, kErrorMessageList, kScriptErrorCommandNotPlayable));
  const std::string said = failures.GetTestPartResult(0).message();
  EXPECT_NE(said.find("Playback.AnUnansweredAlertOnADisplayFailsTheTestWithWhatItSays"), std::string::npos) << said;
  EXPECT_NE(said.find(std::string(reinterpret_cast<const char*>(message + 1), message[0])), std::string::npos) << said;
}

TEST_F(Playback, AStoredScriptWhoseHandlerLeavesItsPayloadUnreadGoesOnAtTheNextRecord) {
  ASSERT_TRUE(load_script_library(tbxtest::test_folder("playback-") + "/Scripts"));
  ScriptSession* s = create_session(kSessionInChunks, kScriptStream);
  ASSERT_NE(s, nullptr);
  // A record of 70000 payload bytes that its handler does not read, across the first chunk's end.
  const ScriptRecordHeader big{kSpyOpcode, 1, 8 + 70000};
  session_put_bytes(s, &big, sizeof big, kScriptHeader);
  const std::vector<uint8_t> payload(70000, 0x42);
  session_put_bytes(s, payload.data(), 32000, kScriptRaw);
  session_put_bytes(s, payload.data(), 38000, kScriptRaw);
  put(s, kSpyOpcode, 7);
  close_session(s);
  const int16_t id = s->first_chunk_id;
  free_session(s);
  EXPECT_TRUE(play_session_now(id, kOrdinaryPlayback));
  EXPECT_EQ(played(), (std::vector<int16_t>{-1, 7}));
  EXPECT_FALSE(script_playing());
  close_script_library();
}

TEST_F(Playback, EachRecordIsPlayedWithRoomMadeInTileMemoryFirst) {
  // A budget of eight tiles: less than the room every record is given, so each step pages out
  // every tile it may.
  riptest::TileEngineRun engine;
  ASSERT_TRUE(engine.start("playback_room", 256ull << 20, 0));
  ITileManager& tiles = ITileManager::instance();
  const auto take = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ITile* t = tiles.get_free_tile(gft_ordinary);
      ASSERT_NE(t, nullptr);
      t->use_stamp = RIP::next_use_stamp();
    }
  };
  ScriptSession s;
  put(&s, kTileCountOpcode, 0);
  put(&s, kTileCountOpcode, 0);
  ASSERT_TRUE(start_session_playback(&s, kOrdinaryPlayback));
  take(6);
  idle();
  take(4);
  ASSERT_EQ(tiles.get_n_tiles(), 5);
  idle();
  EXPECT_EQ(played(), (std::vector<int16_t>{1, 1}));
  stop_playback(true);
  engine.stop();
}

TEST_F(Playback, ASynchronousStepRedrawsWaitingWindowsAndStopsOnTheAbortKeysBeforeItsRecord) {
  plat::test::Desktop desktop;
  static const unsigned char title[] = "\x06" "Behind";
  const ShortRect bounds{40, 40, 140, 240};
  TbxWindowRecord* window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  WindowHandlerRecord record;
  set_window_handlers_for_kind(&record, kWindowKindPlain);
  record.update = &count_redraw;
  attach_window(&record, window);
  // The ring of window records outlives the test: a record left linked would dangle there.
  struct Unlink {
    WindowHandlerRecord* r;
    ~Unlink() { forget_record(r); }
  } unlink{&record};
  g_redraws = 0;
  ASSERT_FALSE(tbx_region_is_empty(window->updateRgn));  // new: all of it waits to be drawn
  ScriptSession s;
  put(&s, kSpyOpcode, 10);
  put(&s, kSpyOpcode, 20);
  ASSERT_TRUE(start_session_playback(&s, kOrdinaryPlayback));
  // An ordinary step leaves drawing to the dispatcher.
  EXPECT_TRUE(play_session(playback_stack(), false));
  EXPECT_EQ(g_redraws, 0);
  EXPECT_TRUE(play_session(playback_stack(), true));
  EXPECT_EQ(g_redraws, 1);
  EXPECT_TRUE(tbx_region_is_empty(window->updateRgn));
  EXPECT_EQ(played(), (std::vector<int16_t>{10, 20}));
  stop_playback(true);
  // The abort keys stop a synchronous playback before its next record.
  s.read_position = 0;
  played().clear();
  ASSERT_TRUE(start_session_playback(&s, kOrdinaryPlayback));
  user_abort_requested = 1;
  EXPECT_FALSE(play_session(playback_stack(), true));
  EXPECT_TRUE(played().empty());
  clear_user_abort();
  stop_playback(true);
  tbx_dispose_window(window);
}

TEST(PlaybackMapping, RecordedPointsMapRoundingHalfUpAndClampingAtZero) {
  PlaybackNode node;
  node.scale_h = node.scale_v = 0x10000;
  node.offset_h = static_cast<int32_t>(-0.4 * 65536) - 0x8000 + 0x8000;
  ShortPoint p{0, 0};
  map_recorded_point(&node, &p);
  EXPECT_EQ(p.h, 0);
  node.offset_h = static_cast<int32_t>(2.5 * 65536);
  p = ShortPoint{0, 0};
  map_recorded_point(&node, &p);
  EXPECT_EQ(p.h, 3);
  node.offset_h = static_cast<int32_t>(2.49 * 65536);
  p = ShortPoint{0, 0};
  map_recorded_point(&node, &p);
  EXPECT_EQ(p.h, 2);
  // Fixed and double points keep negative results.
  node.offset_h = -5 * 65536;
  const int32_t in[2] = {65536, 0};
  int32_t out[2];
  map_recorded_fixed_point(&node, in, out);
  EXPECT_EQ(out[0], -4 * 65536);
  double d[2] = {1.0, 2.0};
  map_recorded_double_point(&node, d);
  EXPECT_EQ(d[0], -4.0);
  node.scale_h = 0x20000;
  EXPECT_EQ(scale_recorded_width(&node, 7), 14);
}

}  // namespace
