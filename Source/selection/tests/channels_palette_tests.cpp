// The Channels palette: its window made from the program's palette resource, hidden until the
// Window menu's command shows it, listing the document's channels; a click beside a row's eye
// selects the channel and records it, a click on the eye shows or hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "commands/control_binding.h"
#include "commands/main_dispatcher.h"
#include "document/layers/CFloThumbList.h"
#include "document/tree/LayerMask.h"
#include "palettes/CThumbListSettings.h"
#include "selection/layer_masks.h"
#include "desktop.h"
#include "document/tree/document_changes.h"
#include "palettes/PaletteRecord.h"
#include "palettes/list_context_menus.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "palettes/quickdraw_rect_object.h"
#include "bound_layer_list.h"
#include "port_pixels.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "program_alerts.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/CMaskThumbList.h"
#include "selection/mask_channels.h"
#include "selection/mask_commands.h"
#include "selection/channels/channel_list_records.h"
#include "selection/channels/channel_lookup.h"
#include "palette_bar_click.h"
#include "recording_fixture.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "TbxWindowRecord.h"

namespace {

class ChannelsPalette : public seltest::RecordingSelectionTest {
 protected:
  void SetUp() override {
    RecordingSelectionTest::SetUp();
    clear_control_bindings();
    ASSERT_TRUE(program_.open());
    register_channels_list_areas();
  }
  void TearDown() override {
    close_channels_palette();
    clear_control_bindings();
    RecordingSelectionTest::TearDown();
  }
  // A press at a point of the list's row, h pixels from the list's left.
  void click_row(PaletteRecord* palette, int32_t row, int16_t h, uint32_t when, uint16_t modifiers = 0) {
    TbxEventRecord e{};
    e.what = kTbxMouseDown;
    e.when = when;
    e.modifiers = modifiers;
    e.where = ShortPoint{static_cast<int16_t>(row * CMaskThumbList::RowHeight() + 10), h};
    palette_window_click(palette->handlers, &e);
  }
  // The palette made and shown, listing the channels as they stand.
  PaletteRecord* shown_palette() {
    rebuild_channels_list();
    if (!open_channels_palette()) return nullptr;
    toggle_palette(kChannelsPalette);
    return palette_at_index(kChannelsPalette);
  }
  // The palette's area that holds the list.
  static quickdraw_rect_object* list_area(PaletteRecord* palette, const CMaskThumbList* list) {
    for (TQueue* at = palette->objects.next; at != &palette->objects; at = at->next)
      if (auto* o = dynamic_cast<quickdraw_rect_object*>(at); o && o->buddy == list) return o;
    return nullptr;
  }
  std::vector<int16_t> recorded_opcodes() const {
    std::vector<int16_t> out;
    for (size_t at = 0; at + 8 <= recording.bytes.size();) {
      out.push_back(static_cast<int16_t>(recording.bytes[at] << 8 | recording.bytes[at + 1]));
      const size_t length = static_cast<size_t>(recording.bytes[at + 6] << 8 | recording.bytes[at + 7]);
      if (length < 8) break;
      at += length;
    }
    return out;
  }
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts program_;
};

TEST_F(ChannelsPalette, TheListShowsTheChannelsAndAClickSelectsOrShowsOne) {
  ChannelEntry* mask = add_canvas_channel(c, nullptr);
  ASSERT_NE(mask, nullptr);
  const MaskChannel* made = mask->mask;
  rebuild_channels_list();
  mask = channel_entry_of_mask(c, made);  // the rebuild made every row anew
  ASSERT_TRUE(open_channels_palette());
  PaletteRecord* palette = palette_at_index(kChannelsPalette);
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(palette->window, nullptr);
  EXPECT_FALSE(palette->window->visible);
  toggle_palette(kChannelsPalette);
  EXPECT_TRUE(palette->window->visible);
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->RowCount(), channel_count(c));
  ASSERT_EQ(channel_entry_at(c, 1), mask);
  // Presses reach the list through the area's own click procedure; without a list it takes none.
  auto* area = dynamic_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kChannelListControl));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area_click_proc(area), &channel_list_click);
  EXPECT_EQ(channel_list_click(nullptr, nullptr), 0);

  // Beside the eye: the mask row is selected and shown alone, in place of the image, and the
  // choice recorded.
  recording.bytes.clear();
  click_row(palette, 1, 60, 1000);
  EXPECT_EQ(c->current_channel, mask);
  EXPECT_TRUE(channel_visible(c, mask));
  EXPECT_FALSE(channel_visible(c, channel_entry_at(c, 0)));
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kSelectMaskOpcode}));
  // On the eye: hidden again, the row staying selected, the change recorded.
  recording.bytes.clear();
  click_row(palette, 1, 8, 1000 + 10 * tbx_double_click_ticks());
  EXPECT_FALSE(channel_visible(c, mask));
  EXPECT_EQ(c->current_channel, mask);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kMaskAttributesOpcode}));
  // Past the last row nothing is chosen.
  click_row(palette, 4, 60, 3000 + 20 * tbx_double_click_ticks());
  EXPECT_EQ(c->current_channel, mask);
}

