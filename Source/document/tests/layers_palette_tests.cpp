// The Layers palette's list on the headless desktop: rows in the walk's order with their parts,
// the icons by kind, clicks on the eye column, the lock box, a group's square and the names, a
// drag that moves a layer, and what the rows look like.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "bound_control_spy.h"
#include "composite_methods.h"
#include "desktop.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/opacity_values.h"
#include "document/layers/layer_controls.h"
#include "commands/slider_procedures.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_attributes_dialog.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layer_order.h"
#include "shapes/item_selection_path.h"
#include "document/undo/undo_redo.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"
#include "palettes/CThumbListSettings.h"
#include "palettes/ThumbnailCache.h"
#include "palettes/list_context_menus.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/quickdraw_rect_object.h"
#include "commands/control_binding.h"
#include "document/layers/layers_palette_window.h"
#include "bound_layer_list.h"
#include "port_pixels.h"
#include "program_alerts.h"
#include "tbx_control.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "scoped_tool.h"
#include "undo_fixture.h"
#include "document/tree/LayerMask.h"
#include "selection/mask_channels.h"
#include "selection/selection_commands.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/channel_list_records.h"
#include "selection/channel_list.h"
#include "document/undo/undo_checkpoint.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_palette.h"
#include "text/text_record.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"

namespace {

using plat::test::ms;
using undotest::UndoFixture;
using undotest::recorded_opcodes;
using testkit::BoundControlSpy;

constexpr ShortRect kList{0, 0, 400, 200};

class LayersPalette : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    thumb_list_settings().SetLayerSizeIndex(1);
    // The list outlives each test, whose clicks count their times from the start again: the
    // last click of an earlier test would make this test's first click on its row a second one.
    CFloThumbList::Instance().ForgetLastClick();
    c = make_canvas(100, 80, 9);
    current_canvas = c;
    // The palette's list answers clicks only while a document is open in a window.
    document_window_ = new_hidden_doc_window(c);
    ASSERT_NE(document_window_, nullptr);
    a = named("a");
    b = named("b");
    g = create_layer_group();
    g->name = "G";
    g->open = 1;
    c->append_child(g);
    m = named("m");
    list_unlink(m->link);
    g->append_child(m);
  }
  void TearDown() override {
    if (window_) {
      tbx_set_current_port(nullptr);
      tbx_dispose_window(window_);
    }
    if (document_window_) {
      // The window's tree only: the document is the fixture's.
      TbxWindowRecord* frame = document_window_->GetToolboxWindow();
      c->window = nullptr;
      delete document_window_;
      tbx_dispose_window(frame);
    }
    UndoFixture::TearDown();
  }
  layer* named(const char* name) {
    layer* l = add_layer(c, 30, 20, 0, 0);
    l->name = name;
    return l;
  }
  // A click on the row at (h, v within the row).
  ShortPoint at_row(int32_t row, int16_t h, int16_t v = 10) const {
    return ShortPoint{static_cast<int16_t>(kList.top + row * CFloThumbList::Instance().RowHeight() + v), h};
  }
  void open_window() {
    ShortRect r = kList;
    window_ = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01L"), true, kTbxPopupProc, kTbxInFront, false, 0);
    tbx_set_current_port(&window_->port);
  }
  std::string order() const {
    std::string s;
    for (ListNode* n = c->children.next; n != &c->children; n = n->next) s += cruiser::from_link(n)->name;
    return s;
  }
  canvas* c = nullptr;
  layer *a = nullptr, *b = nullptr, *m = nullptr;
  cruiser_group* g = nullptr;
  plat::test::Desktop desktop;
  TbxWindowRecord* window_ = nullptr;
  BrslWinDocWindow* document_window_ = nullptr;
};

TEST_F(LayersPalette, RowsRunFromTheTopOfTheStackWithTheirPartsIndentedByDepth) {
  CFloThumbList& list = CFloThumbList::Instance();
  EXPECT_EQ(list.RowHeight(), 38);
  EXPECT_EQ(list.TotalRows(), 5);
  const struct {
    int32_t row;
    const cruiser* item;
    int16_t thumb_left;
  } rows[] = {{0, g, 23}, {1, m, 23 + 40}, {2, b, 23}, {3, a, 23}, {4, c, 23}};
  for (const auto& r : rows) {
    EXPECT_EQ(layer_list_item_at_row(r.row), r.item) << r.row;
    const LayerRowParts p = list.RowParts(kList, r.row, r.item->tree_level);
    EXPECT_EQ(p.thumb.left, r.thumb_left) << r.row;
    EXPECT_EQ(p.line.top, r.row * 38 + (r.row == 0 ? 1 : 0)) << r.row;
    EXPECT_EQ(p.lock_mark.right, kList.right - 1 - 3);
    EXPECT_EQ(p.lock_box.left, p.lock_mark.left + 1);
  }
  g->open = 0;
  EXPECT_EQ(list.TotalRows(), 4);
  EXPECT_EQ(list.RowAt(kList, at_row(1, 50)), 1);
  EXPECT_EQ(list.RowAt(kList, at_row(4, 50)), -1);
}

