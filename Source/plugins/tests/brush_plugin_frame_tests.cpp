// The brush plug-ins compiled into the program: their variants registered through the brush
// suite, the selectors of their frame (Lock installs the variant's procedure and restarts the
// program's random generator), the brush suite's slots and its tracking of one stroke's
// samples, and the glow, hue and add-grain procedures against the written arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "main_resources.h"
#include "TbxEventRecord.h"
#include "app/text/ui_texts.h"
#include "app/values/random_numbers.h"
#include "engine.h"
#include "plugin/brush_plugin_engine.h"
#include "plugins/brushes/glow_brush.h"
#include "plugins/brushes/hue_brush.h"
#include "plugins/brushes/relief_add_grain.h"
#include "plugins/brushes/translayer_brush.h"
#include "plugins/plugin_host.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/brush_suite.h"

namespace {

// Titles come out in the order of the linked list, which is the order the start-up test searches
// for.
std::vector<std::wstring> titles(const PluginItemList& list) {
  std::vector<std::wstring> out;
  for (PluginEntry* e = list.first; e; e = e->next) out.push_back(e->title);
  return out;
}

// The stored identifier is a counted string: byte 0 holds the length and the text starts at byte
// 1. Lengths are compared before the bytes, so an identifier that is only the beginning of another
// does not match. An unknown name gives null, and send() reads through the entry without a check,
// so it must be given a found one.
PluginEntry* brush_item(const char* identifier) {
  for (PluginEntry* e = brush_plugin_list().first; e; e = e->next)
    if (e->identifier[0] == std::strlen(identifier) && std::memcmp(e->identifier + 1, identifier, e->identifier[0]) == 0)
      return e;
  return nullptr;
}

// The host's lists and the installed procedures are global, so both are emptied on either side of
// each test; otherwise a procedure locked by one test would still be installed in the next.
class BrushPluginFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host is emptied before the integrated plug-ins start, so that their variants register
    // into a fresh list and the numbers checked below do not depend on earlier tests.
    reset_plugin_host();
    Dabworks_kmwClearBrushProcs();
    start_integrated_plugins();
  }
  void TearDown() override {
    Dabworks_kmwClearBrushProcs();
    reset_plugin_host();
  }
  // Calls the plug-in through its entry point, as the host does, with the globals block kept in
  // its record. The number travels in plugin_value, where Lock expects the variant; the result is
  // the plug-in's own error code, 0 for success.
  static int32_t send(PluginEntry* e, const char* selector, uint32_t number) {
    PluginMessage m;
    m.plugin_value = number;
    m.globals = e->owner->globals;
    m.basic_suite = &integrated_basic_suite();
    return e->owner->entry(selector, &m);
  }
  // The integrated plug-ins' reload, before each is shut down, looks for the busy cursor there.
  testkit::MainResources resources_;
};