// A click on a row's eye puts what the list drew on the screen at once: the wait for the next
// input shows only the window whose port is current then, which the program's idle work may have
// changed.
TEST_F(ChannelsPalette, AClickOnARowsEyeShowsTheRowsNewDrawingAtOnce) {
  ChannelEntry* mask = add_canvas_channel(c, nullptr);
  ASSERT_NE(mask, nullptr);
  PaletteRecord* palette = shown_palette();
  ASSERT_TRUE(palette && palette->window);
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);
  const quickdraw_rect_object* object = list_area(palette, list);
  ASSERT_NE(object, nullptr);
  const ShortRect& area = object->bounds;
  const int16_t row = CMaskThumbList::RowHeight();
  const ShortRect eye_box{row, static_cast<int16_t>(area.left + kChannelEyeLeft), static_cast<int16_t>(2 * row),
                          static_cast<int16_t>(area.left + kChannelEyeRight)};
  // The mask row's eye box, as the screen shows it or as the port holds it.
  auto eye = [&](bool shown) {
    std::vector<uint32_t> pixels;
    for (int v = area.top + eye_box.top; v < area.top + eye_box.bottom; ++v)
      for (int h = eye_box.left; h < eye_box.right; ++h)
        pixels.push_back(shown ? testkit::shown_pixel(desktop_, palette->window, h, v)
                               : testkit::port_pixel(desktop_, palette->window, h, v));
    return pixels;
  };
  const ShortRect box{static_cast<int16_t>(area.top + eye_box.top), eye_box.left,
                      static_cast<int16_t>(area.top + eye_box.bottom), eye_box.right};
  // Selecting the row first: its own drawing and the menus' update are done before the eye clicks.
  click_row(palette, 1, 60, 1000);
  mask = channel_entry_at(c, 1);
  ASSERT_EQ(c->current_channel, mask);
  constexpr uint32_t kMarker = 0x00FF00FF;
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE(click);
    // On the screen before the click: the click must draw over it and show what it drew.
    tbx_set_current_port(&palette->window->port);
    paint_rect_packed(&palette->window->port, &box, kMarker);
    ASSERT_EQ(eye(false), std::vector<uint32_t>(static_cast<size_t>((box.bottom - box.top) * (box.right - box.left)), kMarker));
    const bool was_visible = channel_visible(c, mask);
    click_row(palette, 1, 8, 1000u + static_cast<uint32_t>(click) * 10u * tbx_double_click_ticks());
    ASSERT_NE(channel_visible(c, mask), was_visible);
    tbx_set_current_port(nullptr);
    const std::vector<uint32_t> shown = eye(true);
    const std::vector<uint32_t> drawn = eye(false);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), kMarker), 0) << "the click draws the whole eye box";
    EXPECT_EQ(shown, drawn) << "what the click drew is on the screen";
  }
}

