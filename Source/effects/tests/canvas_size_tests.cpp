// Canvas Size over a real document in its window: margins on each side of the canvas and of a
// layer, what moves with the origin, the reductions that drop layers, mask channels, undo and
// redo, the script command, and the dialog answered with typed keys and clicks.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <functional>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "commands/menu_state.h"
#include "desktop.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/canvas_resize.h"
#include "document/layers/layer_commands.h"
#include "effects/canvas_size.h"
#include "effects/crop_command.h"
#include "effects/crop_settings.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "plugins/PluginEntry.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/floater_suite.h"
#include "program_alerts.h"
#include "recording_plugin.h"
#include "script_lines.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/layer_masks.h"
#include "tbx_dialog.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"
#include "TbxWindowRecord.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "wet_paint.h"
#include "win32_user.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr uint32_t kPaper = 0x00FFFFFF;

class CanvasSize : public effectstest::DocumentWindowTest {
 protected:
  CanvasSize() : DocumentWindowTest(100, 100, kPaper) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // Column x of row 0 holds the value x, so the copies show where every pixel went.
    for (int16_t x = 0; x < 100; ++x) put(c, x, 0, static_cast<uint32_t>(x));
  }
  static void put(picture* p, int16_t x, int16_t y, uint32_t value) { p->plane_database(plane_colour)->pb_put(y, x, 1, &value); }
  layer* add_square_layer(int16_t h, int16_t v, int16_t size) { return add_layer(h, v, size, size, kEmptyLayerPixel); }
  std::string recorded_text() {
    std::string text;
    ScriptSession read = recording_;
    read.read_position = 0;
    set_script_print_target(&text);
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
      if (h.opcode == kCanvasSizeOpcode)
        canvas_size_script(kScriptPrint, &read, &h, nullptr);
      else if (h.opcode == kCropOpcode)
        crop_script(kScriptPrint, &read, &h, nullptr);
      else if (h.length > 8)
        session_get_bytes(&read, nullptr, h.length - 8, kScriptRaw);  // another command's record
    }
    set_script_print_target(nullptr);
    return text;
  }

};

TEST_F(CanvasSize, ColumnsAddedOnTheLeftMoveEverythingAndUndoTakesThemAway) {
  layer* l = add_square_layer(20, 30, 10);
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{5, 5, 15, 15};
  change_canvas_size(true, 0, 10, 0, 0);
  EXPECT_EQ(c->width, 110);
  EXPECT_EQ(c->height, 100);
  EXPECT_EQ(at(c, 0, 0), kPaper | 0xFF000000u);  // paper, not selected
  EXPECT_EQ(at(c, 9, 0), kPaper | 0xFF000000u);
  EXPECT_EQ(at(c, 10, 0), 0u);   // old column 0
  EXPECT_EQ(at(c, 109, 0), 99u);  // old column 99
  EXPECT_EQ(l->origin_h, 30);
  EXPECT_EQ(l->bounds.left, 30);
  EXPECT_EQ(c->selection_state.marquee.left, 15);
  EXPECT_EQ(recorded_text(), "canvas_size add_top 0 add_left 10 add_bottom 0 add_right 0\n");
  undo_last_operation(false);
  EXPECT_EQ(c->width, 100);
  EXPECT_EQ(at(c, 0, 0), 0u);
  EXPECT_EQ(at(c, 99, 0), 99u);
  EXPECT_EQ(l->origin_h, 20);
  EXPECT_EQ(c->selection_state.marquee.left, 5);
  redo_last_operation();
  EXPECT_EQ(c->width, 110);
  EXPECT_EQ(at(c, 10, 0), 0u);
  EXPECT_EQ(l->origin_h, 30);
}