TEST_F(BrushPluginFrameTest, StartUpRegistersEveryVariantAsADabMethodNumberedFrom100) {
  // The nine expected titles must appear as one unbroken run, but other brush items may stand
  // before or after it. That is also why the first number is only required to be at least 100.
  const std::vector<std::wstring> names = titles(brush_plugin_list());
  std::vector<std::wstring> ours;
  for (const char* key : {"Plugins|Glow_Brush", "Plugins|Graphic_Print_Brush", "Plugins|Overlay_Brush", "Plugins|Hue_Brush", "Plugins|Hue_Add_Brush",
                          "Plugins|Hue_Sat_Brush", "Plugins|Sat_Add_Brush", "Plugins|Val_Add_Brush",
                          "Plugins|Val_Add_Sat_Sub_Brush"}) {
    std::wstring name;
    // Titles are looked up by key, so the comparison follows the loaded interface texts and not a
    // spelling fixed here.
    look_up_ui_text(key, name);
    ours.push_back(name);
  }
  // The glow plug-in starts before the hue one, and each registers in its table's order.
  auto at = std::search(names.begin(), names.end(), ours.begin(), ours.end());
  ASSERT_NE(at, names.end()) << ::testing::PrintToString(names);
  PluginEntry* glow = brush_item("KMW BNX Glow Brush");
  PluginEntry* sub = brush_item("KMW BNX Val Add Sat Sub Brush");
  ASSERT_TRUE(glow && sub);
  EXPECT_GE(glow->brush_number, 100);
  // Nine variants are registered in a row, so the last one's number is the first one's plus 8. A
  // variant inserted between them, or a changed table order, breaks this.
  EXPECT_EQ(sub->brush_number, glow->brush_number + 8);
  // Two numbers must not be confused: brush_number is the method number in the program, while
  // plugin_value is the plug-in's own variant number, the one handed back to it at Lock.
  EXPECT_EQ(glow->plugin_value, GlowBrush::kGlowVariant);
  EXPECT_EQ(brush_item("KMW BNX Overlay Brush")->plugin_value, GlowBrush::kOverlayVariant);
  EXPECT_EQ(sub->plugin_value, HueBrush::kValAddSatSubVariant);
  EXPECT_EQ(glow->kind, kPluginItemBrush);
  EXPECT_EQ(glow->flags, kRegisterAsMethod);
  // The globals block went back to the host at the Unload after start-up.
  EXPECT_NE(glow->owner->globals, 0u);
  // The block's address stays in the record after Unload, but the suite pointer inside it has been
  // cleared, so a non-zero globals value does not mean that its suites can be called.
  EXPECT_EQ(reinterpret_cast<BrushPluginGlobals*>(sub->owner->globals)->picture_suite, nullptr);
}

TEST_F(BrushPluginFrameTest, LockInstallsTheNumberedVariantAndRestartsTheRandomGenerator) {
  PluginEntry* glow = brush_item("KMW BNX Glow Brush");
  ASSERT_NE(glow, nullptr);
  const auto* g = reinterpret_cast<const BrushPluginGlobals*>(glow->owner->globals);
  // Two steps move the generator away from where start-up left it, so the comparison with the
  // saved state after Lock is made on a generator that has been used since.
  advance_random_seed();
  advance_random_seed();
  // The top bit is set on purpose: it must not disturb the choice, and the overlay variant is
  // still the one installed.
  EXPECT_EQ(send(glow, kLockSelector, 0x80000000u | GlowBrush::kOverlayVariant), 0);
  EXPECT_EQ(dabworks::installed_brush_procs().pixel, &GlowBrush::overlay_pixel_proc);
  EXPECT_EQ(dabworks::installed_brush_procs().pixel_kind, kPixelProcPlain);
  EXPECT_EQ(g_random_state, g->saved_random_state);
  EXPECT_EQ(g_random_seeded, g->saved_random_seeded);
  // A number the plug-in did not register installs nothing.
  Dabworks_kmwClearBrushProcs();
  // An unregistered number is not an error: Lock answers 0 all the same. Only the absence of an
  // installed procedure shows it, which is why the overlay procedure of the Lock above had to be
  // cleared first.
  EXPECT_EQ(send(glow, kLockSelector, GlowBrush::kGraphicPrintVariant + 10), 0);
  EXPECT_FALSE(dabworks::plugin_brush_installed());
  PluginEntry* hue = brush_item("KMW BNX Hue Sat Brush");
  EXPECT_EQ(send(hue, kLockSelector, hue->plugin_value), 0);
  EXPECT_EQ(dabworks::installed_brush_procs().pixel, &HueBrush::hue_sat_pixel_proc);
  EXPECT_EQ(send(hue, kUnlockSelector, hue->plugin_value), 0);
}