// A row's help tag is its item's name, at most 32 characters; the canvas row has its label; off
// the rows, or for an item without a name, there is none.
TEST_F(LayersPalette, TheHelpTagNamesTheRowUnderThePointer) {
  CFloThumbList& list = CFloThumbList::Instance();
  unsigned char text[256] = {};
  ASSERT_TRUE(list.GetHelpText(kList, at_row(2, 50), text));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "b");
  a->name = std::string(40, 'x');
  ASSERT_TRUE(list.GetHelpText(kList, at_row(3, 50), text));
  EXPECT_EQ(text[0], 32);
  EXPECT_TRUE(list.GetHelpText(kList, at_row(4, 50), text));  // the canvas row's label
  EXPECT_GT(text[0], 0);
  EXPECT_FALSE(list.GetHelpText(kList, at_row(5, 50), text));
  EXPECT_FALSE(list.GetHelpText(kList, ShortPoint{kList.top, static_cast<int16_t>(kList.right - 1)}, text));
  b->name.clear();
  EXPECT_FALSE(list.GetHelpText(kList, at_row(2, 50), text));
  EXPECT_FALSE(list.GetHelpText(kList, at_row(2, 50), nullptr));
  // Without a thumbnail cache every row is to be made anew; a group never.
  EXPECT_TRUE(list.RowNeedsRefresh(2));
  EXPECT_TRUE(list.RowNeedsRefresh(99));
}

TEST_F(LayersPalette, KindIconsFollowTheKindTheMethodAndTheCloneSourceMark) {
  EXPECT_EQ(CFloThumbList::KindIconId(nullptr), kNoItemPicture);
  EXPECT_EQ(CFloThumbList::KindIconId(c), 0);
  EXPECT_EQ(CFloThumbList::KindIconId(g), kOpenGroupPicture);
  EXPECT_EQ(CFloThumbList::KindIconId(a), kImageLayerPicture);
  a->composite_method = kCompositeAbsorption;
  EXPECT_EQ(CFloThumbList::KindIconId(a), kAbsorbingLayerPicture);
  a->flags |= kItemCloneSource;
  EXPECT_EQ(CFloThumbList::KindIconId(a), kCloneSourcePicture);
  g->open = 0;
  EXPECT_EQ(CFloThumbList::KindIconId(g), kClosedGroupPicture);
}

// A layer with a layer mask shows the mask one column right of its thumbnail, crossed out while
// it is off; the darker frame is on the square painting goes into, and a press on the other
// selected square moves the target there (the mask's view over the document goes off).
TEST_F(LayersPalette, ALayerMaskShowsBesideItsLayerAndAPressOnEitherSquareMakesItTheTarget) {
  auto* mask = new LayerMask;
  ASSERT_TRUE(mask->mask_plane.adopt(IRIP::CreatePictureDatabase(8, 20, 0, tdt_pixel32, 0.0, 0.0), b));
  mask->bounds = ShortRect{0, 0, 20, 30};
  b->layer_mask = mask;
  mask->shown = 1;
  b->selected = 1;
  c->set_current_layer(b);
  if (!c->thumbnails) c->thumbnails = ThumbnailCache::Create(c);
  new_channel_entry(c, c, kChannelEntryCanvas, "RGB", nullptr);  // the image's own row, as a new document has
  rebuild_channels_list();
  ASSERT_NE(find_channel_entry(kChannelEntryLayerMask, 1), nullptr);
  select_channel(c, channel_entry_at(c, 0));  // painting goes into the layer's pixels
  open_window();
  CFloThumbList& list = CFloThumbList::Instance();
  const LayerRowParts p = list.RowParts(kList, 2, b->tree_level);
  ASSERT_EQ(list.RowAt(kList, ShortPoint{static_cast<int16_t>(p.thumb.top + 4), static_cast<int16_t>(p.thumb.left + 4)}), 2);
  const ShortRect layer_square = list.ThumbRect(b, p), mask_square = list.MaskThumbRect(b, p);
  EXPECT_EQ(mask_square.left, layer_square.left + list.RowHeight());
  auto pixel = [&](int h, int v) { return testkit::port_pixel(desktop, window_, h, v); };
  list.Draw(&window_->port, kList);
  EXPECT_EQ(pixel(layer_square.left - 1, layer_square.top + 5), 0u);  // the layer's pixels are the target
  EXPECT_EQ(pixel(mask_square.left - 1, mask_square.top + 5), kRowSeparatorColour);
  EXPECT_EQ(pixel(mask_square.left + 5, mask_square.top + 5), 0x00FF8080u);  // off: crossed out
  mask->enabled = 1;
  list.Draw(&window_->port, kList);
  EXPECT_NE(pixel(mask_square.left + 5, mask_square.top + 5), 0x00FF8080u);
  undotest::start_recording_session();
  list.Click(kList, ShortPoint{static_cast<int16_t>(mask_square.top + 4), static_cast<int16_t>(mask_square.left + 4)}, 0, nullptr);
  EXPECT_EQ(channel_mask_record(c->current_channel), mask);
  EXPECT_EQ(mask->shown, 0);
  list.Draw(&window_->port, kList);
  EXPECT_EQ(pixel(mask_square.left - 1, mask_square.top + 5), 0u);
  EXPECT_EQ(pixel(layer_square.left - 1, layer_square.top + 5), kRowSeparatorColour);
  // Pressing the mask again changes nothing; the layer's square takes the target back.
  list.Click(kList, ShortPoint{static_cast<int16_t>(mask_square.top + 4), static_cast<int16_t>(mask_square.left + 4)}, 0, nullptr);
  EXPECT_EQ(channel_mask_record(c->current_channel), mask);
  list.Click(kList, ShortPoint{static_cast<int16_t>(layer_square.top + 4), static_cast<int16_t>(layer_square.left + 4)}, 0, nullptr);
  EXPECT_EQ(c->current_channel, channel_entry_at(c, 0));
  const std::vector<int16_t> recorded = recorded_opcodes();
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), kSelectMaskOpcode), 2);
  free_layer_mask(b);
}