// The shown grids stay where they were over the picture: the margins change the canvas they are
// measured against, not the grids' size on the picture nor their place over the content; undo
// gives the grids back as they were and redo takes them over again. change leaves the canvas
// width by height, its content moved by (dx, dy).
void expect_shown_grids_kept_over_the_content(canvas* c, const std::function<void()>& change, int16_t width,
                                              int16_t height, double dx, double dy) {
  c->layout_grid.enabled = 1;
  c->layout_grid.width = 50.0;  // 50 of 100 pixels wide, 40 high, centred at (60, 30)
  c->layout_grid.height = 40.0;
  c->layout_grid.x = 0.1;
  c->layout_grid.y = -0.2;
  c->divine_proportion.enabled = 1;
  c->divine_proportion.orientation = 2;  // measured against the width: 80 pixels, centred
  c->divine_proportion.size = 80.0;
  const LayoutGridParam grid_before = c->layout_grid;
  const GoldenGridParam divine_before = c->divine_proportion;
  change();
  ASSERT_EQ(c->width, width);
  ASSERT_EQ(c->height, height);
  const double w = width, h = height;
  auto expect_over_the_content = [&] {
    EXPECT_DOUBLE_EQ(c->layout_grid.width, 50.0 / w * 100.0);
    EXPECT_DOUBLE_EQ(c->layout_grid.height, 40.0 / h * 100.0);
    EXPECT_DOUBLE_EQ(c->layout_grid.x, (60.0 + dx) / w - 0.5);
    EXPECT_DOUBLE_EQ(c->layout_grid.y, (30.0 + dy) / h - 0.5);
    EXPECT_DOUBLE_EQ(c->divine_proportion.size, 80.0 / w * 100.0);
    EXPECT_DOUBLE_EQ(c->divine_proportion.x, (50.0 + dx) / w - 0.5);
    EXPECT_DOUBLE_EQ(c->divine_proportion.y, (50.0 + dy) / h - 0.5);
  };
  expect_over_the_content();
  undo_last_operation(false);
  EXPECT_EQ(c->width, 100);
  EXPECT_EQ(c->layout_grid, grid_before);
  EXPECT_EQ(c->divine_proportion, divine_before);
  redo_last_operation();
  EXPECT_EQ(c->width, width);
  expect_over_the_content();
}

// 80 wide, 120 high; the content moves by (10, 20).
void add_and_cut_margins(canvas* c) {
  expect_shown_grids_kept_over_the_content(c, [] { change_canvas_size(true, 20, 10, 0, -30); }, 80, 120, 10, 20);
}

TEST_F(CanvasSize, ShownGridsKeepTheirSizeAndPlaceOverTheContentThroughUndoAndRedo) {
  add_and_cut_margins(c);
}

// The mask channels' records come after the canvas's in the undo record; the grids are given
// back all the same.
TEST_F(CanvasSize, ShownGridsComeBackOnUndoWhenTheCanvasHasMaskChannels) {
  ASSERT_TRUE(add_canvas_channel(c, nullptr) && add_canvas_channel(c, nullptr));
  add_and_cut_margins(c);
}

// The Crop tool's rectangle applied: the grids stay over what was kept of the picture.
TEST_F(CanvasSize, ShownGridsStayOverTheContentTheCropToolKeeps) {
  expect_shown_grids_kept_over_the_content(
      c,
      [this] {
        *crop_rect_record(c) = ShortRect{10, 20, 60, 90};
        apply_crop_rect(c, nullptr);
      },
      70, 50, -20, -10);
}

// With the pool's every level in use by steps of the same tick, as a script's are, the change
// takes the oldest record for its own, and the stroke painted just before it stays one step:
// undone after the change and redone before it.
TEST_F(CanvasSize, AStrokeJustBeforeTheChangeIsUndoneAndRedoneOnItsOwn) {
  struct Case {
    const char* name;
    ScriptCommandHandler handler;
    const char* line;
    bool on_layer;
    int16_t dh, dv;  // where a pixel of the target moves
  };
  const Case cases[] = {
      {"canvas margins", canvas_size_script, " add_top 10 add_left 10 add_bottom 0 add_right 0", false, 10, 10},
      {"canvas crop", crop_script, " cut_top 10 cut_left 10 cut_bottom 0 cut_right 0", false, -10, -10},
      {"layer cut on the right", canvas_size_script, " add_top 0 add_left 0 add_bottom 0 add_right -10", true, 0, 0},
  };
  constexpr uint32_t kInk = 0x00123456;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    layer* l = k.on_layer ? add_layer(20, 20, 40, 40, 0xFF000000u) : nullptr;
    picture* target = l ? static_cast<picture*>(l) : c;
    c->current_layer = l;
    const int16_t height = target->height, width = target->width;
    for (int i = 0; i < undo_levels; ++i) ASSERT_TRUE(begin_undo_record(c, undo_selection, 7, false));
    const ShortRect dab{20, 20, 21, 21};
    if (l)
      checkpoint_given_layer(c, l, &dab, 1);
    else
      checkpoint_canvas_pixels(c, dab, 1);
    const uint32_t before = at(target, 20, 20);
    put(target, 20, 20, kInk);
    end_undo_checkpoint();
    ASSERT_TRUE(testkit::play_script_line(k.handler, k.line));
    const int16_t h = static_cast<int16_t>(20 + k.dh), v = static_cast<int16_t>(20 + k.dv);
    ASSERT_NE(target->width, width);
    ASSERT_EQ(at(target, h, v), kInk);
    for (int pass = 0; pass < 2; ++pass) {
      undo_last_operation(false);
      EXPECT_EQ(target->height, height);
      EXPECT_EQ(target->width, width);
      EXPECT_EQ(at(target, 20, 20), kInk) << "the change undone, pass " << pass;
      undo_last_operation(false);
      EXPECT_EQ(at(target, 20, 20), before) << "the stroke undone, pass " << pass;
      redo_last_operation();
      EXPECT_EQ(at(target, 20, 20), kInk) << "the stroke redone, pass " << pass;
      redo_last_operation();
      EXPECT_NE(target->width, width);
      EXPECT_EQ(at(target, h, v), kInk) << "the change redone, pass " << pass;
    }
    c->current_layer = nullptr;
  }
}