TEST_F(BrushPluginFrameTest, OtherSelectorsAnswerZeroAndAReloadWithoutGlobalsChangesNothing) {
  PluginEntry* glow = brush_item("KMW BNX Glow Brush");
  ASSERT_NE(glow, nullptr);
  BrushPluginFrame& f = GlowBrush::frame();
  const AIBrushSuite* brush = f.brush_suite;
  ASSERT_NE(brush, nullptr);
  // Selectors are matched whole. The last one ends in a space, so it must not act as a Lock, and
  // no procedure may be installed after the loop.
  for (const char* selector : {"AI About Plug-in", "Plugin Brush Options", "AI Lock Plug-in "})
    EXPECT_EQ(send(glow, selector, 1), 0) << selector;
  EXPECT_FALSE(dabworks::plugin_brush_installed());
  PluginMessage m;
  m.globals = 0;
  // The frame is static and shared, so its suite pointer is cleared by hand to make a Reload
  // visible: with globals 0 it stays null, and with the real block the former pointer returns. The
  // second Reload also leaves the frame usable for the Shutdown below.
  f.brush_suite = nullptr;
  EXPECT_EQ(GlowBrush::glow_brush_main(kReloadSelector, &m), 0);
  EXPECT_EQ(f.brush_suite, nullptr);
  m.globals = glow->owner->globals;
  EXPECT_EQ(GlowBrush::glow_brush_main(kReloadSelector, &m), 0);
  EXPECT_EQ(f.brush_suite, brush);
  // Shutdown releases and answers 0; the variants stay.
  EXPECT_EQ(send(glow, kShutdownSelector, 0), 0);
  EXPECT_NE(brush_item("KMW BNX Glow Brush"), nullptr);
}

TEST_F(BrushPluginFrameTest, GraphicPrintBuffersAreAllocatedInOrderAndFreedAgain) {
  PluginEntry* glow = brush_item("KMW BNX Glow Brush");
  ASSERT_NE(glow, nullptr);
  PluginMessage m;
  m.globals = glow->owner->globals;
  m.plugin_value = GlowBrush::kGlowVariant;
  // The plug-in is locked with its own globals before the buffers are allocated, because the
  // allocation works on the frame and the results are read through glow_globals().
  ASSERT_EQ(GlowBrush::lock_glow_brush(&m), 0);
  BrushPluginFrame& f = GlowBrush::frame();
  ASSERT_EQ(GlowBrush::allocate_graphic_print_buffers(f), 0);
  GlowBrush::GlowGlobals* g = GlowBrush::glow_globals();
  EXPECT_EQ(g->row_capacity, GlowBrush::kGraphicPrintRowPixels);
  for (void* p : {static_cast<void*>(g->row_above), static_cast<void*>(g->row_centre),
                  static_cast<void*>(g->row_below), static_cast<void*>(g->tone_curve_red)})
    EXPECT_NE(p, nullptr);
  int32_t size = 0;
  // Asks the block suite for the real size of the last row buffer, so the bytes allocated are
  // checked separately from the capacity in pixels recorded above.
  f.block_suite->kmwGetBlockSize(g->row_below, &size);
  EXPECT_EQ(size, GlowBrush::kGraphicPrintRowBytes);
  // The tone tables refer to the allocated curve itself, not to a copy, so they must not be used
  // once the buffers are freed.
  EXPECT_EQ(GlowBrush::tone_tables().blue, g->tone_curve_blue);
  EXPECT_EQ(GlowBrush::free_graphic_print_buffers(f), 0);
}