// A tool that cannot let go keeps the current layer and the selection as they are; under the
// Transform tool Shift does not add to the selection, the press selects the row alone.
TEST_F(LayersPalette, TheCurrentToolCanKeepTheLayerItWorksOnAndTheTransformToolSelectsOneRow) {
  CFloThumbList& list = CFloThumbList::Instance();
  a->selected = 1;
  c->set_current_layer(a);
  {
    testkit::ScopedTool<testkit::RecordingTool> tool;
    tool->ready = false;
    EXPECT_TRUE(list.Click(kList, at_row(2, 100), 0, nullptr));  // b's name
    EXPECT_EQ(c->current_layer, a);
    EXPECT_EQ(b->selected, 0);
    EXPECT_EQ(a->selected, 1);
  }
  {
    testkit::ScopedTool<testkit::RecordingTool> transform(Vantyr::Brisal::Tools::kTransformTool);
    list.Click(kList, at_row(2, 100), kTbxShiftKey, nullptr);
    EXPECT_EQ(c->current_layer, b);
    EXPECT_EQ(a->selected, 0);
  }
}

// A shift-click adds a row to the selection or takes it out, and the topmost selected row becomes
// the current layer: adding a row below the current one keeps it, adding one above moves to it.
TEST_F(LayersPalette, AfterAShiftClickTheTopmostSelectedRowIsTheCurrentLayer) {
  CFloThumbList& list = CFloThumbList::Instance();
  // Rows: 0 the group, 1 its member, 2 b, 3 a, 4 the canvas.
  ASSERT_TRUE(list.Click(kList, at_row(2, 100), 0, nullptr));
  ASSERT_EQ(c->current_layer, b);
  list.Click(kList, at_row(3, 100), kTbxShiftKey, nullptr);
  EXPECT_EQ(a->selected, 1);
  EXPECT_EQ(b->selected, 1);
  EXPECT_EQ(c->current_layer, b);
  list.Click(kList, at_row(2, 100), kTbxShiftKey, nullptr);
  EXPECT_EQ(b->selected, 0);
  EXPECT_EQ(c->current_layer, a);
  list.Click(kList, at_row(2, 100), kTbxShiftKey, nullptr);
  EXPECT_EQ(b->selected, 1);
  EXPECT_EQ(c->current_layer, b);
}

// Choosing a text layer's row shows that text's settings in the text palette, as any other way of
// making a text layer current does: its size, leading, alignment and curve style.
TEST_F(LayersPalette, ChoosingATextLayersRowLoadsItsSettingsIntoTheTextPalette) {
  const TextPaletteState saved = text_palette_state();
  text_cruiser* t = create_text_layer(20 << 16, 50 << 16, c, &c->view.viewTransform);
  ASSERT_NE(t, nullptr);
  if (!t->text_record->font) {
    release_cruiser(t);
    GTEST_SKIP() << "no font installed";
  }
  c->append_child(t);
  t->text_record->set_point_size(48.0f);
  t->text_record->set_leading(1.5f);
  t->text_record->set_justification(1);
  t->text_record->set_curve_mode(3);
  TextPaletteState& s = text_palette_state();
  s.point_size = 24 << 16;
  s.leading = 1 << 16;
  s.justification = 0;
  s.curve_style = 0;
  CFloThumbList& list = CFloThumbList::Instance();
  // Rows: 0 the text, 1 the group, 2 its member, 3 b, 4 a, 5 the canvas.
  ASSERT_TRUE(list.Click(kList, at_row(3, 100), 0, nullptr));
  ASSERT_EQ(c->current_layer, b);
  EXPECT_EQ(s.curve_style, 0);
  ASSERT_TRUE(list.Click(kList, at_row(0, 100), 0, nullptr));
  ASSERT_EQ(c->current_layer, t);
  EXPECT_EQ(s.point_size, 48 << 16);
  EXPECT_EQ(s.leading, 3 << 15);
  EXPECT_EQ(s.justification, 1);
  EXPECT_EQ(s.curve_style, 3);
  text_palette_state() = saved;
}