// Margins on the top and left move the wet paint inside its plane; it goes on spreading and
// drying where it now lies, the canvas's digital wet paint and a watercolour layer's water alike.
TEST_F(CanvasSize, WetPaintTheMarginsMoveStaysLiveWhereItNowLies) {
  ASSERT_TRUE(testkit::lay_wet_paint(c, ShortRect{5, 2, 6, 3}));
  change_canvas_size(true, 10, 20, 0, 0);
  testkit::expect_spreads_and_dries(c, 22, 15, 23, 15);

  water_color_layer* w = create_water_color_layer_for_rect(c, ShortRect{10, 10, 30, 30});
  ASSERT_NE(w, nullptr);
  c->append_child(w);
  c->set_current_layer(w);
  const uint32_t water = water_bits(50.0f);
  w->plane_database(kWaterPlane)->pb_put(2, 2, 1, &water);
  w->find_wet_area();
  ASSERT_FALSE(w->dry);
  change_canvas_size(true, 0, 20, 0, 0);
  ASSERT_EQ(water_value(w->plane_database(kWaterPlane)->GetPixel(2, 22)), 50.0f);  // moved with its column
  // The wet rectangle, where the drying step looks for water, holds it.
  EXPECT_FALSE(w->dry);
  EXPECT_TRUE(w->wet_rect.left <= 22 && 22 < w->wet_rect.right && w->wet_rect.top <= 2 && 2 < w->wet_rect.bottom)
      << w->wet_rect.left << ".." << w->wet_rect.right;
  c->set_current_layer(nullptr);
}

TEST_F(CanvasSize, AReductionToNothingIsRefusedAndOneThatLeavesALayerOutsideRemovesIt) {
  change_canvas_size(true, -60, 0, -60, 0);
  EXPECT_EQ(c->height, 100);
  EXPECT_TRUE(recording_.bytes.empty());
  layer* outside = add_square_layer(80, 80, 10);
  add_square_layer(10, 10, 10);
  change_canvas_size(true, 0, 0, -40, -40);
  EXPECT_EQ(c->height, 60);
  EXPECT_EQ(c->width, 60);
  int count = 0;
  bool still_there = false;
  for (ListNode* n = c->children.next; n != &c->children; n = n->next, ++count)
    still_there = still_there || cruiser::from_link(n) == outside;
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(still_there);
  EXPECT_EQ(at(c, 59, 0), 59u);
  // A pure reduction is written as a crop with the amounts cut.
  EXPECT_EQ(recorded_text(), "crop cut_top 0 cut_left 0 cut_bottom 40 cut_right 40\n");
  undo_last_operation(false);
  EXPECT_EQ(c->height, 100);
  count = 0;
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) ++count;
  EXPECT_EQ(count, 2);
}

