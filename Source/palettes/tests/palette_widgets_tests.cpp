/*
 * Builds palette records byte by byte, reads them into live palette objects and checks what those
 * objects write back, draw and do with a press. Presses go straight to an object's Click as event
 * records in palette coordinates, while scripted mouse input supplies the drag and release that
 * follow. Much of the state lies outside the objects: control bindings, the palette list, the
 * shared slider thumb, the menu bar tracker and the selected resource file. Tests therefore set
 * what they rely on first, and put back the tracker, the capture flag and the file selection
 * before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brushes/brush_controls.h"
#include "brushes/controls/brush_kind.h"
#include "paint/brush_host.h"
#include "commands/control_binding.h"
#include "desktop.h"
#include "input_script.h"
#include "palette_stream_builder.h"
#include "screen_pictures.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/menu_bar_object.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "palettes/objects/narrow_slider_object.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/objects/shaped_shadow_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/records/palette_stream.h"
#include "palettes/small_mask.h"
#include "palettes/small_pixmap.h"
#include "palettes/palette_pictures.h"
#include "preferences_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "palettes/tagged_objects.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "TbxMenuRecord.h"
#include "sys_colors.h"
#include "text/interface_vector_font.h"
#include "TbxWindowRecord.h"

namespace {

using palettetest::add_record;
using palettetest::Header;
using palettetest::keep_window;
using plat::test::Button;
using plat::test::ms;

// Every narrow slider shares one thumb; the tests give it the 12 x 6 picture's size.
void use_test_thumb() { narrow_slider_thumb() = NarrowSliderThumb{nullptr, 6, 12, true}; }

// Returns a writer for the slider's part of a record. Seven shorts, two bytes and three 64-byte
// names make 14 + 2 + 192 = 208 bytes, the tail size callers must pass to add_record along with
// it. The arguments are captured by value, so the writer may outlive the strings it was made from.
auto narrow_slider_tail(int16_t position, int16_t count, int16_t track_tag, int16_t first_label_tag,
                        const std::string& command, const std::string& bind) {
  return [=](PaletteRecordWriter& w) {
    w.Short(7);
    w.Short(position);
    w.Short(count);
    w.Short(0);
    w.Short(0);
    w.Short(track_tag);
    w.Short(first_label_tag);
    w.Byte(0);
    w.Byte(3);
    palettetest::put_name(w, "kept", 64);
    palettetest::put_name(w, command, 64);
    palettetest::put_name(w, bind, 64);
  };
}

// Returns a writer for the 28-byte tail of a menu bar: three shorts, five menu ids, two longs and
// two shorts. The id table has a fixed five places; missing ids are written as 0 and ids past the
// fifth are dropped. The closing values differ from one another and include negatives, so a field
// lost, swapped or read unsigned shows up when the bytes are compared.
auto menu_bar_tail(int16_t first, int16_t spacing, int16_t count, std::vector<int16_t> ids) {
  return [=](PaletteRecordWriter& w) {
    w.Short(first);
    w.Short(spacing);
    w.Short(count);
    for (size_t i = 0; i < 5; ++i) w.Short(i < ids.size() ? ids[i] : 0);
    w.Long(0x01020304);
    w.Long(-5);
    w.Short(9);
    w.Short(-9);
  };
}

// Gives the bytes an object writes after its header. The buffer is exactly RecordSize() long and
// starts as 0xEE, so a byte the object skips stays visible in a comparison, and the cursor check
// catches a RecordSize() that disagrees with what WriteRecord wrote.
std::vector<uint8_t> tail_of(palette_obj& object) {
  std::vector<uint8_t> out(static_cast<size_t>(object.RecordSize()), 0xEE);
  uint8_t* cursor = out.data();
  object.WriteRecord(cursor, true);
  EXPECT_EQ(cursor, out.data() + out.size());
  return out;
}

TEST(PaletteWidgetRecords, ShadowNarrowSliderAndMenuBarComeBackAsTheyWereRead) {
  use_test_thumb();
  clear_control_bindings();
  struct Case {
    int16_t kind;
    size_t tail;
    // A plain function pointer, so only lambdas without captures fit; that is why the cases below
    // build their tail writers inside the lambda instead of passing them directly.
    void (*fill)(PaletteRecordWriter&);
  };
  const Case cases[] = {
      {kShapedShadowKind, 2, [](PaletteRecordWriter& w) { w.Short(-1); }},
      {kNarrowSliderKind, 208, [](PaletteRecordWriter& w) { narrow_slider_tail(1, 3, 40, 50, "Set Stroke Type", "")(w); }},
      {kMenuBarKind, 28, [](PaletteRecordWriter& w) { menu_bar_tail(4, 50, 3, {4801, 4802, 4803})(w); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> record;
    add_record(record, Header{1, c.kind, 0x8000A00, {0, 0, 40, 100}, {}, "Widget"}, c.tail, c.fill);
    PaletteRecordReader reader(record.data(), record.size());
    palette_obj* object = create_palette_object(reader, nullptr);
    ASSERT_NE(object, nullptr) << c.kind;
    EXPECT_EQ(object->kind, c.kind);
    // The reader must stop exactly at the record's end. In a palette the next record follows at
    // once, so a tail read one byte short or long would misplace the objects after it.
    EXPECT_EQ(reader.offset(), record.size());
    EXPECT_EQ(tail_of(*object), std::vector<uint8_t>(record.begin() + kPaletteObjHeaderBytes, record.end())) << c.kind;
    delete object;
  }
  clear_control_bindings();
}

TEST(TaggedObjects, MarkingLightsTheTaggedObjectsAndGivesFlatColoursTheMarker) {
  std::vector<uint8_t> records;
  for (int16_t id = 1; id <= 3; ++id)
    add_record(records, Header{id, kFlatColorKind, 0x8000A00, {0, 0, 10, 40}, {}, ""}, 138, [](PaletteRecordWriter& w) {
      // The three values take 10 of the 138 tail bytes; the other 128 are left to add_record.
      w.Long(0xFF0000);
      w.Long(0x0000FF);
      w.Short(-1);
    });
  std::vector<uint8_t> stream = palettetest::palette_stream(7, "Tags", 100, 40, 3, records);
  PaletteRecord* palette = read_palette_stream(stream.data(), stream.size(), -1);
  ASSERT_NE(palette, nullptr);
  // The objects hang in the palette's queue in the order of their records. The casts are
  // unchecked, so the order and kinds written above must match the types named here.
  auto* first = static_cast<rect_flat_color_object*>(static_cast<palette_obj*>(palette->objects.next));
  auto* second = static_cast<rect_flat_color_object*>(static_cast<palette_obj*>(first->next));
  auto* third = static_cast<rect_flat_color_object*>(static_cast<palette_obj*>(second->next));
  // Two objects share tag 5, so one call has to reach both and not stop at the first match.
  first->tag = 5;
  second->tag = 5;
  third->tag = 6;
  highlight_page_objects(palette, nullptr, 5, 17, true, false);
  EXPECT_TRUE(first->flags & kPaletteObjMarked);
  EXPECT_TRUE(second->flags & kPaletteObjMarked);
  EXPECT_FALSE(third->flags & kPaletteObjMarked);
  EXPECT_EQ(first->split, 17);
  highlight_page_objects(palette, nullptr, -1, 3, true, false);  // a tag of -1 names nothing
  EXPECT_FALSE(third->flags & kPaletteObjMarked);
  // Turning the mark off also puts split back to -1, although 17 is passed again: the marker value
  // counts only when marking.
  highlight_page_objects(palette, nullptr, 5, 17, false, false);
  EXPECT_FALSE(first->flags & kPaletteObjMarked);
  EXPECT_EQ(second->split, -1);
  dispose_palette(palette);
}

TEST(ShapedShadows, OnlyTheDirectPassDarkensThePictureThroughTheMask) {
  // Rectangles are given as top, left, bottom, right, so this shadow covers rows 10 to 13 and
  // columns 20 to 23 of the palette.
  shaped_shadow_object shadow(1, 0x8000A00, nullptr, ShortRect{10, 20, 14, 24});
  ASSERT_NE(shadow.mask, nullptr);
  uint8_t* cover = small_mask_pixels(shadow.mask);
  cover[0] = 255;  // the mask's top-left pixel covers fully, the next one half
  cover[1] = 128;
  TbxHandle picture = new_small_pixmap(20, 40);
  ASSERT_NE(picture, nullptr);
  std::fill_n(small_pixmap_pixels(picture), 20 * 40, 0x00C8C8C8u);
  const ShortRect clip{5, 10, 25, 50};  // the picture covers this area of the palette
  EXPECT_FALSE(shadow.Draw(picture, &clip, kPaletteDrawOffscreenPass));
  EXPECT_FALSE(shadow.Draw(picture, &clip, kPaletteDrawWindowPass));
  // The index is row times picture width plus column. The shadow's corner at row 10, column 20
  // less the clip's corner at row 5, column 10 gives row 5, column 10, that is 5 * 40 + 10 = 210.
  // The two refused passes must leave it as it was.
  EXPECT_EQ(small_pixmap_pixels(picture)[5 * 40 + 10], 0x00C8C8C8u);
  EXPECT_TRUE(shadow.Draw(picture, &clip, kPaletteDrawDirectPass));
  const uint32_t* p = small_pixmap_pixels(picture);
  EXPECT_EQ(p[5 * 40 + 10], 0x00000000u);  // (10, 20) in the palette is (5, 10) in the picture
  // The picture's grey is 0xC8 = 200 and a cover of 128 lets 127/255 of it through, about 99.6.
  // The tolerance of 1 leaves the rounding open.
  EXPECT_NEAR(static_cast<double>(p[5 * 40 + 11] & 0xFF), 200.0 * (255 - 128) / 255, 1.0);
  EXPECT_EQ(p[5 * 40 + 12], 0x00C8C8C8u);
  // This clip starts at row 30, below the shadow's last row 13, so nothing overlaps and Draw
  // reports that it painted nothing.
  const ShortRect elsewhere{30, 30, 40, 40};
  EXPECT_FALSE(shadow.Draw(picture, &elsewhere, kPaletteDrawDirectPass));
  tbx_free_handle(picture);
}

// A palette window at screen (100, 100) with a narrow slider of three positions in a track 40
// pixels high (a step of 17 with the 6-pixel thumb) that performs "Set Stroke Type", and a flat
// colour label for each position.
class NarrowSliders : public testing::Test {
 protected:
  static constexpr int16_t kLeft = 100, kTop = 100;

  void SetUp() override {
    use_test_thumb();
    clear_control_bindings();
    init_palette_list();
    tbx_flush_events(kTbxEveryEvent, 0);
    set_stroke_type(0);
    std::vector<uint8_t> records;
    add_record(records, Header{1, kNarrowSliderKind, 0x8010A00, {10, 10, 50, 22}, {}, ""}, 208,
               narrow_slider_tail(0, 3, 60, 70, "Set Stroke Type", ""));
    // The labels' tops are 10, 27 and 44, the same rows the thumb's top takes at positions 0, 1
    // and 2.
    for (int16_t p = 0; p < 3; ++p)
      add_record(records, Header{static_cast<int16_t>(2 + p), kFlatColorKind, 0x8000A00,
                                 {static_cast<int16_t>(10 + 17 * p), 30, static_cast<int16_t>(20 + 17 * p), 80}, {}, ""},
                 138, [](PaletteRecordWriter& w) {
                   w.Long(0xDDDDDD);
                   w.Long(0x3366CC);
                   w.Short(-1);
                 });
    stream_ = palettetest::palette_stream(7, "Narrow", 100, 60, 4, records);
    palette_ = read_palette_stream(stream_.data(), stream_.size(), -1);
    ASSERT_NE(palette_, nullptr);
    slider_ = static_cast<narrow_slider_object*>(static_cast<palette_obj*>(palette_->objects.next));
    TQueue* label = slider_->next;
    for (int16_t p = 0; p < 3; ++p, label = label->next) labels_[p] = static_cast<rect_flat_color_object*>(label);
    // The tags run 70, 71, 72, counting up from the first label tag given in the slider's record.
    // They are set on the objects after reading, before the window opens.
    for (int16_t p = 0; p < 3; ++p) labels_[p]->tag = static_cast<int16_t>(70 + p);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{kTop, kLeft}));
  }
  // Events still waiting are flushed so that a scripted press or release left unread cannot reach
  // the next test.
  void TearDown() override {
    dispose_palette(palette_);
    clear_control_bindings();
    tbx_flush_events(kTbxEveryEvent, 0);
  }
  // Waits up to 30 ticks for the scripted button press and returns it with its place replaced by
  // palette coordinates, the form Click takes. The press must have been scripted beforehand, and h
  // and v should be the ones given to script_press.
  TbxEventRecord take_press(int16_t h, int16_t v) {
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    EXPECT_EQ(down.what, kTbxMouseDown);
    down.where = ShortPoint{v, h};
    return down;
  }
  // Schedules a press at a place given in palette coordinates, adding the window's origin to get
  // the screen point. The script is returned so that the caller can chain the drag and the
  // release; both must be queued before Click runs, since Click follows the pointer until the
  // button is up.
  plat::test::InputScript& script_press(int16_t h, int16_t v) {
    return desktop_.input().at(ms(5)).move_to(POINT{kLeft + h, kTop + v}).press(Button::Left);
  }

  plat::test::Desktop desktop_;
  std::vector<uint8_t> stream_;
  PaletteRecord* palette_ = nullptr;
  narrow_slider_object* slider_ = nullptr;
  rect_flat_color_object* labels_[3] = {};
};

TEST_F(NarrowSliders, TheThumbSnapsToThePositionUnderItAndPerformsItsCommandOnlyOnAChange) {
  // The thumb's top can travel 40 - 6 = 34 pixels, and three positions leave two gaps, so a step
  // is 34 / 2 = 17.
  EXPECT_EQ(slider_->Step(), 17);
  const ShortRect thumb = slider_->ThumbRect();
  EXPECT_EQ(thumb.top, 10);
  EXPECT_EQ(thumb.bottom, 16);
  EXPECT_EQ(thumb.right, 22);

  // Dragged 9 pixels down from position 0 the thumb is nearer position 1; the button goes up
  // where the pointer came to rest.
  script_press(16, 13).drag_by(POINT{0, 9}, 3, ms(10)).after(ms(100)).release(Button::Left);
  TbxEventRecord down = take_press(16, 13);
  EXPECT_TRUE(slider_->Click(&down));
  // The drag takes the thumb's top from 10 to 19, which is 9 pixels from position 0 and 8 from
  // position 1 at 27, so it snaps to 1.
  EXPECT_EQ(slider_->GetShortValue(), 1);
  EXPECT_EQ(current_brush_variant.stroke_type, 1);
  EXPECT_EQ(slider_->ThumbRect().top, 27);
  for (rect_flat_color_object* label : labels_) EXPECT_FALSE(label->flags & kPaletteObjMarked);
  // For the picture: the thumb drawn from a picture of its own, the label of its position lit
  // as while the thumb is held.
  TbxHandle picture = new_small_pixmap(6, 12);
  std::fill_n(small_pixmap_pixels(picture), 6 * 12, 0x00404040u);
  narrow_slider_thumb().picture = picture;
  // Giving the middle label a tag the other labels do not have lets the next call light it alone.
  labels_[1]->tag = 60;
  highlight_page_objects(palette_, nullptr, 60, 40, true, false);
  redraw_palette_rect(palette_, nullptr, 0);
  keep_window(desktop_, palette_->window, "narrow_slider");
  highlight_page_objects(palette_, nullptr, 60, 40, false, false);
  // The thumb is shared by every narrow slider, so its picture is taken away before the handle is
  // freed; otherwise a later redraw would use freed memory.
  narrow_slider_thumb().picture = nullptr;
  tbx_free_handle(picture);

  // A press 3 pixels below the thumb still takes it; let go where it was, nothing is performed.
  set_stroke_type(0);
  // At position 1 the thumb spans rows 27 to 33, so row 36 is 3 below it. A drag of 4 puts its top
  // at 31, still nearer 27 than 44, and the position does not change.
  script_press(16, 36).drag_by(POINT{0, 4}, 2, ms(10)).release(Button::Left);
  TbxEventRecord near = take_press(16, 36);
  EXPECT_TRUE(slider_->Click(&near));
  EXPECT_EQ(slider_->GetShortValue(), 1);
  // The stroke type was set to 0 while the slider stood at 1, so performing the command again
  // would have shown up here as 1.
  EXPECT_EQ(current_brush_variant.stroke_type, 0);

  // Further away the press is not the slider's.
  TbxEventRecord away{};
  away.what = kTbxMouseDown;
  // Row 45 is 12 pixels below the thumb's bottom at 33. No input is scripted for this press: Click
  // has to turn it down without following the pointer.
  away.where = ShortPoint{45, 16};
  EXPECT_FALSE(slider_->Click(&away));
  slider_->SetShortValue(2, false);
  EXPECT_EQ(slider_->ThumbRect().top, 44);
}

// A palette bar of three menus, 50 pixels apart from 4 pixels in, on a palette at (100, 100).
class PaletteMenuBars : public testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    init_palette_list();
    for (int16_t i = 0; i < 3; ++i) {
      const std::string title = std::string("Menu") + static_cast<char>('A' + i);
      // Titles are length-prefixed: the first byte holds the count, 5 for "MenuA", and the
      // characters follow without needing a terminator.
      unsigned char p[16] = {static_cast<unsigned char>(title.size())};
      std::memcpy(p + 1, title.data(), title.size());
      menus_[i] = tbx_create_menu(static_cast<int16_t>(4801 + i), p);
      tbx_append_literal_menu_item(menus_[i], reinterpret_cast<const unsigned char*>("\x04" "Item"));
      tbx_install_menu(menus_[i], -1);
    }
    // The menus' resources: the second's name shifts its title 6 pixels right; the third's is
    // no number.
    ASSERT_GT(preferences_.ref(), 0);
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(preferences_.ref());
    // The length escape and the text are separate literals because a hex escape swallows every hex
    // digit after it: written together, "\x02ab" would be a single escape and not a length
    // followed by two letters.
    const char* names[] = {"\x01" "0", "\x01" "6", "\x02" "ab"};
    for (int16_t i = 0; i < 3; ++i) {
      TbxHandle block = tbx_alloc_handle(4);
      tbx_add_resource_to_file(block, fourcc("MENU"), static_cast<int16_t>(4801 + i),
                               reinterpret_cast<const unsigned char*>(names[i]));
    }
    tbx_select_resource_file(saved);
    std::vector<uint8_t> records;
    add_record(records, Header{1, kMenuBarKind, 0x8000A00, {0, 0, 18, 200}, {}, ""}, 28,
               menu_bar_tail(4, 50, 3, {4801, 4802, 4803}));
    stream_ = palettetest::palette_stream(7, "Bar", 200, 40, 1, records);
    palette_ = read_palette_stream(stream_.data(), stream_.size(), -1);
    ASSERT_NE(palette_, nullptr);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{100, 100}));
    bar_ = static_cast<menu_bar_object*>(static_cast<palette_obj*>(palette_->objects.next));
    saved_ = menu_bar_tracker();
    tracked().clear();
    custom_palette_capture_active() = 1;  // choices are kept, not performed
    // Starts at 0, so a selection found here later can only come from the test's own press.
    captured_menu_selection() = 0;
  }
  // The palette goes before the menus its bar names are uninstalled and freed. The tracker is put
  // back too, as the tests replace it with their own.
  void TearDown() override {
    custom_palette_capture_active() = 0;
    menu_bar_tracker() = saved_;
    dispose_palette(palette_);
    for (int16_t i = 0; i < 3; ++i) {
      tbx_uninstall_menu(static_cast<int16_t>(4801 + i));
      tbx_free_menu(menus_[i]);
    }
    clear_control_bindings();
  }
  // The menus the user was shown, in order, with where each came up.
  struct Shown {
    int16_t id;
    ShortPoint at;
  };
  static std::vector<Shown>& tracked() {
    static std::vector<Shown> shown;
    return shown;
  }
  TbxEventRecord press_at(int16_t h) {
    TbxEventRecord e{};
    e.what = kTbxMouseDown;
    e.where = ShortPoint{9, h};
    return e;
  }

  plat::test::Desktop desktop_;
  PreferencesFile preferences_{"menu_bar"};
  TbxMenuHandle menus_[3] = {};
  std::vector<uint8_t> stream_;
  PaletteRecord* palette_ = nullptr;
  menu_bar_object* bar_ = nullptr;
  MenuBarTracker saved_ = nullptr;
};

TEST_F(PaletteMenuBars, APressOpensTheTitleUnderItAndAChoiceIsKeptWhileACommandIsPicked) {
  EXPECT_EQ(bar_->InstalledTitles(), 3);
  EXPECT_EQ(menu_title_offset(4802), 6);
  EXPECT_EQ(menu_title_offset(4803), 0);
  EXPECT_EQ(bar_->TitleLeft(1), 4 + 50 + 6);
  redraw_palette_rect(palette_, nullptr, 0);
  keep_window(desktop_, palette_->window, "menu_bar");
  // Stands in for the real menu tracking: it notes the menu and its place and at once chooses item
  // 1. The result carries the menu id in the high 16 bits and the item number in the low ones.
  menu_bar_tracker() = [](TbxMenuHandle menu, int16_t top, int16_t left, int16_t, TbxMenuPointerProc, void*,
                          bool*) -> int32_t {
    const int16_t id = reinterpret_cast<TbxMenuRecord*>(*menu)->menuID;
    tracked().push_back(Shown{id, ShortPoint{top, left}});
    return id << 16 | 1;
  };
  // Column 60 is just where the second title starts: 4 + 50 + 6.
  TbxEventRecord second = press_at(60);
  EXPECT_TRUE(bar_->Click(&second));
  ASSERT_EQ(tracked().size(), 1u);
  EXPECT_EQ(tracked()[0].id, 4802);
  ShortRect content{};
  tbx_window_screen_rect(palette_->window, kTbxContentRect, &content);
  EXPECT_EQ(tracked()[0].at.v, content.top + 17);  // below the highlight
  EXPECT_EQ(tracked()[0].at.h, content.left + 4 + 50 + 6 - 2 + 1);  // below the shifted title
  EXPECT_EQ(captured_menu_selection(), 4802 << 16 | 1);

  // Far left of the first title's span opens the first; far right of the last, the last.
  tracked().clear();
  // Column 0 lies before the first title, which starts at 4, and 199 is the bar's last column;
  // both still open the nearest menu.
  TbxEventRecord left = press_at(0);
  EXPECT_TRUE(bar_->Click(&left));
  TbxEventRecord right = press_at(199);
  EXPECT_TRUE(bar_->Click(&right));
  ASSERT_EQ(tracked().size(), 2u);
  EXPECT_EQ(tracked()[0].id, 4801);
  EXPECT_EQ(tracked()[1].id, 4803);
}

TEST_F(PaletteMenuBars, MovingAlongTheBarWhileAMenuIsOpenOpensItsNeighbours) {
  // The user opens the first menu, slides right along the bar to the second, then back left to
  // the first, and there chooses its item.
  menu_bar_tracker() = [](TbxMenuHandle menu, int16_t top, int16_t left, int16_t, TbxMenuPointerProc moved, void* data,
                          bool* ended) -> int32_t {
    const int16_t id = reinterpret_cast<TbxMenuRecord*>(*menu)->menuID;
    tracked().push_back(Shown{id, ShortPoint{top, left}});
    // A menu comes up 17 rows below the top of the content, so 9 rows higher is row 8, inside the
    // 18-row bar.
    const int16_t bar_v = static_cast<int16_t>(top - 9);
    EXPECT_FALSE(moved(ShortPoint{static_cast<int16_t>(top + 40), static_cast<int16_t>(left + 300)}, data));  // below
    EXPECT_FALSE(moved(ShortPoint{bar_v, static_cast<int16_t>(left + 10)}, data));  // still over its title
    // The count includes the menu just noted, so it is 1 for the first menu opened, 2 for its
    // neighbour and 3 when the first is opened again.
    const size_t step = tracked().size();
    if (step == 1 || step == 2) {
      // The first menu comes up at column 3, so 60 further is 63, over the second title. The
      // second comes up at column 59, so 30 back is 29, which still belongs to the first title.
      const int16_t h = step == 1 ? static_cast<int16_t>(left + 60) : static_cast<int16_t>(left - 30);
      // The callback returns true when the pointer has reached another title. The tracker then
      // ends without a choice, and Click opens the neighbour; had it returned false, an item would
      // be chosen here and the counts below would differ.
      if (moved(ShortPoint{bar_v, h}, data)) {
        *ended = true;
        return 0;
      }
    }
    return id << 16 | 1;
  };
  TbxEventRecord first = press_at(10);
  EXPECT_TRUE(bar_->Click(&first));
  ASSERT_EQ(tracked().size(), 3u);
  EXPECT_EQ(tracked()[0].id, 4801);
  EXPECT_EQ(tracked()[1].id, 4802);
  EXPECT_EQ(tracked()[2].id, 4801);
  EXPECT_EQ(captured_menu_selection(), 4801 << 16 | 1);
}

TEST_F(PaletteMenuBars, ABarOfMenusNoneOfWhichIsInstalledIgnoresPresses) {
  for (int16_t i = 0; i < 3; ++i) tbx_uninstall_menu(static_cast<int16_t>(4801 + i));
  EXPECT_EQ(bar_->InstalledTitles(), 0);
  menu_bar_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t, TbxMenuPointerProc, void*, bool*) -> int32_t {
    tracked().push_back(Shown{});
    return 0;
  };
  TbxEventRecord press = press_at(60);
  EXPECT_FALSE(bar_->Click(&press));
  EXPECT_TRUE(tracked().empty());
  redraw_palette_rect(palette_, nullptr, 0);  // an empty bar in the menu colour
  // Installed again because TearDown uninstalls the three menus whichever test has run.
  for (int16_t i = 0; i < 3; ++i) tbx_install_menu(menus_[i], -1);
}

}  // namespace

namespace {

TEST(PalettePictureStore, PicturesAreStoredUnderTheirOwnOrTheNextNumberAndReplaceTheOldOne) {
  PreferencesFile file("picture_store");
  ASSERT_GT(file.ref(), 0);
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(file.ref());
  const unsigned char* name = reinterpret_cast<const unsigned char*>("\x04" "Knob");
  EXPECT_EQ(store_palette_picture_resource(nullptr, 5, name), kNoPalettePicture);
  // Makes a four-byte block to pass as a picture; the store is only asked to keep the bytes, so a
  // recognisable value is enough to tell which one was kept.
  auto picture_of = [](uint32_t value) {
    TbxHandle h = tbx_alloc_handle(sizeof value);
    std::memcpy(*h, &value, sizeof value);
    return h;
  };
  TbxHandle first = picture_of(0x11111111), second = picture_of(0x22222222);
  EXPECT_EQ(store_palette_picture_resource(first, 900, name), 900);
  EXPECT_EQ(store_palette_picture_resource(second, 900, name), 900);  // in the first one's place
  // Without a number of its own a picture gets one from the store. The test does not fix which,
  // only that the next picture stored this way gets the number after it.
  const int16_t automatic = store_palette_picture_resource(first, kNoPalettePicture, name);
  EXPECT_EQ(store_palette_picture_resource(second, kNoPalettePicture, name), automatic + 1);
  TbxHandle stored = tbx_find_resource_in_current_file(kPalettePictureType, 900);
  ASSERT_NE(stored, nullptr);
  uint32_t value = 0;
  std::memcpy(&value, *stored, sizeof value);
  EXPECT_EQ(value, 0x22222222u);
  EXPECT_TRUE(tbx_get_resource_attrs(stored) & kTbxResPurgeable);
  // The caller still owns its handles.
  EXPECT_EQ(tbx_get_handle_size(first), static_cast<int32_t>(sizeof value));
  tbx_free_handle(first);
  tbx_free_handle(second);
  // A picture read from the file under its number is stored already: it stays the file's.
  EXPECT_EQ(store_palette_picture_resource(stored, 900, name), 900);
  // Getting the same handle back shows that storing a picture over itself neither replaced nor
  // copied it.
  EXPECT_EQ(tbx_find_resource_in_current_file(kPalettePictureType, 900), stored);
  // Into another file it goes as a copy; the first file keeps its own.
  PreferencesFile other("picture_store_other");
  ASSERT_GT(other.ref(), 0);
  tbx_select_resource_file(other.ref());
  EXPECT_EQ(store_palette_picture_resource(stored, 900, name), 900);
  TbxHandle copy = tbx_find_resource_in_current_file(kPalettePictureType, 900);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, stored);
  std::memcpy(&value, *copy, sizeof value);
  EXPECT_EQ(value, 0x22222222u);
  tbx_select_resource_file(saved);
}

// A picture object's record names the number its picture got in the file being written.
TEST(PalettePictureStore, APictureObjectsRecordStoresItsPictureInTheFileBeingWritten) {
  PreferencesFile file("picture_record");
  ASSERT_GT(file.ref(), 0);
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(file.ref());
  const uint32_t pixels = 0x33333333;
  TbxHandle picture = tbx_alloc_handle(sizeof pixels);
  std::memcpy(*picture, &pixels, sizeof pixels);
  {
    rect_picture_object object(7, nullptr, ShortRect{0, 0, 10, 10}, picture);
    // Writing the record is what stores the picture, and it goes into the selected resource file,
    // so the selection above must come first.
    const std::vector<uint8_t> tail = tail_of(object);
    // The picture's number opens the tail, high byte first: bytes 0x03 and 0x84 would give 900.
    const auto number = static_cast<int16_t>(tail[0] << 8 | tail[1]);
    EXPECT_GE(number, 0);
    TbxHandle stored = tbx_find_resource_in_current_file(kPalettePictureType, number);
    ASSERT_NE(stored, nullptr);
    uint32_t value = 0;
    std::memcpy(&value, *stored, sizeof value);
    EXPECT_EQ(value, pixels);
  }
  tbx_select_resource_file(saved);
}

}  // namespace

namespace {

// The columns of the offscreen, above the bar's bottom line, where a title left ink.
std::vector<bool> inked_columns(TbxHandle offscreen, PackedRgb face) {
  const int32_t rows = small_pixmap_rows(offscreen), columns = small_pixmap_columns(offscreen);
  std::vector<bool> inked(static_cast<size_t>(columns), false);
  const uint32_t* px = small_pixmap_pixels(offscreen);
  for (int32_t y = 0; y + 1 < rows; ++y)
    for (int32_t x = 0; x < columns; ++x)
      if ((px[y * columns + x] & 0xFFFFFFu) != (face & 0xFFFFFFu)) inked[static_cast<size_t>(x)] = true;
  return inked;
}

TEST_F(PaletteMenuBars, TitlesAreDrawnInTheInterfaceFontAtTheirPlacesAndOnlyInsideTheClip) {
  ASSERT_NE(interface_vector_font(), nullptr) << "the interface font must load";
  const PackedRgb face = system_color_packed(COLOR_MENU);
  const ShortRect whole{0, 0, 18, 200};
  TbxHandle full = new_small_pixmap(18, 200);
  ASSERT_TRUE(bar_->Draw(full, &whole, kPaletteDrawOffscreenPass));
  EXPECT_FALSE(bar_->Draw(full, &whole, 3));  // the bar paints in the offscreen pass only
  const std::vector<bool> inked = inked_columns(full, face);
  // Each title's ink starts at its place (the second shifted by its resource's name) and spans
  // the width its text measures in the interface font.
  int32_t spans[3][2] = {};
  for (int16_t c = 0; c < 3; ++c) {
    const unsigned char* title = reinterpret_cast<TbxMenuRecord*>(*menus_[c])->menuTitle;
    spans[c][0] = bar_->TitleLeft(c);
    // The end is the measured width past the start plus one column, to allow for ink that spills
    // over the edge.
    spans[c][1] = spans[c][0] + measure_label_width(title) + 1;
    int32_t first = -1, last = -1;
    // Looks one column to the left of the title as well, then keeps the outermost inked columns.
    // The checks below allow up to 2 blank columns at the start and a few at the end, since
    // letters need not fill their full width.
    for (int32_t x = spans[c][0] - 1; x <= spans[c][1]; ++x)
      if (inked[static_cast<size_t>(x)]) {
        if (first < 0) first = x;
        last = x;
      }
    ASSERT_GE(first, 0) << "title " << c;
    EXPECT_LE(first, spans[c][0] + 2) << "title " << c;
    EXPECT_GE(last, spans[c][1] - 4) << "title " << c;
  }
  for (int32_t x = 0; x < 200; ++x) {
    const bool in_title = std::any_of(std::begin(spans), std::end(spans),
                                      [x](const int32_t* s) { return x >= s[0] - 1 && x <= s[1]; });
    if (!in_title) {
      EXPECT_FALSE(inked[static_cast<size_t>(x)]) << "ink at column " << x;
    }
  }
  // A repaint of the right half gives that half's pixels and nothing of the titles left of it.
  const ShortRect right_half{0, 100, 18, 200};
  TbxHandle half = new_small_pixmap(18, 100);
  ASSERT_TRUE(bar_->Draw(half, &right_half, kPaletteDrawOffscreenPass));
  // Column x of the half matches column 100 + x of the full bar. ASSERT stops at the first
  // difference, where EXPECT could report up to 1800 pixels.
  for (int32_t y = 0; y < 18; ++y)
    for (int32_t x = 0; x < 100; ++x)
      ASSERT_EQ(small_pixmap_pixels(half)[y * 100 + x], small_pixmap_pixels(full)[y * 200 + 100 + x]) << y << "," << x;
  tbx_free_handle(full);
  tbx_free_handle(half);
}

}  // namespace

namespace {

// The title opens and closes its card over the width the title has in the interface font at 12
// points, whether or not the card has been drawn yet.
TEST(ScoreCardTitles, TheTitleTextTakesClicksOverItsWidthInTheInterfaceFont) {
  CFont* font = interface_vector_font();
  ASSERT_NE(font, nullptr) << "the interface font must load";
  const unsigned char title[] = "\x06" "Colors";
  score_card_object card(5, kPaletteObjActive, nullptr, ShortRect{0, 0, 17, 200}, title, 0, nullptr);
  // Sizes and widths are 16.16 fixed point: 12 * 0x10000 is 12 points, and adding 0x8000 before
  // the shift rounds to the nearest pixel, so 40.5 (0x288000) becomes 41.
  const int16_t width = static_cast<int16_t>((measure_text_width(font, "Colors", 12 * 0x10000) + 0x8000) >> 16);
  EXPECT_EQ(card.TitleTextWidth(), width);
  EXPECT_GT(width, measure_label_width(title));  // larger than the 10-point labels
  ASSERT_TRUE(card.closed);
  TbxEventRecord press{};
  press.what = kTbxMouseDown;
  // The title's text starts at column 15, so this is the last column that belongs to it; a width
  // measured too small would miss the press.
  press.where = ShortPoint{8, static_cast<int16_t>(15 + width - 1)};
  EXPECT_TRUE(card.Click(&press));
  EXPECT_FALSE(card.closed);
  EXPECT_TRUE(card.Click(&press));
  EXPECT_TRUE(card.closed);
}

}  // namespace