TEST(BrushSuite, TheSuiteIsHandedOutUpToVersion2WithEverySlotFilled) {
  const auto* suite = static_cast<const AIBrushSuite*>(find_suite("KMW Go Plugin Brush", 2));
  ASSERT_NE(suite, nullptr);
  // An older version number gets the very same structure, while a version above 2 gets null and
  // not the nearest one available.
  EXPECT_EQ(find_suite("KMW Go Plugin Brush", 1), suite);
  EXPECT_EQ(find_suite("KMW Go Plugin Brush", 3), nullptr);
  // The suite is read as a plain array of pointers, which works only while it consists of function
  // pointers alone. A member of another type or size would shift the slots counted here.
  const auto* slots = reinterpret_cast<void* const*>(suite);
  for (int i = 0; i < 35; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
  EXPECT_EQ(suite->kmwRegisterBrush, &kmwAddBrush);
  EXPECT_EQ(suite->kmwTrackDrag, &kmwTrackBrushStroke);
  // An operation the program does not provide still has a function in its slot, which answers with
  // an error code, so a plug-in that calls it gets a result and not a jump through null.
  EXPECT_EQ(suite->slots5_10[0](), kBrushOperationUnprovided);
  // The engine's direction of the stroke painted last (another test may have painted one).
  EXPECT_EQ(suite->kmwGetStrokeDirection(), dabworks::Engine::instance().direction16());
  // Without a document there is nothing to track.
  TbxEventRecord event;
  // The document check has to stay ahead of any use of the other arguments, which are null here.
  EXPECT_EQ(kmwTrackBrushStroke(&event, nullptr, nullptr, nullptr, nullptr), kPluginErrorNoDocument);
}

TEST(BrushSuite, AnIdentifierIsKeptTo31CharactersAndAMissingOneIsRefused) {
  reset_plugin_host();
  PluginRecord record;
  // Registration takes its owner from this global, which now points at a local variable. It is
  // therefore set back to null, and the host emptied, before the test returns.
  current_plugin_record = &record;
  BrushRegistration info;
  info.name[0] = 'X';
  // Only the name is filled in at this point, and without an identifier nothing enters the list.
  kmwAddBrush(5, &info);
  EXPECT_EQ(brush_plugin_list().first, nullptr);
  const char id[] = "KMW BNX An Identifier Of Forty Characters";
  // The identifier is counted, with its length of 39 in byte 0, whereas the name is plain
  // characters. Registration cuts the length to 31 and still answers 0, so the caller is not told
  // of the shortening.
  info.identifier[0] = 39;
  std::memcpy(info.identifier + 1, id, 39);
  info.options = kRegisterAsMethod;
  EXPECT_EQ(kmwAddBrush(5, &info), 0);
  ASSERT_NE(brush_plugin_list().first, nullptr);
  EXPECT_EQ(brush_plugin_list().first->identifier[0], 31);
  EXPECT_EQ(brush_plugin_list().first->title, L"X");
  EXPECT_EQ(brush_plugin_list().first->plugin_value, 5u);
  current_plugin_record = nullptr;
  reset_plugin_host();
}

// Positions are 16.16 fixed point: 10 pixels become 10 * 65536 = 655360.
BrushSavePnt at(double h, double v, int32_t time, int32_t pressure = 0x10000) {
  return BrushSavePnt{static_cast<int32_t>(h * 65536), static_cast<int32_t>(v * 65536), time, pressure, 0, 0, 0, 0};
}

// Distance and time are measured from the last sample kept, not the last one offered. The offers
// come one tick apart, so measuring from the last offer would never reach three ticks; from the
// start at tick 100, the offer at 103 does. The next is then measured from (12, 10): 1 + 9 = 10
// squared pixels.
TEST(StrokeSampleRing, SmallQuickMovesAreDroppedUntilThreeTicksPass) {
  StrokeSampleRing ring;
  ring.start(at(10, 10, 100));
  EXPECT_FALSE(ring.offer(at(11, 11, 101)));  // 2 squared pixels, 1 tick
  EXPECT_FALSE(ring.offer(at(12, 10, 102)));  // 4, 2 ticks
  EXPECT_TRUE(ring.offer(at(12, 10, 103)));   // 3 ticks
  EXPECT_TRUE(ring.offer(at(13, 13, 104)));   // 10 squared pixels at once
  // The starting sample counts as kept: start, tick 103 and tick 104 make three.
  EXPECT_EQ(ring.kept, 3);
  EXPECT_EQ(ring.newest().time, 104);
}

TEST(StrokeSampleRing, AStraightPathIsSmoothedAndACornerIsPassedAsItCame) {
  StrokeSampleRing ring;
  ring.start(at(0, 0, 0, 0x8000));
  ring.offer(at(4, 0, 10, 0x10000));
  ring.offer(at(12, 0, 20, 0x4000));
  BrushSavePnt s = ring.smoothed();
  // The weights are 1, 2, 1 over 4, so h is (0 + 8 + 12) / 4 = 5 pixels, and the pressure below is
  // 0x2C000 / 4 = 0xB000. The time is not averaged but taken from the middle sample.
  EXPECT_EQ(s.h, (0 + 2 * (4 << 16) + (12 << 16)) >> 2);
  EXPECT_EQ(s.v, 0);
  EXPECT_EQ(s.time, 10);
  EXPECT_EQ(s.pressure, (0x8000 + 2 * 0x10000 + 0x4000) >> 2);
  // The middle sample 6 pixels off the line from the first to the third.
  StrokeSampleRing corner;
  corner.start(at(0, 0, 0));
  corner.offer(at(6, 6, 10));
  corner.offer(at(12, 0, 20));
  s = corner.smoothed();
  EXPECT_EQ(s.h, 6 << 16);
  // Only v tells the two cases apart: smoothing would give (0 + 12 + 0) / 4 = 3, while h would be
  // 6 either way.
  EXPECT_EQ(s.v, 6 << 16);
  // The ring wraps after four samples: the newest three are used.
  corner.offer(at(20, 0, 30));
  corner.offer(at(28, 0, 40));
  // The samples at 12, 20 and 28 are used: (12 + 40 + 28) / 4 = 20 pixels. The fifth sample has
  // overwritten the first, so reading the slots in storage order would mix old and new.
  EXPECT_EQ(corner.smoothed().h, ((12 << 16) + 2 * (20 << 16) + (28 << 16)) >> 2);
}

// ---- The procedures ----------------------------------------------------------------------

struct PixelRow {
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> coverage;
  std::vector<uint8_t> grain;
  std::vector<uint32_t> mask;
  // The run only points into these vectors, so the row must outlive it and must not be resized
  // while it is in use. Procedures write the pixels in place. An empty grain or mask is passed as
  // null.
  PixelRun record(uint16_t mode) {
    PixelRun r;
    r.flags = mode;
    r.count = static_cast<int16_t>(pixels.size());
    r.pixels = pixels.data();
    r.coverage = coverage.data();
    r.grain = grain.empty() ? nullptr : grain.data();
    r.mask = mask.empty() ? nullptr : mask.data();
    return r;
  }
};

// Sends a single pixel through a procedure and returns what was written over it. The dab state is
// taken by value, so changes to it do not reach the caller. The mask value sits in the top byte of
// its 32-bit word, and no grain is supplied.
uint32_t apply(BrushPixelProc proc, uint32_t pixel, DabState s, uint8_t coverage = 255, uint16_t mode = 1,
               uint8_t mask = 0) {
  PixelRow run{{pixel}, {coverage}, {}, {uint32_t{mask} << 24}};
  PixelRun r = run.record(mode);
  proc(&r, &s);
  return run.pixels[0];
}

DabState full(uint32_t colour) {
  DabState s;
  s.colour = colour;
  s.opacity = 256;  // (255 * 256 + 64) >> 7 = 510: a small weight
  s.masked_opacity = kFullMaskedDabOpacity;
  s.amount = 0x10000;
  return s;
}

TEST(GlowProcedure, TheWrittenCasesOfColourThresholdAndOverflow) {
  // Black adds nothing: every pixel stays.
  DabState black = full(0);
  // Opacity is raised from the small weight of full(), so that an unchanged pixel is due to the
  // black colour and not to a weight too low to show.
  black.opacity = kFullDabOpacity;
  EXPECT_EQ(apply(GlowBrush::glow_pixel_proc, 0x12C86432, black), 0x12C86432u);
  // Red at amount 0 on (200, 100, 50): (455, 100, 50), red's overflow shared: (255, 200, 150).
  DabState red = full(0xFF0000);
  // Red's excess is 455 - 255 = 200, and half of it, 100, goes to each other channel. The weight
  // is 32640 / 32768, just under one, hence the tolerance of 1.
  red.amount = 0;
  red.opacity = 32768 / 2;  // coverage 255: weight 32640 of 32768
  const uint32_t got = apply(GlowBrush::glow_pixel_proc, 0x7FC86432, red);
  EXPECT_EQ(got >> 24, 0x7Fu);
  EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), 255, 1);
  EXPECT_NEAR(static_cast<int>((got >> 8) & 0xFF), 200, 1);
  EXPECT_NEAR(static_cast<int>(got & 0xFF), 150, 1);
  // A mask byte of 0 in mode 2, 255 in mode 3, coverage 0 and modes outside 1..3 leave it.
  EXPECT_EQ(apply(GlowBrush::glow_pixel_proc, 0x7FC86432, red, 255, 2, 0), 0x7FC86432u);
  EXPECT_EQ(apply(GlowBrush::glow_pixel_proc, 0x7FC86432, red, 255, 3, 255), 0x7FC86432u);
  EXPECT_EQ(apply(GlowBrush::glow_pixel_proc, 0x7FC86432, red, 0), 0x7FC86432u);
  for (uint16_t mode : {0, 4, 15}) EXPECT_EQ(apply(GlowBrush::glow_pixel_proc, 0x7FC86432, red, 255, mode), 0x7FC86432u);
}