// Margins that would grow the canvas or a layer past the largest side, or a script's cut that
// would leave a layer with nothing, are refused before anything is begun: no step to undo that
// does nothing, no record, and the step before stays the one that undo takes back.
TEST_F(CanvasSize, ASizePastTheLargestSideOrALayerCutToNothingIsRefusedWithoutAStep) {
  layer* l = add_square_layer(10, 10, 10);
  auto* group = new cruiser_group;
  group->kind = kind_group;
  layer* member = create_layer(10, 10, kEmptyLayerPixel);
  ASSERT_NE(member, nullptr);
  group->append_child(member);
  c->append_child(group);
  c->current_layer = nullptr;
  change_canvas_size(true, 0, 5, 0, 0);
  ASSERT_EQ(c->width, 105);
  const UndoRecord* before = newest_undo_record(c);
  recording_.bytes.clear();
  struct Case {
    const char* name;
    cruiser* current;
    int16_t top, left, bottom, right;
    std::vector<int16_t> messages;
  };
  const Case cases[] = {{"the canvas past the largest height", nullptr, 30000, 0, 5000, 0, {21}},
                        {"the canvas past the largest width", nullptr, 0, 32000, 0, 1000, {21}},
                        {"a layer past the largest width", l, 0, 20000, 0, 20000, {21}},
                        {"a layer cut to nothing", l, -5, 0, -5, 0, {}},
                        {"a group's layer past the largest width", group, 0, 20000, 0, 20000, {21}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c->current_layer = k.current;
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    change_canvas_size(true, k.top, k.left, k.bottom, k.right);
    EXPECT_EQ(alerts.messages(), k.messages);
    EXPECT_EQ(newest_undo_record(c), before);
    EXPECT_TRUE(recording_.bytes.empty());
    EXPECT_EQ(c->width, 105);
    EXPECT_EQ(c->height, 100);
    EXPECT_EQ(l->width, 10);
    EXPECT_EQ(l->height, 10);
    EXPECT_EQ(member->width, 10);
  }
  c->current_layer = nullptr;
  undo_last_operation(false);
  EXPECT_EQ(c->width, 100);
}

TEST_F(CanvasSize, MaskChannelsFollowTheCanvas) {
  ChannelEntry* a = add_canvas_channel(c, nullptr);
  ChannelEntry* b = add_canvas_channel(c, nullptr);
  ASSERT_TRUE(a && b);
  const uint32_t marked = 200;
  a->mask->mask_plane.database()->pb_put_mask(5, 5, 1, &marked, 0, false);
  change_canvas_size(true, 10, 10, 0, 0);
  uint8_t v = 0;
  a->mask->mask_plane.database()->pb_get_mask_packed(15, 15, 1, &v, false);
  EXPECT_EQ(v, 200);
  EXPECT_EQ(a->mask->bounds.bottom, 110);
  EXPECT_EQ(b->mask->bounds.right, 110);
  undo_last_operation(false);
  a->mask->mask_plane.database()->pb_get_mask_packed(5, 5, 1, &v, false);
  EXPECT_EQ(v, 200);
  EXPECT_EQ(a->mask->bounds.bottom, 100);
}

TEST_F(CanvasSize, ALayerGrowsAroundItsPixelsAndKeepsOneRowWhenCut) {
  layer* l = add_square_layer(40, 40, 50);
  put(l, 0, 0, 0x00123456);
  c->current_layer = l;
  change_canvas_size(true, 10, 10, 10, 10);
  EXPECT_EQ(c->width, 100);  // the canvas keeps its size
  EXPECT_EQ(l->width, 70);
  EXPECT_EQ(l->height, 70);
  EXPECT_EQ(l->origin_h, 30);
  EXPECT_EQ(l->origin_v, 30);
  EXPECT_EQ(at(l, 10, 10), 0x00123456u);  // the same canvas place
  EXPECT_EQ(at(l, 0, 0), kEmptyLayerPixel);
  undo_last_operation(false);
  EXPECT_EQ(l->width, 50);
  EXPECT_EQ(l->origin_h, 40);
  EXPECT_EQ(at(l, 0, 0), 0x00123456u);
  c->current_layer = nullptr;
  int16_t top = -80, left = 0, bottom = -50, right = 0;
  keep_one_row_and_column(100, 100, &top, &left, &bottom, &right);
  EXPECT_EQ(top, -49);
  EXPECT_EQ(bottom, -50);
}

// A dynamic layer's plug-in renders into the layer's planes, so it hears the margins they were
// given; a layer whose plug-in asked for a fixed size is refused with a message and left alone.
TEST_F(CanvasSize, ADynamicLayerTellsItsPluginAndAFixedSizeOneIsRefused) {
  static std::vector<int16_t> told;
  told.clear();
  testkit::RecordingPlugin plugin({{kPluginItemFloater, L"Glow", "Glow"}});
  plugin.answer = [](const char* selector, void* message) -> int32_t {
    if (std::string(selector) == kFloaterResizeSelector) {
      const auto* m = static_cast<const PluginFloaterResizeMessage*>(message);
      told.assign(std::begin(m->values), std::end(m->values));
    }
    return 0;
  };
  auto* d = new cruiser_plugin;
  ASSERT_NE(init_layer(d, 50, 50, kEmptyLayerPixel), nullptr);
  d->kind = kind_dynamic_layer;
  d->plugin = testkit::RecordingPlugin::entry("Glow");
  d->origin_h = d->origin_v = 40;
  d->bounds = ShortRect{40, 40, 90, 90};
  c->append_child(d);
  c->current_layer = d;
  change_canvas_size(true, 10, 3, 0, 5);
  EXPECT_EQ(d->height, 60);
  EXPECT_EQ(d->width, 58);
  EXPECT_EQ(told, (std::vector<int16_t>{10, 0, 5, 3}));  // top, bottom, right, left

  told.clear();
  d->plugin_flags |= kFloaterFixedSize;
  testkit::ProgramAlerts alerts({1});
  change_canvas_size(true, 10, 3, 0, 5);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{574});
  EXPECT_EQ(d->height, 60);
  EXPECT_EQ(d->width, 58);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(recorded_words(kCanvasSizeOpcode).size(), 1u);  // the refusal is not recorded
  c->current_layer = nullptr;
  d->plugin = nullptr;
}