// After a stroke the shown list draws at once, and only the thumbnails that may have gone stale:
// the composite's when the cache no longer holds it, and the masks'; names and eyes stay as they
// are on screen, and nothing waits for an update.
TEST_F(ChannelsPalette, ARefreshAfterAStrokeDrawsOnlyTheStaleThumbnailsAgain) {
  ChannelEntry* mask = add_canvas_channel(c, nullptr);
  ASSERT_NE(mask, nullptr);
  const MaskChannel* made = mask->mask;
  rebuild_channels_list();
  mask = channel_entry_of_mask(c, made);  // the rebuild made every row anew
  ASSERT_TRUE(open_channels_palette());
  PaletteRecord* palette = palette_at_index(kChannelsPalette);
  ASSERT_NE(palette, nullptr);
  TbxRgnHandle waiting = palette->window->updateRgn;
  tbx_make_region_empty(waiting);
  refresh_current_mask_thumbnail();  // hidden: nothing to draw
  EXPECT_TRUE(tbx_region_is_empty(waiting));
  toggle_palette(kChannelsPalette);
  click_row(palette, 1, 60, 1000);
  ASSERT_EQ(c->current_channel, mask);
  TbxEventRecord update{};
  update.what = kTbxUpdateEvent;
  palette_window_update(palette->handlers, &update);
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(CMaskThumbList::ThumbnailSize(), 20);
  // Drawn once, the composite's thumbnail is in the cache; a mask row and a row past the end are
  // always drawn in such a pass.
  EXPECT_FALSE(list->CanDrawRow(0));
  EXPECT_TRUE(list->CanDrawRow(1));
  EXPECT_TRUE(list->CanDrawRow(7));

  const quickdraw_rect_object* object = list_area(palette, list);
  ASSERT_NE(object, nullptr);
  const ShortRect& area = object->bounds;
  const int16_t side = CMaskThumbList::ThumbnailSize(), row = CMaskThumbList::RowHeight();
  const ShortPoint composite{static_cast<int16_t>(area.top + 4 + side / 2), static_cast<int16_t>(area.left + 21 + side / 2)};
  const ShortPoint thumbnail{static_cast<int16_t>(composite.v + row), composite.h};
  const ShortPoint name{static_cast<int16_t>(area.top + row + row / 2), static_cast<int16_t>(area.left + side + 30)};
  const uint32_t shown_thumbnail = testkit::port_pixel(desktop_, palette->window, thumbnail.h, thumbnail.v);
  const uint32_t shown_composite = testkit::port_pixel(desktop_, palette->window, composite.h, composite.v);
  constexpr uint32_t kMarker = 0x00FF00FF;
  for (ShortPoint p : {composite, thumbnail, name}) {
    const ShortRect dot{p.v, p.h, static_cast<int16_t>(p.v + 1), static_cast<int16_t>(p.h + 1)};
    paint_rect_packed(&palette->window->port, &dot, kMarker);
  }
  // Still cached, the composite's thumbnail is left alone.
  refresh_current_mask_thumbnail();
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, composite.h, composite.v) & 0xFFFFFF, kMarker);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, thumbnail.h, thumbnail.v), shown_thumbnail);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, name.h, name.v) & 0xFFFFFF, kMarker);
  // The end of a stroke forgets the composite's thumbnail: now it is drawn too.
  // The idle work runs it while the document's port is current: the row reaches the screen at once.
  set_document_changed(c->document_changed, true);
  EXPECT_TRUE(list->CanDrawRow(0));
  tbx_set_current_port(nullptr);
  refresh_current_mask_thumbnail();
  EXPECT_EQ(testkit::shown_pixel(desktop_, palette->window, composite.h, composite.v), shown_composite);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, name.h, name.v) & 0xFFFFFF, kMarker);
  EXPECT_FALSE(list->PartialUpdate());
  EXPECT_TRUE(tbx_region_is_empty(waiting));
}

// The list inside a closed card keeps the bounds of its last arrangement, which another card
// may cover now: the refresh after a stroke leaves that place alone.
TEST_F(ChannelsPalette, ARefreshDrawsNothingWhileTheListsCardIsClosed) {
  PaletteRecord* palette = shown_palette();
  ASSERT_NE(palette, nullptr);
  TbxEventRecord update{};
  update.what = kTbxUpdateEvent;
  palette_window_update(palette->handlers, &update);
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);
  quickdraw_rect_object* object = list_area(palette, list);
  ASSERT_NE(object, nullptr);
  const int16_t side = CMaskThumbList::ThumbnailSize();
  const ShortPoint composite{static_cast<int16_t>(object->bounds.top + 4 + side / 2),
                             static_cast<int16_t>(object->bounds.left + 21 + side / 2)};
  const ShortPoint blank{static_cast<int16_t>(object->bounds.top + CMaskThumbList::RowHeight() + 4),
                         static_cast<int16_t>(object->bounds.left + 40)};
  constexpr uint32_t kMarker = 0x00FF00FF;
  tbx_set_current_port(&palette->window->port);
  for (ShortPoint p : {composite, blank}) {
    const ShortRect dot{p.v, p.h, static_cast<int16_t>(p.v + 1), static_cast<int16_t>(p.h + 1)};
    paint_rect_packed(&palette->window->port, &dot, kMarker);
  }
  ASSERT_EQ(testkit::port_pixel(desktop_, palette->window, blank.h, blank.v) & 0xFFFFFF, kMarker);
  const int16_t shown_page = object->page;
  object->page = static_cast<int16_t>(palette->current_page + 1);  // as a closed card's members are
  set_document_changed(c->document_changed, true);
  refresh_current_mask_thumbnail();
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, composite.h, composite.v) & 0xFFFFFF, kMarker);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, blank.h, blank.v) & 0xFFFFFF, kMarker);
  object->page = shown_page;
  refresh_current_mask_thumbnail();
  EXPECT_NE(testkit::port_pixel(desktop_, palette->window, composite.h, composite.v) & 0xFFFFFF, kMarker);
}