TEST_F(LayersPalette, ClicksShowLockOpenAndSelectRows) {
  CFloThumbList& list = CFloThumbList::Instance();
  undotest::start_recording_session();
  ASSERT_TRUE(list.Click(kList, at_row(2, 5), 0, nullptr));  // b's eye
  EXPECT_TRUE(b->flags & kItemHidden);
  ASSERT_TRUE(list.Click(kList, at_row(0, 5), 0, nullptr));  // the group's eye reaches its member
  EXPECT_TRUE(m->flags & kItemHidden);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{256, 256}));
  const LayerRowParts p = list.RowParts(kList, 3, 1);
  list.Click(kList, ShortPoint{static_cast<int16_t>(p.lock_box.top + 2), static_cast<int16_t>(p.lock_box.left + 2)}, 0, nullptr);
  EXPECT_TRUE(a->flags & kItemLocked);
  list.Click(kList, at_row(0, 30), 0, nullptr);  // the group's square
  EXPECT_EQ(g->open, 0);
  EXPECT_EQ(g->selected, 1) << "the press selects the group too";
  list.Click(kList, at_row(1, 100), 0, nullptr);  // b, now on the second row
  EXPECT_EQ(c->current_layer, b);
  EXPECT_EQ(g->selected, 0);
  list.Click(kList, at_row(2, 100), kTbxShiftKey, nullptr);
  EXPECT_EQ(a->selected, 1);
  EXPECT_EQ(b->selected, 1);
  list.Click(kList, at_row(2, 100), kTbxShiftKey, nullptr);
  EXPECT_EQ(a->selected, 0);
  list.Click(kList, at_row(9, 100), 0, nullptr);  // below the rows
  EXPECT_EQ(b->selected, 0);
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(recorded_opcodes().back(), kDeselectOpcode);
  // With nothing selected such a press records nothing.
  const size_t records = recorded_opcodes().size();
  list.Click(kList, at_row(9, 100), 0, nullptr);
  EXPECT_EQ(recorded_opcodes().size(), records);
}

// A press that selects a layer hands its masking to the canvas; a press in an eye column or on a
// lock box leaves the selection and the current layer as they were.
TEST_F(LayersPalette, ASelectedLayersMaskingReachesTheCanvasAndEyeOrLockPressesSelectNothing) {
  CFloThumbList& list = CFloThumbList::Instance();
  a->selected = 1;
  c->set_current_layer(a);
  b->attributes.mask_enabled = 1;
  b->attributes.mask_inverted = 1;
  list.Click(kList, at_row(2, 5), 0, nullptr);  // b's eye
  EXPECT_EQ(c->current_layer, a);
  EXPECT_EQ(b->selected, 0);
  const LayerRowParts p = list.RowParts(kList, 2, 1);
  list.Click(kList, ShortPoint{static_cast<int16_t>(p.lock_box.top + 2), static_cast<int16_t>(p.lock_box.left + 2)}, 0, nullptr);
  EXPECT_TRUE(b->flags & kItemLocked);
  EXPECT_EQ(c->current_layer, a);
  EXPECT_EQ(c->current_mask_enabled, 0);
  list.Click(kList, at_row(2, 100), 0, nullptr);  // b's name
  EXPECT_EQ(c->current_layer, b);
  EXPECT_EQ(a->selected, 0);
  EXPECT_EQ(c->current_mask_enabled, 1);
  EXPECT_EQ(c->current_mask_inverted, 1);
}

TEST_F(LayersPalette, DraggingARowMovesTheLayerAndUndoTakesItBack) {
  open_window();
  const ShortPoint press = at_row(3, 100);  // a, the bottom layer
  desktop.input().at(ms(0)).move_to({press.h, press.v}).press(plat::test::Button::Left);
  desktop.run_until_idle();
  const ShortPoint to = at_row(0, 100);
  desktop.input().at(ms(50)).move_to({to.h, to.v}).at(ms(100)).release(plat::test::Button::Left);
  undotest::start_recording_session();
  ASSERT_TRUE(CFloThumbList::Instance().Click(kList, press, 0, &window_->port));
  EXPECT_EQ(order(), "bGa");
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kOpFloaterMove, kItemSelectionPathOpcode}));
  undo_last_operation(false);
  EXPECT_EQ(order(), "abG");
}