TEST_F(CanvasSize, TheScriptLineReparsesToTheSameValuesAndPlaysBack) {
  ScriptSession out;
  const std::string line = " add_top 10 add_left 0 add_bottom -20 add_right 0";
  ScriptTextCursor cursor = script_cursor(line, &out);
  ASSERT_TRUE(canvas_size_script(kScriptParse, &out, nullptr, &cursor));
  ASSERT_EQ(out.bytes.size(), 16u);
  ScriptSession in;
  in.bytes = out.bytes;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
  std::string text;
  set_script_print_target(&text);
  ASSERT_TRUE(canvas_size_script(kScriptPrint, &in, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(text, "canvas_size add_top 10 add_left 0 add_bottom -20 add_right 0\n");
  in.read_position = 8;
  ASSERT_TRUE(canvas_size_script(kScriptPlay, &in, &h, nullptr));
  EXPECT_EQ(c->height, 90);
  EXPECT_EQ(recorded_text(), text);
  const std::string bad = " add_top 10 add_left 0";
  ScriptTextCursor short_cursor = script_cursor(bad, &out);
  EXPECT_FALSE(canvas_size_script(kScriptParse, &out, nullptr, &short_cursor));
}

// The dialog: a timer of the test, which the dialog's loop hands to the dispatcher while it
// waits, types into the fields and clicks OK.
struct DialogInput {
  plat::test::Desktop* desktop = nullptr;
  bool scheduled = false;
  std::string typed_top;
  std::string typed_right;
  std::wstring title;
};
DialogInput g_input;

void CALLBACK answer_canvas_size(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* dialog = tbx_front_window();
  if (!dialog || tbx_count_dialog_items(dialog) != 24 || g_input.scheduled) return;
  g_input.scheduled = true;
  plat::test::InputScript& input = g_input.desktop->input();
  input.at(plat::test::ms(0));
  auto click = [&](int16_t item) {
    ShortRect r{};
    tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
    input.after(plat::test::ms(30)).move_to(POINT{(r.left + r.right) / 2 + dialog->port.globalOriginH,
                                                   (r.top + r.bottom) / 2 + dialog->port.globalOriginV}).click();
  };
  // The top field's text is selected when the dialog opens: typing replaces it.
  for (char ch : g_input.typed_top) input.after(plat::test::ms(10)).key(static_cast<UINT>(ch), static_cast<wchar_t>(ch));
  click(19);  // the right field's label selects that field's text
  for (char ch : g_input.typed_right) input.after(plat::test::ms(10)).key(ch == '-' ? VK_OEM_MINUS : static_cast<UINT>(ch), static_cast<wchar_t>(ch));
  click(1);
}

TEST_F(CanvasSize, TheDialogTakesTheTypedMarginsAndAllZerosIsAnEmptyCrop) {
  g_input = DialogInput{};
  g_input.desktop = &desktop_;
  g_input.typed_top = "12";
  g_input.typed_right = "-30";
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, answer_canvas_size);
  change_canvas_size(false, 0, 0, 0, 0);
  EXPECT_TRUE(g_input.scheduled);
  EXPECT_EQ(c->height, 112);
  EXPECT_EQ(c->width, 70);
  EXPECT_FALSE(main_menus_disabled());
  recording_.bytes.clear();
  g_input = DialogInput{};
  g_input.desktop = &desktop_;
  change_canvas_size(false, 0, 0, 0, 0);
  KillTimer(nullptr, timer);
  EXPECT_EQ(c->height, 112);
  EXPECT_EQ(recorded_text(), "crop cut_top 0 cut_left 0 cut_bottom 0 cut_right 0\n");
}

// Expand Floater asks for the margins in the same dialog and gives them to the current layer.
TEST_F(CanvasSize, ExpandFloaterGivesTheTypedMarginsToTheCurrentLayer) {
  layer* l = add_square_layer(40, 40, 50);
  c->current_layer = l;
  g_input = DialogInput{};
  g_input.desktop = &desktop_;
  g_input.typed_top = "12";
  g_input.typed_right = "-30";
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, answer_canvas_size);
  expand_current_layer();
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_input.scheduled);
  EXPECT_EQ(c->height, 100);  // the canvas keeps its size
  EXPECT_EQ(l->height, 62);
  EXPECT_EQ(l->width, 20);
  EXPECT_EQ(l->origin_v, 28);
  EXPECT_EQ(c->document_changed.changed, 1);
  c->current_layer = nullptr;
}