// A stroke into the current mask shows in its thumbnail (from the document's thumbnail cache) once
// the refresh after the stroke has run, which draws it at once (before the refresh an update of
// the palette draws nothing).
TEST_F(ChannelsPalette, AMaskChangedByAStrokeShowsInItsThumbnailAfterTheRefresh) {
  ChannelEntry* mask = add_canvas_channel(c, nullptr);
  ASSERT_NE(mask, nullptr);
  const MaskChannel* made = mask->mask;
  PaletteRecord* palette = shown_palette();
  ASSERT_NE(palette, nullptr);
  mask = channel_entry_of_mask(c, made);
  click_row(palette, 1, 60, 1000);
  ASSERT_EQ(c->current_channel, mask);
  CMaskThumbList* list = find_channels_list();
  const quickdraw_rect_object* object = list_area(palette, list);
  ASSERT_NE(object, nullptr);
  ASSERT_GT(CMaskThumbList::ThumbnailSize(), 20);
  // The middle of the thumbnail's upper left quarter.
  const ShortRect& area = object->content_rect;
  const int h = area.left + 21 + CMaskThumbList::ThumbnailSize() / 4;
  const int v = area.top + CMaskThumbList::RowHeight() + 4 + CMaskThumbList::ThumbnailSize() / 4;
  TbxEventRecord update{};
  update.what = kTbxUpdateEvent;
  palette_window_update(palette->handlers, &update);
  const uint32_t before = testkit::port_pixel(desktop_, palette->window, h, v);
  // The stroke: the upper left quarter of the channel becomes fully selected.
  const uint8_t painted = static_cast<uint8_t>(255 - (before & 0xFF));
  std::vector<uint8_t> row(static_cast<size_t>(c->width / 2), painted);
  for (int16_t y = 0; y < c->height / 2; ++y)
    mask->mask->mask_plane.database()->pb_put_mask_packed(y, 0, static_cast<int16_t>(row.size()), row.data());
  // As the end of a stroke does: the document changed, the mask's thumbnail forgotten.
  set_document_changed(c->document_changed, true);
  palette_window_update(palette->handlers, &update);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, h, v), before);
  refresh_current_mask_thumbnail();
  palette_window_update(palette->handlers, &update);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette->window, h, v), painted * 0x010101u);
}