// The row follows the pointer as it moves; dragged back to where it started it leaves no undo
// step and no record.
TEST_F(LayersPalette, ARowFollowsTheDragAndADragBackLeavesNothingToUndo) {
  open_window();
  CFloThumbList& list = CFloThumbList::Instance();
  list.SetHeight(static_cast<int16_t>(kList.bottom - kList.top));
  const ShortPoint press = at_row(3, 100);  // a, the bottom layer
  const ShortPoint up = at_row(1, 100), back = at_row(3, 100);
  // Onto the group's member m: a goes into the group, above m, as one step.
  desktop.input().at(ms(0)).move_to({press.h, press.v}).press(plat::test::Button::Left);
  desktop.run_until_idle();
  desktop.input().at(ms(40)).move_to({up.h, up.v}).at(ms(80)).release(plat::test::Button::Left);
  undotest::start_recording_session();
  ASSERT_TRUE(list.Click(kList, press, 0, &window_->port));
  EXPECT_EQ(order(), "bG");
  EXPECT_EQ(a->link.prev, &m->link);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kOpFloaterMove, kItemSelectionPathOpcode}));
  undo_last_operation(false);
  EXPECT_EQ(order(), "abG");
  // Up and back down again.
  desktop.input().at(ms(200)).move_to({press.h, press.v}).press(plat::test::Button::Left);
  desktop.run_until_idle();
  desktop.input().at(ms(240)).move_to({up.h, up.v}).at(ms(280)).move_to({back.h, back.v}).at(ms(320)).release(plat::test::Button::Left);
  undotest::start_recording_session();
  UndoRecord* newest = newest_undo_record(c);
  ASSERT_TRUE(list.Click(kList, press, 0, &window_->port));
  EXPECT_EQ(order(), "abG");
  EXPECT_EQ(newest_undo_record(c), newest);  // the drag's step went again
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kItemSelectionPathOpcode}));
  list.SetHeight(0);
}

// Thumbnails come from the document's cache: once drawn a row is not stale until the cache forgets
// its item, and a refresh draws only such rows (their thumbnails, nothing else).
TEST_F(LayersPalette, ARefreshDrawsOnlyTheThumbnailsTheCacheForgot) {
  if (!c->thumbnails) c->thumbnails = ThumbnailCache::Create(c);
  open_window();
  CFloThumbList& list = CFloThumbList::Instance();
  EXPECT_TRUE(list.RowNeedsRefresh(2));
  list.Draw(&window_->port, kList);
  for (int32_t row : {1, 2, 3, 4}) EXPECT_FALSE(list.RowNeedsRefresh(row)) << row;
  EXPECT_FALSE(list.RowNeedsRefresh(0)) << "a group has no thumbnail";
  c->thumbnails->ForgetLayer(b);
  EXPECT_TRUE(list.RowNeedsRefresh(2));
  EXPECT_FALSE(list.RowNeedsRefresh(3));
  paint_rect_packed(&window_->port, &kList, 0x00FFFFFF);
  list.DrawUncachedOnly(&window_->port, kList);
  auto pixel = [&](int h, int v) { return testkit::port_pixel(desktop, window_, h, v); };
  const LayerRowParts stale = list.RowParts(kList, 2, b->tree_level), kept = list.RowParts(kList, 3, a->tree_level);
  EXPECT_EQ(pixel(stale.thumb.left + 4, stale.thumb.top + 4), 0x00FFFFFFu);  // b's clear pixels over white
  EXPECT_EQ(pixel(stale.thumb.left - 1, stale.thumb.top + 4), 0u);               // its frame
  EXPECT_EQ(pixel(kept.thumb.left - 1, kept.thumb.top + 4), 0x00FFFFFFu);       // a's row was not drawn
  EXPECT_EQ(pixel(stale.eye.left + 1, stale.eye.top + 4), 0x00FFFFFFu);         // nor b's eye box
  EXPECT_FALSE(list.RowNeedsRefresh(2));
  // The watercolour animation draws a row only on a visible line.
  paint_rect_packed(&window_->port, &kList, 0x00FFFFFF);
  const ShortRect two_lines{kList.top, kList.left, static_cast<int16_t>(kList.top + 2 * list.RowHeight()), kList.right};
  list.RedrawRowWithIcon(&window_->port, two_lines, 150, 2);
  EXPECT_EQ(pixel(stale.eye.left + 1, stale.eye.top + 4), 0x00FFFFFFu);
  list.RedrawRowWithIcon(&window_->port, kList, 150, 2);
  EXPECT_NE(pixel(stale.eye.left + 1, stale.eye.top + 4), 0x00FFFFFFu);
}

// After a stroke the idle work redraws the stale rows while the document's port is current: what
// it draws must reach the screen then, not at the palette's next repaint.
TEST_F(LayersPalette, TheRefreshAfterAStrokeShowsOnTheScreenAtOnce) {
  if (!c->thumbnails) c->thumbnails = ThumbnailCache::Create(c);
  open_window();
  testkit::BoundLayerList bound(window_, kList);
  paint_rect_packed(&window_->port, &kList, 0x00FFFFFF);
  tbx::present_window(window_);
  auto shown = [&](int h, int v) { return testkit::shown_pixel(desktop, window_, h, v); };
  const LayerRowParts row = CFloThumbList::Instance().RowParts(kList, 2, b->tree_level);
  ASSERT_EQ(shown(row.thumb.left - 1, row.thumb.top + 4), 0x00FFFFFFu);
  tbx_set_current_port(nullptr);
  refresh_layer_list_thumbnails();
  EXPECT_EQ(shown(row.thumb.left - 1, row.thumb.top + 4), 0u) << "b's thumbnail frame";
}