TEST_F(CanvasSize, CroppingKeepsTheRectangleAndIsRecordedAsItsCuts) {
  ShortRect* r = crop_rect_record(c);
  ASSERT_NE(r, nullptr);
  *r = ShortRect{10, 20, 60, 90};
  put(c, 25, 12, 0x00ABCDEF);
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{0, 0, 5, 5};
  apply_crop_rect(c, nullptr);
  EXPECT_EQ(c->height, 50);
  EXPECT_EQ(c->width, 70);
  EXPECT_EQ(at(c, 5, 2) & 0x00FFFFFF, 0x00ABCDEFu);  // the rectangle's pixels, now at the origin
  EXPECT_EQ(c->selection_active, 0);  // the selection was dropped first
  EXPECT_EQ(crop_rect_record(c)->bottom, 0);  // emptied
  EXPECT_NE(recorded_text().find("crop cut_top 10 cut_left 20 cut_bottom 40 cut_right 10\n"), std::string::npos);
  // Played back, the record cuts the same amounts again; a negative cut reads as 0.
  ScriptSession out;
  const std::string line = " cut_top -5 cut_left 10 cut_bottom 0 cut_right 0";
  ScriptTextCursor cursor = script_cursor(line, &out);
  ASSERT_TRUE(crop_script(kScriptParse, &out, nullptr, &cursor));
  ScriptSession in;
  in.bytes = out.bytes;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_TRUE(crop_script(kScriptPlay, &in, &h, nullptr));
  EXPECT_EQ(c->height, 50);
  EXPECT_EQ(c->width, 60);
  // Cancelling only empties the rectangle.
  *crop_rect_record(c) = ShortRect{1, 1, 5, 5};
  cancel_crop_rect(c, nullptr);
  EXPECT_EQ(crop_rect_record(c)->right, 0);
  EXPECT_EQ(c->width, 60);
}

TEST_F(CanvasSize, TheCropRatioIsWidthOverHeightAndOneForAZeroHeight) {
  set_crop_ratio_width(3 << 16);
  set_crop_ratio_height(2 << 16);
  EXPECT_DOUBLE_EQ(crop_settings().ratio, 1.5);
  set_crop_ratio_height(0);
  EXPECT_DOUBLE_EQ(crop_settings().ratio, 1.0);
  set_crop_ratio_width(1 << 16);
  set_crop_ratio_height(1 << 16);
}

}  // namespace