// Both lists show a layer mask: the Channels list's refresh after a stroke on the mask must not
// refill the cache before the Layers list finds the mask's thumbnail stale.
TEST_F(ChannelsPalette, AStrokeOnALayerMaskShowsInTheLayersListAsWellAsHere) {
  thumb_list_settings().SetLayerSizeIndex(1);
  thumb_list_settings().SetMaskSizeIndex(1);
  ASSERT_EQ(CFloThumbList::Instance().ThumbSize(), CMaskThumbList::ThumbnailSize());
  layer* l = add_layer(c->width, c->height, 0, 0);
  const ShortRect whole{0, 0, c->height, c->width};
  ASSERT_TRUE(create_layer_mask(l, whole, whole, 255));
  l->selected = 1;
  c->set_current_layer(l);
  PaletteRecord* channels = shown_palette();
  ASSERT_NE(channels, nullptr);
  ChannelEntry* entry = find_channel_entry(kChannelEntryLayerMask, 1);
  ASSERT_NE(entry, nullptr);
  select_channel(c, entry);  // the stroke paints the mask
  // The Layers list in a window of its own.
  const ShortRect list_rect{0, 0, 200, 200};
  ShortRect r = list_rect;
  TbxWindowRecord* window =
      tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01L"), true, kTbxPopupProc, kTbxInFront, false, 0);
  auto bound = std::make_unique<testkit::BoundLayerList>(window, list_rect);
  CFloThumbList& list = CFloThumbList::Instance();
  tbx_set_current_port(&window->port);
  list.Draw(&window->port, list_rect);
  const ShortRect square = list.MaskThumbRect(l, list.RowParts(list_rect, 0, l->tree_level));
  const int h = square.left + (square.right - square.left) / 2, v = square.top + (square.bottom - square.top) / 2;
  ASSERT_EQ(testkit::port_pixel(desktop_, window, h, v), 0x00FFFFFFu) << "a mask that reveals all";
  // The stroke hides the whole layer, and its end says so.
  std::vector<uint8_t> hidden(static_cast<size_t>(c->width), 0);
  for (int16_t y = 0; y < c->height; ++y)
    l->layer_mask->mask_plane.database()->pb_put_mask_packed(y, 0, c->width, hidden.data());
  set_document_changed(c->document_changed, true);
  document_painted() = 1;
  tbx_set_current_port(nullptr);
  refresh_changed_lists();
  EXPECT_EQ(testkit::port_pixel(desktop_, window, h, v), 0u) << "the Layers list's mask square";
  bound.reset();
  tbx_dispose_window(window);
}

// Ten mask channels and the composite row, six rows in view: the bar's range is 5, so a page is
// 2 rows (the rows in view but one, at most half the range), an arrow moves one, and the last
// rows fill the view.
TEST_F(ChannelsPalette, TheScrollBarPagesByTheRowsInViewButOneAndStopsAtTheEnd) {
  for (int i = 0; i < 10; ++i) ASSERT_NE(add_canvas_channel(c, nullptr), nullptr);
  rebuild_channels_list();
  ASSERT_TRUE(open_channels_palette());
  PaletteRecord* palette = palette_at_index(kChannelsPalette);
  toggle_palette(kChannelsPalette);
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);
  int32_t minimum = 1, maximum = 0, value = 1, page = 0;
  channels_scroll_info(nullptr, &minimum, &maximum, &value, &page);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 11);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(page, 6);
  // The list is redrawn with its bar as the channel list's upkeep does.
  redraw_bound_controls(kChannelListControl, true);
  redraw_palette_rect(palette, nullptr, 0);
  // The bar stands at the list's right, five pixels wider than its bounds.
  auto click_bar = [&](int16_t v) { seltest::click_palette_at(desktop_, palette, 207, v); };
  click_bar(200);  // below the thumb: a page
  EXPECT_EQ(list->FirstVisibleRow(), 2);
  for (int i = 0; i < 4; ++i) click_bar(222);  // the down arrow, past the end
  EXPECT_EQ(list->FirstVisibleRow(), 5);
  click_bar(5);  // the up arrow
  EXPECT_EQ(list->FirstVisibleRow(), 4);
}

// A mask channel made or removed behind the list's back shows (or goes) when the list next draws,
// with the selected channel kept.
TEST_F(ChannelsPalette, TheListCatchesUpWithChannelsChangedBehindItsBack) {
  ChannelEntry* first = add_canvas_channel(c, nullptr);
  ASSERT_NE(first, nullptr);
  MaskChannel* gone = first->mask;
  ASSERT_NE(add_canvas_channel(c, nullptr), nullptr);
  rebuild_channels_list();
  select_channel(c, channel_entry_at(c, 2));
  MaskChannel* kept = c->current_channel->mask;
  ASSERT_NE(kept, gone);
  ASSERT_TRUE(open_channels_palette());
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);

  MaskChannel* made = new_mask_channel(c, c->height, c->width);
  ASSERT_NE(made, nullptr);
  init_mask_channel(c, c, made, nullptr);
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->FirstVisibleRow(), 0);
  ASSERT_EQ(list->RowCount(), 4);
  EXPECT_EQ(channel_entry_at(c, 3)->mask, made);
  EXPECT_EQ(c->current_channel->mask, kept);

  remove_mask_channel(c, gone);
  list->FirstVisibleRow();
  ASSERT_EQ(list->RowCount(), 3);
  EXPECT_EQ(channel_entry_at(c, 1)->mask, kept);
  EXPECT_EQ(channel_entry_at(c, 2)->mask, made);
  EXPECT_EQ(c->current_channel->mask, kept);
  EXPECT_TRUE(c->current_channel->selected);
}