TEST_F(LayersPalette, ASelectedRowShowsTheHighlightAndRowsAreParted) {
  open_window();
  c->set_current_layer(b);
  CFloThumbList::Instance().Draw(&window_->port, kList);
  const uint32_t highlight = highlight_color_packed() & 0x00FFFFFF;
  EXPECT_EQ(testkit::port_pixel(desktop, window_, 190, 2 * 38 + 20), highlight);  // b's row, right of its name
  EXPECT_EQ(testkit::port_pixel(desktop, window_, 190, 3 * 38 + 20), 0x00FFFFFFu);
  EXPECT_EQ(testkit::port_pixel(desktop, window_, 150, 3 * 38), kRowSeparatorColour);
}

TEST_F(LayersPalette, TheListScrollsTheCurrentLayerIntoViewAndBackWhenItShortens) {
  CFloThumbList& list = CFloThumbList::Instance();
  g->open = 0;
  std::vector<layer*> more;
  for (const char* name : {"p", "q", "r"}) more.push_back(named(name));
  list.SetHeight(3 * 38);  // three lines; rows: r q p G b a, then the canvas
  c->layer_list_first_line = 0;
  const struct {
    cruiser* current;
    bool moved;
    int32_t first;
  } steps[] = {{a, true, 4}, {nullptr, false, 4}, {more[2], true, 0}, {more[0], false, 0}, {m, true, 4}};
  for (const auto& k : steps) {
    c->current_layer = k.current;
    EXPECT_EQ(refresh_layer_list(c), k.moved) << (k.current ? k.current->name : "canvas");
    EXPECT_EQ(c->layer_list_first_line, k.first) << (k.current ? k.current->name : "canvas");
  }
  c->current_layer = nullptr;
  for (layer* l : more) {
    list_unlink(l->link);
    release_cruiser(l);
  }
  clamp_layer_list_scroll();
  EXPECT_EQ(c->layer_list_first_line, 1);  // four rows left, three shown
  list.SetHeight(0);
}

TEST_F(LayersPalette, ADoubleClickOnANameOpensTheLayerAttributesAndTwoSlowClicksDoNot) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  CFloThumbList& list = CFloThumbList::Instance();
  const uint32_t twice = tbx_double_click_ticks();
  list.Click(kList, at_row(2, 100), 0, nullptr, 1000);  // b
  list.Click(kList, at_row(2, 100), 0, nullptr, 1000 + twice + 1);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  tbxtest_push_answer(2);  // Cancel
  list.Click(kList, at_row(2, 101), 0, nullptr, 1000 + twice + 2);
  ASSERT_EQ(tbxtest_shown_dialogs().size(), 1u);
  EXPECT_EQ(tbxtest_shown_dialogs()[0].id, kLayerAttributesDialog);
  EXPECT_EQ(c->current_layer, b);
  // Another row, or a press too far away, starts again.
  list.Click(kList, at_row(3, 100), 0, nullptr, 1000 + twice + 3);
  list.Click(kList, at_row(2, 100), 0, nullptr, 1000 + twice + 4);
  list.Click(kList, at_row(2, 104), 0, nullptr, 1000 + twice + 5);
  EXPECT_EQ(tbxtest_shown_dialogs().size(), 1u);
  EXPECT_EQ(alerts.unanswered(), 0u);
}

// The watercolour and liquid ink layers open their own dialogs (each new one is the top row).
TEST_F(LayersPalette, ADoubleClickOpensTheDialogOfTheLayersKind) {
  testkit::ProgramAlerts templates;
  ASSERT_TRUE(templates.open());
  CFloThumbList& list = CFloThumbList::Instance();
  struct Case {
    bool liquid_ink;
    int16_t dialog;
  };
  uint32_t when = 1000;
  for (const Case& k : {Case{false, kWatercolourAttributesDialog}, Case{true, kLiquidInkOptionsDialog}}) {
    SCOPED_TRACE(k.dialog);
    cruiser* made = k.liquid_ink ? static_cast<cruiser*>(add_liquid_ink_layer(c, false))
                                 : static_cast<cruiser*>(create_water_color_layer(c, false));
    ASSERT_NE(made, nullptr);
    tbxtest_clear_shown_dialogs();
    tbxtest_push_answer(2);  // Cancel
    list.Click(kList, at_row(0, 100), 0, nullptr, when += 100);
    list.Click(kList, at_row(0, 100), 0, nullptr, when + 1);
    ASSERT_EQ(tbxtest_shown_dialogs().size(), 1u);
    EXPECT_EQ(tbxtest_shown_dialogs()[0].id, k.dialog);
  }
}