namespace {

// Each pixel of the layer names its own column; the mask hides the pixels of the left columns.
constexpr int16_t kHiddenColumns = 20;
uint8_t mask_at(const LayerMask& m, int16_t h, int16_t v) {
  const ShortRect r = mask_bounds_in_canvas(m);
  if (h < r.left || h >= r.right || v < r.top || v >= r.bottom) return m.fill;
  uint8_t value = 0;
  m.mask_plane.database()->pb_get_mask_packed(static_cast<int16_t>(v - r.top), static_cast<int16_t>(h - r.left), 1,
                                              &value, false);
  return value;
}

// The number of the layer's pixels whose mask value is not the one their column was given.
int32_t pixels_off_their_mask(layer* l) {
  int32_t off = 0;
  IPictureDatabase* db = l->plane_database(plane_colour);
  for (int16_t y = 0; y < l->height; ++y)
    for (int16_t x = 0; x < l->width; ++x) {
      uint32_t p = 0;
      db->pb_get(y, x, 1, &p);
      if ((p >> 24) != 0) continue;  // a clear margin the step added
      const uint8_t wanted = p <= kHiddenColumns ? 0 : 255;
      if (mask_at(*l->layer_mask, static_cast<int16_t>(x + l->origin_h), static_cast<int16_t>(y + l->origin_v)) !=
          wanted)
        ++off;
    }
  return off;
}

}  // namespace

// A painted step widens the layer to the right, then Canvas Size changes its bounds: undoing and
// redoing both while the layer is hidden, then fitting the mask as drawing it again does, leaves
// every pixel under the mask value it had, however the bounds given back differ from the ones
// the mask was last fitted to.
TEST_F(CanvasSize, ALayersMaskStaysUnderItsPixelsThroughUndoAndRedo) {
  struct Case {
    const char* name;
    bool on_layer;
    int16_t top, left, bottom, right;
  };
  const Case cases[] = {
      {"layer margins", true, 10, 10, 10, 10},
      {"layer margins on the left", true, 0, 30, 0, 0},
      {"layer cut on the left", true, 0, -10, 0, 0},
      {"layer cut on the top and left", true, -10, -10, 0, 0},
      {"layer cut on the right", true, 0, 0, 0, -10},
      {"canvas margins", false, 10, 10, 0, 0},
      {"canvas crop", false, -10, -10, 0, 0},
  };
  auto fit_and_count = [this](layer* l) {
    fit_layer_mask_to_layer(l, c->bounds);
    return pixels_off_their_mask(l);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Pixels in the left 40 of 60 columns; the mask hides the first 20 of them.
    layer* l = add_layer(30, 40, 50, 60, kEmptyLayerPixel);
    for (int16_t y = 0; y < 50; ++y)
      for (int16_t x = 0; x < 40; ++x) put(l, x, y, static_cast<uint32_t>(x + 1));  // opaque
    update_layer_bounds(l, true);
    ASSERT_EQ(l->bounds.right, 70);
    ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
    LayerMask* m = l->layer_mask;
    const ShortRect mr = mask_bounds_in_canvas(*m);
    std::vector<uint8_t> hidden(kHiddenColumns, 0);
    for (int16_t y = 40; y < 90; ++y)
      m->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(y - mr.top), static_cast<int16_t>(30 - mr.left),
                                                   kHiddenColumns, hidden.data());
    ASSERT_EQ(fit_and_count(l), 0);
    checkpoint_given_layer(c, l, nullptr, 1);  // a stroke's pixel step
    for (int16_t y = 0; y < 50; ++y)
      for (int16_t x = 40; x < 50; ++x) put(l, x, y, static_cast<uint32_t>(x + 1));
    end_undo_checkpoint();
    update_layer_bounds(l, false);
    ASSERT_EQ(l->bounds.right, 80);
    c->current_layer = k.on_layer ? l : nullptr;
    change_canvas_size(true, k.top, k.left, k.bottom, k.right);
    EXPECT_EQ(fit_and_count(l), 0) << "done";
    // Hidden, the layer is not drawn, so nothing fits its mask between the steps undone or redone;
    // showing it again does.
    l->flags |= kItemHidden;
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < 2; ++i) undo_last_operation(false);
      EXPECT_EQ(l->bounds.right, 70);
      EXPECT_EQ(fit_and_count(l), 0) << "undone, pass " << pass;
      for (int i = 0; i < 2; ++i) redo_last_operation();
      EXPECT_EQ(fit_and_count(l), 0) << "redone, pass " << pass;
    }
    c->current_layer = nullptr;
  }
}