TEST(GlowProcedure, OnATransparentTargetAClearPixelBecomesTheColourWithTheWeightAsAlpha) {
  DabState s = full(0x204080);
  s.transparency = 1;
  s.amount = 0x8000;  // v = (0x8000 * 255) >> 16 = 127
  const uint32_t got = apply(GlowBrush::glow_pixel_proc, 0xFF000000, s);
  // The top byte counts transparency: 0xFF is clear and 0 opaque. A weight of 127 therefore leaves
  // 255 - 127 = 128, and the pixel becomes 0x80204080.
  EXPECT_EQ(got, (uint32_t{255 - 127} << 24) | 0x204080u);
  // An opaque pixel keeps its alpha.
  EXPECT_EQ(apply(GlowBrush::glow_pixel_proc, 0x00000000, s) >> 24, 0u);
}

TEST(OverlayProcedure, EndsStayAndMiddleValuesMoveApart) {
  DabState s = full(0);
  s.amount = 0x10100;  // (0x10100 * 255) >> 9 = 32767: nearly whole
  // The mask keeps red (0) and green (255), the two ends that must not move, and leaves out the
  // blue middle value.
  EXPECT_EQ(apply(GlowBrush::overlay_pixel_proc, 0x5500FF40, s) & 0xFFFF00u, 0x00FF00u);
  const uint32_t got = apply(GlowBrush::overlay_pixel_proc, 0x004040C0, s);
  EXPECT_EQ(got >> 24, 0u);
  // Towards 2 * 64 * 64 / 255 = 32 and 255 - 63 * 127 / 255 = 224 by 32767 / 32768.
  EXPECT_EQ((got >> 16) & 0xFF, 32u);
  // The blend is cut off, not rounded: one part in 32768 short of the target, 192 reaches 223.999
  // and gives 223, while 64 stops at 32.001 and gives 32.
  EXPECT_EQ(got & 0xFF, 223u);
}