// The channel commands by the kind of the current row: none for the composite, every one for a
// mask channel, all but the attributes for a layer mask, neither delete nor attributes for a layer.
TEST_F(ChannelsPalette, TheContextMenuOffersTheCommandsOfTheCurrentRowsKind) {
  struct Case {
    uint32_t kind;
    std::vector<int16_t> enabled;
  };
  const std::vector<int16_t> all{1, 2, 4, 5, 7, 9};
  const Case cases[] = {
      {kChannelEntryCanvas, {}},
      {kChannelEntryLayer, {1, 4, 5, 7}},
      {kChannelEntryCanvasMask, all},
      {kChannelEntryLayerMaskChannel, all},
      {kChannelEntryLayerMask, {1, 2, 4, 5, 7}},
  };
  ChannelEntry* kept = c->current_channel;
  ListContextMenuHolder holder;
  for (const Case& k : cases) {
    ChannelEntry row{};
    row.kind = k.kind;
    c->current_channel = &row;
    TbxMenuHandle menu = holder.BuildMenu(kChannelsListContextKind);
    ASSERT_NE(menu, nullptr);
    for (int16_t item : all) {
      const bool wanted = std::find(k.enabled.begin(), k.enabled.end(), item) != k.enabled.end();
      EXPECT_EQ(tbx_is_menu_item_enabled(menu, item), wanted) << "kind " << k.kind << " item " << item;
    }
  }
  c->current_channel = nullptr;
  TbxMenuHandle none = holder.BuildMenu(kChannelsListContextKind);
  for (int16_t item : all) EXPECT_FALSE(tbx_is_menu_item_enabled(none, item)) << item;
  c->current_channel = kept;
}

// A Control-click on a row pops the menu up instead of choosing the row; the item chosen runs on
// the current channel (here the delete, from the keyboard), Escape runs nothing.
TEST_F(ChannelsPalette, AControlClickRunsTheChosenChannelCommandAndSelectsNothing) {
  ASSERT_NE(add_canvas_channel(c, nullptr), nullptr);
  ASSERT_NE(add_canvas_channel(c, nullptr), nullptr);
  PaletteRecord* palette = shown_palette();
  ASSERT_NE(palette, nullptr);
  ChannelEntry* mask = channel_entry_at(c, 1);
  MaskChannel* stays = channel_entry_at(c, 2)->mask;
  select_channel(c, mask);
  desktop_.run_until_idle();
  // The keys go to the palette, as they do while the user works in it.
  SetFocus(tbx_get_native_window(palette->window));

  desktop_.input().at(plat::test::ms(20)).key(VK_ESCAPE, 27);
  click_row(palette, 2, 60, 1000, kTbxControlKey);
  EXPECT_EQ(c->current_channel, mask);
  EXPECT_EQ(channel_count(c), 3);

  // Down to "Delete Channel", the second item.
  desktop_.input().at(plat::test::ms(20)).key(VK_DOWN).key(VK_DOWN).key(VK_RETURN, L'\r');
  click_row(palette, 2, 60, 2000, kTbxControlKey);
  ASSERT_EQ(channel_count(c), 2);
  EXPECT_EQ(channel_entry_at(c, 1)->mask, stays);
}