// The Layers list's context menu offers the current layer's commands, and nothing in a document
// without layers; the layer-mask column's menu waits for a layer mask.
TEST_F(LayersPalette, TheContextMenusEnableTheirItemsForTheDocument) {
  testkit::ProgramAlerts templates;
  ASSERT_TRUE(templates.open());
  c->set_current_layer(b);
  ListContextMenuHolder holder;
  TbxMenuHandle layers = holder.BuildMenu(kLayersListContextKind);
  ASSERT_NE(layers, nullptr);
  EXPECT_TRUE(tbx_is_menu_item_enabled(layers, 1));   // the attributes
  EXPECT_TRUE(tbx_is_menu_item_enabled(layers, 3));   // the layer adjuster's copy in place
  EXPECT_TRUE(tbx_is_menu_item_enabled(layers, 4));   // delete
  EXPECT_FALSE(tbx_is_menu_item_enabled(layers, 5));  // an image layer is one already
  TbxMenuHandle mask = holder.BuildMenu(kLayerMaskContextKind);
  ASSERT_NE(mask, nullptr);
  for (int16_t item : {1, 3, 4, 5}) EXPECT_FALSE(tbx_is_menu_item_enabled(mask, item)) << item;
  canvas* empty = make_canvas(40, 30, 2);
  current_canvas = empty;
  layers = holder.BuildMenu(kLayersListContextKind);
  for (int16_t item : {1, 3, 4, 5, 6, 8}) EXPECT_FALSE(tbx_is_menu_item_enabled(layers, item)) << item;
  current_canvas = c;
  // Only a Control-click opens a menu.
  EXPECT_FALSE(CFloThumbList::Instance().TryContextMenu(ShortPoint{10, 100}, kTbxShiftKey, b, LayerRowParts{}));
  EXPECT_FALSE(CFloThumbList::Instance().TryContextMenu(ShortPoint{10, 100}, kTbxControlKey | kTbxCmdKey, b, LayerRowParts{}));
}

}  // namespace

namespace {

TEST(LayerListScrollBar, APageIsTheVisibleRowsLessOneAtMostHalfTheListAndAtLeastTwoRows) {
  const struct {
    int32_t visible, maximum;
    int16_t want;
  } cases[] = {{10, 100, 9}, {10, 12, 6}, {10, 13, 6}, {2, 100, 2}, {10, 2, 2}, {1, 0, 2}};
  for (const auto& k : cases) EXPECT_EQ(layer_list_page_step(k.visible, k.maximum), k.want) << k.visible << " " << k.maximum;
}

// A bar of range 0..10 beside a list of three visible rows: an arrow moves by one a press, a page
// part by two, never past either end; the thumb let go where it was changes and redraws nothing.
TEST_F(LayersPalette, TheScrollBarStepsTheFirstVisibleLineWithinItsRange) {
  open_window();
  CFloThumbList::Instance().SetHeight(static_cast<int16_t>(3 * CFloThumbList::Instance().RowHeight()));
  const ShortRect rect{0, 200, 300, 215};
  scroll_bar_object bar(1, 0, nullptr, rect);
  bar.control = tbx_new_control(window_, &rect, reinterpret_cast<const unsigned char*>("\0"), true, 0, 0, 10,
                                kTbxScrollBarProc, 0);
  ASSERT_NE(bar.control, nullptr);
  BoundControlSpy list(kLayerListControl);
  // The first point down the bar where the part lies.
  auto part_point = [&](int16_t part) {
    for (int16_t v = rect.top; v < rect.bottom; ++v)
      if (tbx_test_control(bar.control, ShortPoint{v, 207}) == part) return ShortPoint{v, 207};
    ADD_FAILURE() << "no part " << part;
    return ShortPoint{};
  };
  auto click = [&](int16_t part) {
    TbxEventRecord event{};
    event.what = kTbxMouseDown;
    event.where = part_point(part);
    return layer_list_scroll_bar_click(&bar, &event);
  };
  const struct {
    int16_t start, part, after;
  } cases[] = {
      {0, kTbxInDownButton, 1}, {5, kTbxInUpButton, 4},  {0, kTbxInUpButton, 0},
      {0, kTbxInPageDown, 2},   {9, kTbxInPageDown, 10}, {10, kTbxInPageUp, 8},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "from " << k.start << " part " << k.part);
    tbx_set_control_value(bar.control, k.start);
    c->layer_list_first_line = k.start;
    list.redraws.clear();
    EXPECT_EQ(click(k.part), 1);
    EXPECT_EQ(tbx_get_control_value(bar.control), k.after);
    EXPECT_EQ(c->layer_list_first_line, k.after);
    EXPECT_EQ(list.redraws, k.after == k.start ? std::vector<bool>{} : std::vector<bool>{true});
  }
  tbx_set_control_value(bar.control, 4);
  c->layer_list_first_line = 4;
  list.redraws.clear();
  EXPECT_EQ(click(kTbxInThumb), 1);
  EXPECT_EQ(tbx_get_control_value(bar.control), 4);
  EXPECT_TRUE(list.redraws.empty());
  // Off the bar nothing is taken.
  TbxEventRecord away{};
  away.where = ShortPoint{100, 50};
  EXPECT_EQ(layer_list_scroll_bar_click(&bar, &away), 0);
}