TEST(HueConversions, PrimariesConvertBothWaysAndGreyHasNoHue) {
  struct Case {
    uint8_t r, g, b, h, s, v;
  };
  // Hue is a byte around the colour circle, with green at 85 and blue at 170. Greys must give hue
  // 0 and saturation 0, and each of these colours must survive the return trip exactly.
  for (const Case& c : {Case{255, 0, 0, 0, 255, 255}, Case{0, 0, 255, 170, 255, 255}, Case{0, 255, 0, 85, 255, 255},
                        Case{90, 90, 90, 0, 0, 90}, Case{0, 0, 0, 0, 0, 0}}) {
    const HueBrush::HsvBytes hsv = HueBrush::rgb_to_hsv_bytes(c.r, c.g, c.b);
    EXPECT_EQ(hsv.h, c.h);
    EXPECT_EQ(hsv.s, c.s);
    EXPECT_EQ(hsv.v, c.v);
    const HueBrush::RgbBytes rgb = HueBrush::hsv_bytes_to_rgb(hsv.h, hsv.s, hsv.v);
    EXPECT_EQ(rgb.r, c.r);
    EXPECT_EQ(rgb.g, c.g);
    EXPECT_EQ(rgb.b, c.b);
  }
}

uint8_t hue_of(uint32_t p) { return HueBrush::rgb_to_hsv_bytes(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF).h; }
uint8_t value_of(uint32_t p) { return HueBrush::rgb_to_hsv_bytes(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF).v; }

