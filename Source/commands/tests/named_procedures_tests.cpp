// The maps that give a palette widget its behaviour by the names in its record: each finds the
// procedure its owner registered for the control the name stands for, so either of a control's
// two names finds it, and a name outside the table finds nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "color/mixer/mixer_swatches.h"
#include "commands/control_names.h"
#include "commands/custom_controls.h"
#include "document/layers/CFloThumbList.h"
#include "selection/channels/CMaskThumbList.h"
#include "palettes/CPalettedBuddy.h"
#include "masked_picture_record.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/popup_object.h"
#include "palettes/quickdraw_rect_object.h"

namespace {

// Writes text in the record's length-first form: the first byte holds the length and the
// characters follow with no terminating zero, so "Brush Size" becomes 10 and then ten bytes. An
// empty text gives length 0. The field must have room for one byte more than the text, and the
// length must fit in a byte, since nothing here checks either.
void set_name(unsigned char* field, const char* text) {
  field[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(field + 1, text, field[0]);
}

std::unique_ptr<masked_24_bit_object> masked_picture() {
  return testkit::masked_picture_at(ShortRect{0, 0, 20, 20}, ShortRect{0, 0, 20, 20});
}

int g_calls = 0;
void count_setup(LegacyPopup*) { ++g_calls; }
int32_t area_click(quickdraw_rect_object*, const TbxEventRecord*) { return 1; }
int32_t area_draw(quickdraw_rect_object*) { return 1; }
int16_t g_dh = 0, g_dv = 0;
void area_moved(int16_t dh, int16_t dv) { g_dh = dh, g_dv = dv; }
bool picture_click(masked_24_bit_object*, const TbxEventRecord*) { return true; }
bool picture_draw(masked_24_bit_object*) { return true; }
// ShortRect runs top, left, bottom, right, so this leaves 4 in aux_rect.right as the sign that the
// procedure ran.
void picture_update(masked_24_bit_object* object) { object->aux_rect = ShortRect{1, 2, 3, 4}; }

TEST(NamedProcedures, PopUpSetUpIsFoundByEitherNameOfTheControl) {
  // 375 is both "Selection List" and "Current Paper List".
  ASSERT_EQ(control_id_from_name("Selection List"), control_id_from_name("Current Paper List"));
  // The lookup reads bind_name afresh at each call, so one popup renamed between calls serves for
  // all the cases.
  popup_object popup;
  set_name(popup.bind_name, "Selection List");
  // The registry outlives the test, so the procedure found here is kept and registered again at
  // the end.
  const PopupPreparation before = popup_setup_proc(&popup);
  register_popup_preparation("Selection List", count_setup);
  // Registered under one name and looked up under the other: this passes only if the registry is
  // keyed by the control's number and not by the text.
  set_name(popup.bind_name, "Current Paper List");
  EXPECT_EQ(popup_setup_proc(&popup), &count_setup);
  set_name(popup.bind_name, "selection list");  // names are compared exactly
  EXPECT_EQ(popup_setup_proc(&popup), nullptr);
  set_name(popup.bind_name, "Brush Size");  // known, but nothing registered
  EXPECT_EQ(popup_setup_proc(&popup), nullptr);
  register_popup_preparation("Selection List", before);
}

TEST(NamedProcedures, AnAreaClicksByItsFirstNameAndDrawsAndFollowsResizesByItsThird) {
  const int16_t first = control_id_from_name("Golden Grid");
  const int16_t third = control_id_from_name("Golden Grid Update");
  ASSERT_EQ(first, third);  // twins: both names give the same procedures
  const int16_t other = control_id_from_name("Color Set List");
  quickdraw_rect_object area(first, other, ShortRect{0, 0, 10, 10}, ShortRect{0, 0, 10, 10});
  quickdraw_rect_object first_only(first, first, ShortRect{}, ShortRect{});
  // What the program registered is put back at the end.
  const AreaClickProc first_click = area_click_proc(&first_only), other_click = area_click_proc(&area);
  const AreaDrawProc first_draw = area_draw_proc(&first_only), other_draw = area_draw_proc(&area);
  const AreaMovedProc other_moved = area_moved_proc(&area);
  register_area_procedures(first, area_click, nullptr);
  register_area_procedures(other, nullptr, area_draw);
  register_area_moved_procedure(other, area_moved);
  EXPECT_EQ(area_click_proc(&area), &area_click);
  EXPECT_EQ(area_draw_proc(&area), &area_draw);
  EXPECT_EQ(area_moved_proc(&area), &area_moved);
  // Passes the two offsets on to the move procedure of the third name. They differ in size and
  // sign, so swapped arguments would show.
  area.PaletteResized(7, -3);
  EXPECT_EQ(g_dh, 7);
  EXPECT_EQ(g_dv, -3);
  // -1 is the number of no control here, and all three lookups must answer null for it.
  quickdraw_rect_object unknown(-1, -1, ShortRect{}, ShortRect{});
  EXPECT_EQ(area_click_proc(&unknown), nullptr);
  EXPECT_EQ(area_draw_proc(&unknown), nullptr);
  EXPECT_EQ(area_moved_proc(&unknown), nullptr);
  register_area_procedures(first, first_click, first_draw);
  register_area_procedures(other, other_click, other_draw);
  register_area_moved_procedure(other, other_moved);
}

TEST(NamedProcedures, APictureDrawsAndClicksByItsActionNameAndUpdatesByItsUpdateName) {
  const int16_t hue_ring = control_id_from_name("Color Hue Ring");
  const int16_t triangle = control_id_from_name("Color Triangle");
  std::unique_ptr<masked_24_bit_object> picture = masked_picture();
  // Click and draw are looked up by action_name and update by update_name, so both fields must
  // name the control before its three procedures can be read and kept.
  set_name(picture->action_name, "Color Hue Ring");
  set_name(picture->update_name, "Color Hue Ring");
  const PictureClickProc ring_click = picture_click_proc(picture.get());
  const PictureDrawProc ring_draw = picture_draw_proc(picture.get());
  const PictureUpdateProc ring_update = picture_update_proc(picture.get());
  set_name(picture->action_name, "Color Triangle");
  set_name(picture->update_name, "Color Triangle");
  const PictureClickProc triangle_click = picture_click_proc(picture.get());
  const PictureDrawProc triangle_draw = picture_draw_proc(picture.get());
  const PictureUpdateProc triangle_update = picture_update_proc(picture.get());
  register_picture_procedures(hue_ring, picture_click, picture_draw, nullptr);
  register_picture_procedures(triangle, nullptr, nullptr, picture_update);
  // Only action_name goes back to the hue ring; update_name still says "Color Triangle". Click and
  // draw must therefore come from one control and update from the other.
  set_name(picture->action_name, "Color Hue Ring");
  EXPECT_EQ(picture_click_proc(picture.get()), &picture_click);
  EXPECT_EQ(picture_draw_proc(picture.get()), &picture_draw);
  EXPECT_EQ(picture_update_proc(picture.get()), &picture_update);
  // Refresh has to reach the update procedure found by update_name, which is seen in the rectangle
  // it writes.
  picture->Refresh(false);
  EXPECT_EQ(picture->aux_rect.right, 4);
  set_name(picture->action_name, "No Such Control");
  EXPECT_EQ(picture_click_proc(picture.get()), nullptr);
  register_picture_procedures(hue_ring, ring_click, ring_draw, ring_update);
  register_picture_procedures(triangle, triangle_click, triangle_draw, triangle_update);
}

TEST(NamedProcedures, OnlyTheMixersPictureTakesOptionClicks) {
  std::unique_ptr<masked_24_bit_object> picture = masked_picture();
  TbxEventRecord click{};
  click.modifiers = 0x800;
  set_name(picture->action_name, "Mixer Palette Click");
  // The lookup and the object's own OptionClick must agree, and only the action name changes
  // between the two halves.
  EXPECT_TRUE(picture_takes_option_click(picture.get()));
  EXPECT_TRUE(picture->OptionClick(&click));
  set_name(picture->action_name, "Color Triangle");
  EXPECT_FALSE(picture_takes_option_click(picture.get()));
  EXPECT_FALSE(picture->OptionClick(&click));
}

}  // namespace

namespace {

// The custom control of an owner-drawn area is chosen by the control its binding name stands for.
TEST(CustomControlFactory, EitherNameOfAControlMakesItsControl) {
  for (const char* name : {"Mixer Swatches", "Dynamic Swatch Draw Proc"}) {
    // Both numbers are -1, so bind_name alone can decide which control is made.
    quickdraw_rect_object area(-1, -1, ShortRect{0, 0, 40, 120}, ShortRect{0, 0, 40, 120});
    set_name(area.bind_name, name);
    // The caller owns the new control. A null result would also fail the cast check below.
    std::unique_ptr<CPalettedBuddy> made(create_custom_control(&area));
    EXPECT_NE(dynamic_cast<CColorSwatchBuddy*>(made.get()), nullptr) << name;
  }
  // A known control without a custom one, an unknown name and an empty name all give null.
  for (const char* name : {"Brush Size", "No Such Control", ""}) {
    quickdraw_rect_object area(-1, -1, ShortRect{0, 0, 40, 120}, ShortRect{0, 0, 40, 120});
    set_name(area.bind_name, name);
    EXPECT_EQ(create_custom_control(&area), nullptr) << name;
  }
}

// The two thumbnail lists keep the height of the area they are made for.
TEST(CustomControlFactory, TheThumbnailListsStoreTheirAreasHeight) {
  // Making a list writes its height into a global, so both values are kept here and put back at
  // the end.
  const int16_t layers_before = layer_list_visible_height, masks_before = channels_list_height;
  // Top 30 and bottom 150 give the height of 120 expected below; the width of 200 plays no part.
  quickdraw_rect_object layers(-1, -1, ShortRect{30, 0, 150, 200}, ShortRect{30, 0, 150, 200});
  set_name(layers.bind_name, "Floater List");
  std::unique_ptr<CPalettedBuddy> layer_list(create_custom_control(&layers));
  EXPECT_NE(dynamic_cast<CFloThumbList*>(layer_list.get()), nullptr);
  EXPECT_EQ(layer_list_visible_height, 120);
  EXPECT_EQ(CFloThumbList::Instance().Height(), 120);  // one height for every copy of the list
  // From 10 to 74 is 64, unlike the layer list's 120, so a height stored in the wrong global would
  // be noticed.
  quickdraw_rect_object masks(-1, -1, ShortRect{10, 0, 74, 200}, ShortRect{10, 0, 74, 200});
  set_name(masks.bind_name, "Mask List");
  std::unique_ptr<CPalettedBuddy> mask_list(create_custom_control(&masks));
  auto* channels = dynamic_cast<CMaskThumbList*>(mask_list.get());
  // Stops the test here on null, because the pointer is used below.
  ASSERT_NE(channels, nullptr);
  EXPECT_EQ(channels_list_height, 64);
  EXPECT_EQ(channels->VisibleRows(), 64 / CMaskThumbList::RowHeight());
  layer_list_visible_height = layers_before;
  channels_list_height = masks_before;
}

}  // namespace