// The first row shown belongs to the document. A taller list, or a list that lost rows, moves it
// up to show the last rows (never above the first); a list that grew leaves it where it is.
TEST_F(ChannelsPalette, TheFirstRowShownStaysInRangeAsTheListChangesHeightOrRows) {
  for (int i = 0; i < 9; ++i) ASSERT_NE(add_canvas_channel(c, nullptr), nullptr);
  PaletteRecord* palette = shown_palette();
  ASSERT_NE(palette, nullptr);
  CMaskThumbList* list = find_channels_list();
  ASSERT_NE(list, nullptr);
  const int16_t row = CMaskThumbList::RowHeight();
  list->SetListHeight(static_cast<int16_t>(3 * row));
  ASSERT_EQ(list->VisibleRows(), 3);
  c->channel_list_scroll = 6;  // rows 6 to 8 of 10
  struct Case {
    const char* what;
    int16_t rows_in_view;  // the new height, in rows
    int deleted;           // rows deleted (from the end) before the rebuild
    int16_t first;
  };
  const Case cases[] = {
      {"the same height", 3, 0, 6},
      {"one row taller", 4, 0, 6},
      {"two rows taller", 6, 0, 4},
      {"taller than the list", 12, 0, 0},
      {"back to three rows", 3, 0, 0},
  };
  for (const Case& k : cases) {
    list->SetListHeight(static_cast<int16_t>(k.rows_in_view * row));
    EXPECT_EQ(c->channel_list_scroll, k.first) << k.what;
    EXPECT_EQ(list->FirstVisibleRow(), k.first) << k.what;
  }
  // Deleting channels: the rebuild pulls the first row back; adding them moves nothing.
  c->channel_list_scroll = 7;
  for (int i = 0; i < 3; ++i) {
    MaskChannel* last = channel_entry_at(c, channel_count(c) - 1)->mask;
    remove_mask_channel(c, last);
    rebuild_channels_list();
  }
  EXPECT_EQ(channel_count(c), 7);
  EXPECT_EQ(c->channel_list_scroll, 4);
  ASSERT_NE(add_canvas_channel(c, nullptr), nullptr);
  rebuild_channels_list();
  EXPECT_EQ(c->channel_list_scroll, 4);
}

// Deleting the selected row selects its neighbour: the next one, or the one before the last.
TEST_F(ChannelsPalette, DeletingTheSelectedRowSelectsItsNeighbour) {
  ChannelEntry* a = add_canvas_channel(c, nullptr);
  ChannelEntry* b = add_canvas_channel(c, nullptr);
  ChannelEntry* d = add_canvas_channel(c, nullptr);
  ASSERT_TRUE(a && b && d);
  select_channel(c, b);
  remove_channel_entry(c, b);
  EXPECT_EQ(c->current_channel, d);
  EXPECT_TRUE(d->selected);
  EXPECT_EQ(channel_count(c), 3);
  remove_channel_entry(c, d);
  EXPECT_EQ(c->current_channel, a);
  EXPECT_EQ(channel_entry_at(c, channel_count(c) - 1), a);
}

// Selecting a hidden canvas channel hides the other canvas channels and the image; selecting the
// hidden image hides the canvas channels again. The eye box shows a row beside the others.
TEST_F(ChannelsPalette, SelectingAHiddenCanvasChannelShowsItAloneAndTheImageTakesTurnsWithIt) {
  ChannelEntry* a = add_canvas_channel(c, nullptr);
  ChannelEntry* b = add_canvas_channel(c, nullptr);
  ASSERT_TRUE(a && b);
  // A rebuild makes every row anew: the rows are found again by their masks.
  const MaskChannel* a_mask = a->mask;
  const MaskChannel* b_mask = b->mask;
  rebuild_channels_list();
  a = channel_entry_of_mask(c, a_mask);
  b = channel_entry_of_mask(c, b_mask);
  ASSERT_TRUE(a && b);
  ChannelEntry* image = channel_entry_at(c, 0);
  activate_channel_entry(c, a, false);
  EXPECT_TRUE(channel_visible(c, a));
  EXPECT_FALSE(channel_visible(c, image));
  activate_channel_entry(c, b, false);
  EXPECT_TRUE(channel_visible(c, b));
  EXPECT_FALSE(channel_visible(c, a));
  EXPECT_EQ(c->current_channel, b);
  activate_channel_entry(c, image, false);
  EXPECT_TRUE(channel_visible(c, image));
  EXPECT_FALSE(channel_visible(c, a) || channel_visible(c, b));
  EXPECT_EQ(c->current_channel, image);
  // The eye box shows a row without selecting it; a selected row's eye hides it.
  activate_channel_entry(c, a, true);
  activate_channel_entry(c, b, true);
  EXPECT_TRUE(channel_visible(c, a) && channel_visible(c, b) && channel_visible(c, image));
  EXPECT_EQ(c->current_channel, image);
  activate_channel_entry(c, a, false);
  EXPECT_TRUE(channel_visible(c, a) && channel_visible(c, b));
  EXPECT_EQ(c->current_channel, a);
  activate_channel_entry(c, a, true);
  EXPECT_FALSE(channel_visible(c, a));
  EXPECT_EQ(c->current_channel, a);
}

}  // namespace