TEST(HueProcedures, HueMovesRoundTheShortWayAndOffsetsComeFromTheHighByte) {
  DabState s = full(0xFF0000);  // hue 0
  // Grey has no hue to move; the top byte is kept.
  EXPECT_EQ(apply(HueBrush::hue_pixel_proc, 0x33808080, s), 0x33808080u);
  // A pixel of hue 250 moves up through 255 towards the colour's 0: by (6 * 32896) >> 16 = 3 at
  // half weight.
  uint32_t pixel = 0;
  // Not every hue survives conversion to 8-bit RGB and back, so the loop looks for the first that
  // does and tests that one; finding it ends the loop.
  for (uint8_t h = 245; h < 252 && !pixel; ++h) {
    const HueBrush::RgbBytes c = HueBrush::hsv_bytes_to_rgb(h, 255, 255);
    const uint32_t p = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    // The expected hue goes up by about half of the distance to 256, where it wraps to 0. For h =
    // 245 that is (11 * 32896) >> 16 = 5, giving 250; the long way round would lower the hue
    // instead.
    const HueBrush::RgbBytes moved = HueBrush::hsv_bytes_to_rgb(static_cast<uint8_t>(h + (((256 - h) * 32896) >> 16)), 255, 255);
    if (hue_of(p) == h) pixel = p, s.amount = 0x8080;  // (255 * 0x8080) >> 8 = 32896
    if (pixel) {
      EXPECT_EQ(apply(HueBrush::hue_pixel_proc, pixel, s) & 0xFFFFFF,
                uint32_t{moved.r} << 16 | uint32_t{moved.g} << 8 | moved.b)
          << int(h);
    }
  }
  // If no hue in the range had survived the conversion, no comparison would have run, so that case
  // has to fail.
  ASSERT_NE(pixel, 0u);
  // Val Add at full weight: field 0xFFFF targets V + 15.
  DabState add = full(0);
  add.offset = 0xFFFF;
  add.amount = 0x10100;  // weight 65535
  // The 1 is lost by truncation: (15 * 65535) >> 16 = 14, so 100 becomes 114.
  EXPECT_EQ(value_of(apply(HueBrush::val_add_pixel_proc, 0x00646464, add)), 0x64 + 15 - 1);
  // Amount 1.0 and coverage 255: weight 65280 and V 250 -> 254 (target 255, clamped).
  add.amount = 0x10000;
  // The target is clamped to 255 before the blend: (5 * 65280) >> 16 = 4, and 250 + 4 = 254.
  EXPECT_EQ(value_of(apply(HueBrush::val_add_pixel_proc, 0x00FAFAFA, add)), 254);
  // This field value is the neutral middle, an offset of 0, so the pixel comes back unchanged even
  // at a high weight.
  add.offset = 0x8000;
  EXPECT_EQ(apply(HueBrush::val_add_pixel_proc, 0x00FAFAFA, add), 0x00FAFAFAu);
  // Sat Add gives grey saturation, and its hue is then red.
  DabState sat = full(0);
  sat.saturation_offset = 0xFFFF;
  sat.amount = 0x10100;
  const uint32_t tinted = apply(HueBrush::sat_add_pixel_proc, 0x00808080, sat);
  EXPECT_GT((tinted >> 16) & 0xFF, tinted & 0xFF);
  EXPECT_EQ(hue_of(tinted), 0);
  for (uint16_t mode : {0, 4}) EXPECT_EQ(apply(HueBrush::hue_sat_pixel_proc, 0x00112233, s, 255, mode), 0x00112233u);
}