// The sliders of the layer values are linked to the program's values, so that they show the
// current layer's; a changed value reaches the other controls that show it at once.
TEST(LayerValueSliders, EachSliderShowsAndChangesItsProgramValue) {
  register_layer_value_sliders();
  const struct {
    const char* command;
    int32_t* value;
    int16_t control;
  } sliders[] = {{"\x13Set Floater Opacity", &layer_opacity_value, kControlOpacity},
                 {"\x13Set Floater Feather", &feather_choice, kControlFeather},
                 {"\x16Set Shape Stroke Width", &shape_line_width, kControlShapeStrokeWidth}};
  for (const auto& k : sliders) {
    SCOPED_TRACE(k.command + 1);
    const auto* name = reinterpret_cast<const unsigned char*>(k.command);
    SliderInitProc init = slider_init_proc(name);
    SliderActionProc show = slider_action_proc(name);
    ASSERT_NE(init, nullptr);
    ASSERT_NE(show, nullptr);
    LegacySlider slider{};
    init(&slider);
    EXPECT_EQ(slider.value_ptr, k.value);
    BoundControlSpy spy(k.control);
    const int32_t kept = *k.value;
    *k.value = 0x8000;
    show();
    EXPECT_EQ(spy.long_values, std::vector<int32_t>{0x8000});
    *k.value = kept;
  }
  set_layer_opacity_control(0x4000);
  EXPECT_EQ(layer_opacity_value, 0x4000);
  set_layer_opacity_control(kOpaqueLayer);
}

// Over the names with Command held the cursor tells the load a click would make; without
// Command, or over the eye column, it is the ordinary one.
TEST(LayerListHoverCursor, TheCursorFollowsTheLoadACommandClickWouldMake) {
  const ShortRect list{0, 0, 400, 200};
  const struct {
    int16_t h;
    uint16_t modifiers;
    int16_t cursor;
  } cases[] = {
      {100, kTbxCmdKey, 407},
      {100, kTbxCmdKey | kTbxShiftKey, 408},
      {100, kTbxCmdKey | kTbxOptionKey, 409},
      {100, kTbxCmdKey | kTbxShiftKey | kTbxOptionKey, 410},
      {100, kTbxShiftKey, -1},
      {10, kTbxCmdKey, -1},
      {199, kTbxCmdKey, -1},
  };
  for (const auto& k : cases)
    EXPECT_EQ(layer_list_hover_cursor(list, ShortPoint{50, k.h}, k.modifiers), k.cursor) << k.h << " " << k.modifiers;
}

}  // namespace

namespace {

// Rows g (open), m, b, a and the canvas: a press on b's eye released on the canvas row toggles
// the rows between that showed as b did.
TEST_F(LayersPalette, AnEyePressReleasedRowsLowerTogglesTheRowsBetweenThatShowedAsItDid) {
  open_window();
  a->flags |= kItemHidden;
  const ShortPoint press = at_row(1, 5), release = at_row(3, 5);  // m's eye to a's
  desktop.input().at(ms(0)).move_to({press.h, press.v}).press(plat::test::Button::Left);
  desktop.run_until_idle();
  desktop.input().at(ms(50)).move_to({release.h, release.v}).at(ms(100)).release(plat::test::Button::Left);
  ASSERT_TRUE(CFloThumbList::Instance().Click(kList, press, 0, &window_->port));
  EXPECT_TRUE(m->flags & kItemHidden);
  EXPECT_TRUE(b->flags & kItemHidden);
  EXPECT_TRUE(a->flags & kItemHidden);  // hidden already: left hidden
  EXPECT_FALSE(g->flags & kItemHidden);
}

TEST_F(LayersPalette, ALockedGroupLocksItsMembersAndTheCommandModesFollowTheModifiers) {
  CFloThumbList& list = CFloThumbList::Instance();
  const LayerRowParts p = list.RowParts(kList, 0, 1);
  ASSERT_TRUE(list.TryToggleLock(g, p, ShortPoint{static_cast<int16_t>(p.lock_box.top + 2), static_cast<int16_t>(p.lock_box.left + 2)}));
  EXPECT_TRUE(m->flags & kItemLocked);
  EXPECT_FALSE(list.TryToggleLock(c, p, ShortPoint{static_cast<int16_t>(p.lock_box.top + 2), static_cast<int16_t>(p.lock_box.left + 2)}));
  const ShortPoint name = at_row(2, 100);
  const struct {
    uint16_t modifiers;
    int16_t want;
  } cases[] = {{kTbxCmdKey, 0}, {kTbxCmdKey | kTbxShiftKey, 1}, {kTbxCmdKey | kTbxOptionKey, 2},
               {kTbxCmdKey | kTbxShiftKey | kTbxOptionKey, 3}, {kTbxShiftKey, kNoLayerMaskOp}};
  for (const auto& k : cases) EXPECT_EQ(layer_list_mask_op_at(kList, name, k.modifiers), k.want) << k.modifiers;
  EXPECT_EQ(layer_list_mask_op_at(kList, ShortPoint{name.v, static_cast<int16_t>(kList.left + 10)}, kTbxCmdKey), kNoLayerMaskOp);
}

}  // namespace