TEST(AddGrainProcedure, NeutralGrainDarkensSlightlyAndHighGrainBrightensByAboutTheAmount) {
  // The generator is global, so its state is set here to give the same noise on each run, whatever
  // ran before.
  g_random_seeded = 1;
  g_random_state = 12345;
  DabState s;
  s.amount = 0x10000;
  PixelRow run{std::vector<uint32_t>(64, 0x00808080), std::vector<uint8_t>(64, 255), std::vector<uint8_t>(64, 128), {}};
  PixelRun r = run.record(1);
  ReliefBrush::add_grain_pixel_proc(&r, &s);
  for (uint32_t p : run.pixels) {
    EXPECT_GE(p & 0xFF, 0x80u - 2);
    EXPECT_LE(p & 0xFF, 0x80u);
  }
  PixelRow high{std::vector<uint32_t>(64, 0x11000000), std::vector<uint8_t>(64, 255), std::vector<uint8_t>(64, 255), {}};
  r = high.record(1);
  ReliefBrush::add_grain_pixel_proc(&r, &s);
  for (uint32_t p : high.pixels) {
    EXPECT_EQ(p >> 24, 0x11u);
    EXPECT_GE(p & 0xFF, 124u);
    EXPECT_LE(p & 0xFF, 127u);
    // The same change is applied to blue and red, so the grain alters brightness without tinting
    // the black.
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
  }
}

TEST(AddGrainProcedure, OnlyCoveredPixelsStepTheGeneratorAndTheMaskScalesTheChange) {
  g_random_seeded = 1;
  g_random_state = 777;
  DabState s;
  s.amount = 0x10000;
  PixelRow none{std::vector<uint32_t>(8, 0x00FFFFFF), std::vector<uint8_t>(8, 0), std::vector<uint8_t>(8, 255), {}};
  PixelRun r = none.record(1);
  ReliefBrush::add_grain_pixel_proc(&r, &s);
  // With coverage 0 on all eight pixels no random number may be drawn, so the state is still the
  // starting value.
  EXPECT_EQ(g_random_state, 777);
  // Mode 4 changes nothing and steps nothing.
  PixelRow odd{std::vector<uint32_t>(4, 0), std::vector<uint8_t>(4, 255), std::vector<uint8_t>(4, 255), {}};
  r = odd.record(4);
  ReliefBrush::add_grain_pixel_proc(&r, &s);
  EXPECT_EQ(g_random_state, 777);
  EXPECT_EQ(odd.pixels, std::vector<uint32_t>(4, 0));
  // Mode 2 with mask 0 keeps the pixels but steps once a pixel.
  PixelRow masked{std::vector<uint32_t>(4, 0), std::vector<uint8_t>(4, 255), std::vector<uint8_t>(4, 255),
             std::vector<uint32_t>(4, 0)};
  r = masked.record(2);
  ReliefBrush::add_grain_pixel_proc(&r, &s);
  EXPECT_EQ(masked.pixels, std::vector<uint32_t>(4, 0));
  int32_t expected = 777;
  // The product is taken in 64 bits because it soon outgrows 32: 777 * 16807 = 13059039, and the
  // next product is over 219 thousand million. Four steps for four fully masked pixels show that
  // the number is drawn before the mask takes effect, so the mask does not alter the random
  // sequence.
  for (int i = 0; i < 4; ++i) expected = static_cast<int32_t>((int64_t{expected} * 16807) % 2147483647);
  EXPECT_EQ(g_random_state, expected);
}

}  // namespace
