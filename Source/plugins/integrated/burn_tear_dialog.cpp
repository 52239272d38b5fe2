// The options of the burn, tear and bevel layers: one dialog engine driven by a table per kind
// (one row per dialog item) that makes the check boxes, colour boxes, sliders and previews of
// that kind and binds each to its field of a working copy of the record. While "preview" is on
// every change renders the layer again; "review original" shows the layer's source instead.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/text/string_lists.h"
#include "plugins/integrated/burn_tear_layer.h"
#include "plugins/integrated/floater_host_calls.h"
#include "tbx_control.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace BurnAndTear {

namespace {

// The order of the values matters: handle_item treats a type above kSaveDefault as an editing item
// and refreshes the previews and the layer after it. A new editing type needs a value above 4, a
// passive one a value of 4 or less.
enum ItemType : int16_t {
  kEnd = 0,
  kDialog = 1,
  kGroupTitle = 2,
  kOk = 3,
  kReset = 4,
  kSaveDefault = 5,
  kColourBox = 7,
  kColourTitle = 8,
  kCheckBox = 9,
  kSlider = 10,
  kPreviewBox = 12,
  kCancel = 13,
};

// Names the preview box that shows a row's field. The lighting and profile boxes exist only in the
// bevel table, so the other tables keep to kNoRedraw.
enum Redraw : int16_t { kNoRedraw = 0, kProfile = 1, kLighting = 2 };
// Picks both the function that writes a slider's value (text_proc_of) and the size of its step
// (step_of).
enum ValueText : int16_t { kPercent = 0, kDegrees = 1, kNumber = 2 };

// Marks a row without a field. It must never reach field_of, which would turn it into an address
// one byte before the record.
constexpr int32_t kNone = -1;

// A row stores a byte offset, not a typed member pointer, so the compiler can't check it: check
// boxes are read as uint8_t, sliders as int32_t and colour rows as RgbColor16, and the field named
// in the row must have that type.
#define FIELD(name) static_cast<int32_t>(offsetof(BurnAndTearParams, name))

// One dialog item: its type, its name (for reading the table), the field it edits, which preview
// follows it, its string (slider title, colour prompt, or the dialog's resource for row 0), how a
// slider shows its value, and a slider's range.
struct ItemRow {
  ItemType type;
  const char* name;
  int32_t field;
  Redraw redraw;
  int16_t list, index;
  ValueText text;
  int32_t minimum, maximum;
};

// Slider values are 16.16 fixed point: 0x10000 is 100 percent or one degree, and 0x28F (655) is
// one hundredth rounded down. It serves as a minimum where a slider must not reach zero.
constexpr int32_t kHundredth = 0x28F;
constexpr int32_t kOne = 0x10000;
constexpr int32_t kDeg = 0x10000;

// A row's position is its item number in the dialog resource, so rows can't be moved without
// changing the resource. In each table preview has to stay item 4, which handle_item tests by
// number, and cancel has to be the last row before kEnd, where the opening code looks for it (item
// 16 here).
const ItemRow kBurnItems[] = {
    {kDialog, "burn", kNone, kNoRedraw, 15251, 0, kPercent, 0, 0},
    {kOk, "ok", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kReset, "reset", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kSaveDefault, "save as default", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "preview", FIELD(preview), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "review original", FIELD(reviewOriginal), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "burn interior edges", FIELD(interiorEdges), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kColourTitle, "burn color title", FIELD(color), kNoRedraw, kPromptList, 3, kPercent, 0, 0},
    {kColourBox, "burn color box", FIELD(color), kNoRedraw, kPromptList, 3, kPercent, 0, 0},
    {kCheckBox, "use paper grain", FIELD(paperGrain), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kSlider, "burn margin", FIELD(margin), kNoRedraw, kMessageList, 1, kPercent, 0, kOne / 2},
    {kSlider, "flame breadth", FIELD(width), kNoRedraw, kMessageList, 2, kPercent, kHundredth, kOne / 2},
    {kSlider, "flame strength", FIELD(strength), kNoRedraw, kMessageList, 3, kPercent, 0, kOne},
    {kSlider, "wind direction", FIELD(direction), kNoRedraw, kMessageList, 4, kDegrees, -180 * kDeg, 180 * kDeg},
    {kSlider, "wind strength", FIELD(windStrength), kNoRedraw, kMessageList, 5, kPercent, 0, kOne},
    {kSlider, "jaggedness", FIELD(jaggedness), kNoRedraw, kMessageList, 6, kPercent, 0, kOne},
    {kCancel, "cancel", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kEnd, "", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
};

// The tear margin slider edits width, the field that burn uses for flame breadth; the margin field
// has no row here. The colour box comes with a check box of its own instead of a clickable title.
const ItemRow kTearItems[] = {
    {kDialog, "tear", kNone, kNoRedraw, 15252, 0, kPercent, 0, 0},
    {kOk, "ok", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kReset, "reset", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kSaveDefault, "save as default", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "preview", FIELD(preview), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "review original", FIELD(reviewOriginal), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "tear interior edges", FIELD(interiorEdges), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "tear color check box", FIELD(tearColor), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kColourBox, "tear color box", FIELD(color), kNoRedraw, kPromptList, 4, kPercent, 0, 0},
    {kSlider, "tear margin", FIELD(width), kNoRedraw, kMessageList, 7, kPercent, kHundredth, kOne / 2},
    {kSlider, "tear strength", FIELD(strength), kNoRedraw, kMessageList, 8, kPercent, kHundredth, kOne},
    {kSlider, "jaggedness", FIELD(jaggedness), kNoRedraw, kMessageList, 6, kPercent, 0, kOne},
    {kCancel, "cancel", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kEnd, "", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
};

// Rows 19, 20, 24 and 25 are also reached through the constants below the table, so a row inserted
// above them means changing those constants as well. Slopes stop at 89 degrees either way, short
// of vertical. Brightness runs from 0.1 to 2.0 and is the one slider shown as a plain number.
const ItemRow kBevelItems[] = {
    {kDialog, "bevel", kNone, kNoRedraw, 15255, 0, kPercent, 0, 0},
    {kOk, "ok", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kReset, "reset", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kSaveDefault, "save as default", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "preview", FIELD(preview), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "review original", FIELD(reviewOriginal), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCheckBox, "bevel interior edges", FIELD(interiorEdges), kNoRedraw, 0, 0, kPercent, 0, 0},
    {kColourTitle, "bevel color title", FIELD(color), kProfile, kPromptList, 5, kPercent, 0, 0},
    {kColourBox, "bevel color box", FIELD(color), kProfile, kPromptList, 5, kPercent, 0, 0},
    {kSlider, "bevel width", FIELD(width), kProfile, kMessageList, 9, kPercent, kHundredth, kOne / 2},
    {kSlider, "outside portion", FIELD(outsidePortion), kProfile, kMessageList, 10, kPercent, 0, kOne},
    {kSlider, "rim slope", FIELD(rimSlope), kProfile, kMessageList, 11, kDegrees, -89 * kDeg, 89 * kDeg},
    {kSlider, "cliff portion", FIELD(cliffPortion), kProfile, kMessageList, 12, kPercent, 0, kOne},
    {kSlider, "cliff height", FIELD(cliffHeight), kProfile, kMessageList, 13, kPercent, -kOne, kOne},
    {kSlider, "cliff wall slope", FIELD(cliffWallSlope), kProfile, kMessageList, 14, kDegrees, -89 * kDeg, 89 * kDeg},
    {kSlider, "cliff base slope", FIELD(cliffBaseSlope), kProfile, kMessageList, 15, kDegrees, -89 * kDeg, 89 * kDeg},
    {kSlider, "smoothing", FIELD(smoothing), kProfile, kMessageList, 16, kPercent, 0, kOne},
    {kColourTitle, "light color title", FIELD(lightColor), kLighting, kPromptList, 6, kPercent, 0, 0},
    {kColourBox, "light color box", FIELD(lightColor), kLighting, kPromptList, 6, kPercent, 0, 0},
    {kSlider, "light direction", FIELD(direction), kLighting, kMessageList, 17, kDegrees, -180 * kDeg, 180 * kDeg},
    {kSlider, "light height", FIELD(lightHeight), kLighting, kMessageList, 18, kDegrees, 0, 90 * kDeg},
    {kSlider, "brightness", FIELD(strength), kLighting, kMessageList, 19, kNumber, kOne / 10, 2 * kOne},
    {kSlider, "scatter", FIELD(scatter), kLighting, kMessageList, 20, kPercent, kHundredth, kOne},
    {kSlider, "shine", FIELD(shine), kLighting, kMessageList, 21, kPercent, 0, kOne},
    {kPreviewBox, "lighting preview box", kNone, kLighting, 0, 0, kPercent, 0, 0},
    {kPreviewBox, "profile preview box", kNone, kProfile, 0, 0, kPercent, 0, 0},
    {kSlider, "reflection", FIELD(reflection), kNoRedraw, kMessageList, 22, kPercent, 0, kOne},
    {kGroupTitle, "Bevel Controls", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kGroupTitle, "Light Controls", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kCancel, "cancel", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
    {kEnd, "", kNone, kNoRedraw, 0, 0, kPercent, 0, 0},
};

#undef FIELD

// Item numbers in kBevelItems, counted from the dialog row as 0. They are meaningless for the burn
// and tear tables, whose items are fewer or different.
constexpr int16_t kLightingPreviewItem = 24;
constexpr int16_t kProfilePreviewItem = 25;
constexpr int16_t kLightDirectionItem = 19;
constexpr int16_t kLightHeightItem = 20;
// First byte that differs compares. Fields in front of it don't count as a change of the picture,
// so testPattern gets a test of its own. It equals kFieldsFrom in the layer code, where
// copy_settings starts its second block, and the two must move together.
constexpr int32_t kCompareFrom = 24;

// What the engine fills in when the dialog opens, one per item.
struct ItemRuntime {
  // Set by create_sliders for slider rows only and disposed by close_dialog; null for the other
  // items.
  LegacySlider* slider = nullptr;
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect{};
};

// The controls edit working, while record holds the settings last taken over for the layer;
// comparing the two tells whether a render is due. Sliders are given addresses inside working, so
// it may be overwritten in place but not moved while the dialog is open.
struct DialogState {
  const ItemRow* table = nullptr;
  std::vector<ItemRuntime> items;
  TbxDialogPtr dialog = nullptr;
  cruiser_plugin* layer = nullptr;
  BurnAndTearParams* record = nullptr;
  BurnAndTearParams working;
  // True while the layer may not show the settings in working, because preview was off or the
  // source was on view; closing the dialog then renders once more.
  bool needsFinalRender = false;
  bool showingOriginal = false;
  int32_t previewClicks = 0;
};

// One static instance, because the draw callback receives just a dialog and an item number and has
// to find the rest here. It follows that one options dialog can be open at a time.
DialogState& state() {
  static DialogState s;
  return s;
}

// An unknown kind gives null, which makes burn_tear_options_dialog return a parameter error before
// it has created anything.
const ItemRow* table_of(int32_t kind) {
  switch (kind) {
    case kBurn:
      return kBurnItems;
    case kTear:
      return kTearItems;
    case kBevelWorld:
      return kBevelItems;
    default:
      return nullptr;
  }
}

template <typename T>
T* field_of(BurnAndTearParams& r, int32_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(&r) + offset);
}

// Writes a Pascal string, length byte first. Adding half a degree before the shift rounds to the
// nearest whole degree: 45.5 is 0x2D8000, plus 0x8000 makes 0x2E0000, shown as 46. A missing list
// string falls back to the bare number, and the 64-byte buffer keeps the length well within one
// byte.
void text_degrees(int32_t value, unsigned char* out, uint8_t with_unit) {
  const std::string format = indexed_string(kPromptList, with_unit ? 1 : 2);
  char text[64];
  std::snprintf(text, sizeof text, format.empty() ? "%d" : format.c_str(), (value + 0x8000) >> 16);
  const size_t n = std::min<size_t>(std::strlen(text), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text, n);
}

SliderTextProc text_proc_of(ValueText t) {
  switch (t) {
    case kDegrees:
      return text_degrees;
    case kNumber:
      return slider_text_fixed2;
    default:
      return slider_text_percent;
  }
}

// A percent slider moves by one hundredth and a degree slider by one degree. Other sliders divide
// their range by 100: brightness spans 131072 - 6553 = 124519, which gives a step of 1245. The
// floor of 1 keeps a tiny range from yielding a step of zero.
int32_t step_of(const ItemRow& row) {
  switch (row.text) {
    case kPercent:
      return 655;
    case kDegrees:
      return 0x10000;
    default:
      return std::max(1, (row.maximum - row.minimum) / 100);
  }
}

// Compares raw bytes up to the end of the record, so a field added after the start offset is
// covered without a change here.
bool differs(const BurnAndTearParams& a, const BurnAndTearParams& b, int32_t from) {
  return std::memcmp(reinterpret_cast<const uint8_t*>(&a) + from, reinterpret_cast<const uint8_t*>(&b) + from,
                     kRecordBytes - from) != 0;
}

// The record takes the working copy's settings; the layer, kind and size stay its own.
void take_working_copy() {
  DialogState& s = state();
  copy_settings(*s.record, s.working);
}

// A handle that is null or whose block is gone leaves the current cursor in place.
void show_busy() {
  TbxHandle cursor = frame().busy_cursor;
  if (cursor && *cursor) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*cursor));
}

// Renders from record, not from working, so take_working_copy has to come first when the edits
// should show. The outcome stays in renderedOk, which is saved with the layer and decides whether
// its options can be opened again. The arrow cursor comes back whether or not the render
// succeeded.
void render_record() {
  DialogState& s = state();
  show_busy();
  s.record->renderedOk = render_burn_tear(s.layer, *s.record) == 0 ? 1 : 0;
  tbx_show_arrow_cursor();
}

// Takes 0xRRGGBB and widens each channel to 16 bits. Multiplying by 257 repeats the byte, so 0x55
// becomes 0x5555 and 0xFF reaches the full 0xFFFF, which a shift by 8 would miss.
void set_fore(uint32_t rgb) {
  const RgbColor16 c{static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 257), static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 257),
                     static_cast<uint16_t>((rgb & 0xFF) * 257)};
  tbx_set_fore_color(&c);
}

ShortRect inset(ShortRect r, int16_t by) {
  return ShortRect{static_cast<int16_t>(r.top + by), static_cast<int16_t>(r.left + by), static_cast<int16_t>(r.bottom - by),
                   static_cast<int16_t>(r.right - by)};
}

// Draws two nested one-pixel frames, dark then light, and fills what is left with the colour held
// in working. It draws into the current port, which callers must have set to the dialog's.
void draw_colour_box(int16_t item) {
  DialogState& s = state();
  const ShortRect r = s.items[item].rect;
  set_fore(0x555555);
  tbx_frame_rect(&r);
  const ShortRect light = inset(r, 1);
  set_fore(0xE0E0E0);
  tbx_frame_rect(&light);
  const RgbColor16 c = *field_of<RgbColor16>(s.working, s.table[item].field);
  tbx_set_fore_color(&c);
  const ShortRect fill = inset(r, 2);
  tbx_fill_rect(&fill);
  // The drawing routines here end with black as the fore colour, so that a colour from the record
  // doesn't leak into whatever is drawn next.
  set_fore(0);
}

// Plots the bevel's cross-section from the working copy, so edits show even while the layer's own
// preview is off.
void draw_profile_preview() {
  DialogState& s = state();
  const ShortRect box = s.items[kProfilePreviewItem].rect;
  tbx_erase_rect(&box);
  set_fore(0);
  tbx_frame_rect(&box);
  // The number of samples follows the height of the box and stays between 3 and 150: a box 100
  // high gives 79 + 1 = 80. With at least 3 points, the divisions by points - 1 below can't divide
  // by zero.
  const int32_t points = std::clamp(box.bottom - box.top - 21, 2, 149) + 1;
  // The same values the render derives, without touching the layer.
  const BevelProfile profile = bevel_profile_coefficients(s.working);
  // The width is stored as a fraction of the layer's longer side: 0x4000 is 0.25, so a layer of
  // size 400 gets a bevel 100 pixels wide.
  const float width = static_cast<float>(s.working.width) / 65536.0f * s.working.size;
  std::vector<float> curve(static_cast<size_t>(points)), scratch(static_cast<size_t>(points));
  for (int32_t i = 0; i < points; ++i) curve[i] = width * bevel_profile(profile, static_cast<float>(i) / (points - 1));
  // Converts the smoothing radius from pixels into curve samples. With smoothing 0.5, width 100
  // and 80 points it is 0.5 * 0.5 * 100 * 79 / 100 = 19.75, cut to 19. The max keeps a width near
  // zero from dividing by zero.
  const int32_t blur = static_cast<int32_t>(static_cast<float>(s.working.smoothing) / 65536.0f * 0.5f * width * (points - 1) /
                                            std::max(1.0f, width));
  tent_blur_line(blur, curve.data(), 1, points, scratch.data());
  const auto [lo, hi] = std::minmax_element(curve.begin(), curve.end());
  // The curve is stretched to fill the box whatever its height. A flat one has no span to divide
  // by, so 1 stands in and it is drawn along the bottom edge.
  const float span = *hi - *lo > 1e-6f ? *hi - *lo : 1.0f;
  const ShortRect inner = inset(box, 10);
  tbx_set_fore_color(&s.working.color);
  for (int32_t i = 0; i < points; ++i) {
    // Multiplying before dividing puts the last sample exactly on the right edge.
    const auto h = static_cast<int16_t>(inner.left + (inner.right - inner.left) * i / (points - 1));
    const auto v = static_cast<int16_t>(inner.bottom - (curve[i] - *lo) / span * (inner.bottom - inner.top));
    if (i == 0)
      tbx_move_pen_to(h, v);
    else
      tbx_draw_line_to(h, v);
  }
  set_fore(0);
}

void draw_light_marker(const ShortRect& box);

// Shades a unit hemisphere seen from above in cells of 4 pixels, calling light_point once per cell
// instead of once per pixel. Each cell's centre is mapped to -1..1 with y pointing up: in a box
// 100 wide the first centre is 2 / 100 * 2 - 1 = -0.96. The height above the plane follows from x
// and y.
void draw_lighting_preview() {
  DialogState& s = state();
  const ShortRect box = s.items[kLightingPreviewItem].rect;
  tbx_erase_rect(&box);
  constexpr int16_t kCell = 4;
  const float colour[3] = {s.working.color.red / 65535.0f, s.working.color.green / 65535.0f,
                           s.working.color.blue / 65535.0f};
  const float w = static_cast<float>(box.right - box.left), h = static_cast<float>(box.bottom - box.top);
  for (int16_t v = box.top; v < box.bottom; v = static_cast<int16_t>(v + kCell)) {
    for (int16_t u = box.left; u < box.right; u = static_cast<int16_t>(u + kCell)) {
      const float x = ((u - box.left) + kCell * 0.5f) / w * 2 - 1, y = 1 - ((v - box.top) + kCell * 0.5f) / h * 2;
      const float r2 = x * x + y * y;
      // Outside the circle there is no surface and the root below would get a negative number, so
      // these cells keep the erased background.
      if (r2 >= 1) continue;
      float out[3];
      light_point(s.working, x, y, std::sqrt(1 - r2), colour, out);
      // Scaling by 255.999 turns 1.0 into 255; a factor of 256 would give 256 and spill into the
      // neighbouring channel.
      set_fore(static_cast<uint32_t>(out[0] * 255.999f) << 16 | static_cast<uint32_t>(out[1] * 255.999f) << 8 |
               static_cast<uint32_t>(out[2] * 255.999f));
      // Cells in the last row and column are cut at the edge, since the sides of the box need not
      // be multiples of 4.
      const ShortRect cell{v, u, std::min<int16_t>(static_cast<int16_t>(v + kCell), box.bottom),
                           std::min<int16_t>(static_cast<int16_t>(u + kCell), box.right)};
      tbx_fill_rect(&cell);
    }
  }
  set_fore(0);
  tbx_frame_rect(&box);
  draw_light_marker(box);
}

// The light's place over the hemisphere: its direction and height seen from above.
void draw_light_marker(const ShortRect& box) {
  DialogState& s = state();
  // Both angles are rounded to whole degrees for the table lookups. The cosine of the height is
  // the distance from the centre: a light at 90 degrees sits in the middle, one at 0 on the rim,
  // and one at 60 degrees in direction 0 gets x = 0.5, three quarters of the way across.
  const int32_t direction = (s.working.direction + 0x8000) >> 16, height = (s.working.lightHeight + 0x8000) >> 16;
  const float x = table_cos(direction) * table_cos(height), y = table_sin(direction) * table_cos(height);
  const auto h = static_cast<int16_t>(box.left + (x + 1) * 0.5f * (box.right - box.left));
  const auto v = static_cast<int16_t>(box.top + (1 - y) * 0.5f * (box.bottom - box.top));
  const ShortRect marker{static_cast<int16_t>(v - 5), static_cast<int16_t>(h - 5), static_cast<int16_t>(v + 6),
                         static_cast<int16_t>(h + 6)};
  set_fore(0);
  tbx_frame_rect(&marker);
}

// The check on the kind is needed because the preview item numbers go beyond the end of the burn
// and tear item lists.
void redraw_previews(Redraw which) {
  if (state().working.kind != kBevelWorld) return;
  if (which == kProfile) draw_profile_preview();
  if (which == kLighting) draw_lighting_preview();
}

// Callback for the items that the dialog draws itself. A call for another dialog, for item 0 (the
// dialog's own row) or for a number past the table is ignored, because s.items is indexed without
// further checks.
void draw_item(TbxDialogPtr dialog, int16_t item) {
  DialogState& s = state();
  if (dialog != s.dialog || item <= 0 || item >= static_cast<int16_t>(s.items.size())) return;
  switch (s.table[item].type) {
    case kSlider:
      slider_sync_to_value(s.items[item].slider);
      break;
    case kColourBox:
      draw_colour_box(item);
      break;
    case kPreviewBox:
      redraw_previews(s.table[item].redraw);
      break;
    default:
      break;
  }
}

// Brings every control in line with working after its bytes were replaced in bulk, as a reset
// does; a single edit updates its own control.
void sync_controls() {
  DialogState& s = state();
  for (int16_t i = 1; s.table[i].type != kEnd; ++i) {
    const ItemRow& row = s.table[i];
    if (row.type == kCheckBox && s.items[i].handle)
      tbx_set_control_value(static_cast<TbxControlHandle>(s.items[i].handle), *field_of<uint8_t>(s.working, row.field));
    if (row.type == kSlider && s.items[i].slider) slider_sync_to_value(s.items[i].slider);
    if (row.type == kColourBox) draw_colour_box(i);
  }
  redraw_previews(kProfile);
  redraw_previews(kLighting);
}

// Runs after each edit and decides what the layer shows: its source, a fresh render, or nothing
// new for now. While the source is on view, edits collect in working and record is left alone.
void apply_dialog_preview() {
  DialogState& s = state();
  if (s.working.reviewOriginal) {
    // The source is put back once, on entering the review; further edits during the review leave
    // the layer as it is.
    if (!s.showingOriginal) restore_layer_from_source(s.layer, *s.record);
    s.showingOriginal = true;
    s.needsFinalRender = true;
    return;
  }
  // Leaving the review counts as a change even with equal settings, since the layer still shows
  // the source.
  const bool back_from_original = s.showingOriginal;
  s.showingOriginal = false;
  if (s.working.preview &&
      (differs(s.working, *s.record, kCompareFrom) || back_from_original || s.working.testPattern != s.record->testPattern)) {
    take_working_copy();
    render_record();
    s.needsFinalRender = false;
    return;
  }
  // With preview off nothing is rendered here; the flag passes the work on to the closing of the
  // dialog.
  if (differs(s.working, *s.record, kCompareFrom) || back_from_original) s.needsFinalRender = true;
}

// Starts from a copy of working because burn_tear_set_defaults needs the kind. A failure leaves
// working as it was, and copy_settings keeps its kind and size either way.
void reset_working() {
  DialogState& s = state();
  BurnAndTearParams defaults = s.working;
  if (burn_tear_set_defaults(defaults) == 0) copy_settings(s.working, defaults);
  sync_controls();
}

// The window's position is recorded first, so layers made from these defaults open their dialog at
// the same place. The bytes are saved unswapped, as load_saved_defaults expects them. Without
// memory for the handle nothing is saved.
void save_as_default() {
  DialogState& s = state();
  window_global_origin(s.dialog, &s.working.dialogH, &s.working.dialogV);
  TbxHandle h = tbx_alloc_handle(kRecordBytes);
  if (!h) return;
  std::memcpy(*h, &s.working, kRecordBytes);
  const char* id = kind_identifier(s.working.kind);
  unsigned char name[256] = {0};
  name[0] = static_cast<unsigned char>(std::strlen(id));
  std::memcpy(name + 1, id, name[0]);
  kmwSavePluginPreset(frame().suites.floater, name, h);
  tbx_free_handle(h);
}

// The picker works on a separate copy, so cancelling it leaves the field alone.
void pick_colour(const ItemRow& row) {
  DialogState& s = state();
  RgbColor16* colour = field_of<RgbColor16>(s.working, row.field);
  unsigned char prompt[256] = {0};
  get_indexed_pstring(prompt, row.list, row.index);
  RgbColor16 chosen = *colour;
  if (!tbx_pick_color(ShortPoint{-1, -1}, prompt, colour, &chosen)) return;
  *colour = chosen;
  // The boxes are drawn in the current port, so the dialog's port is made current again after the
  // picker. The loop then finds the box by its field, which also serves a click on the title, a
  // different item with the same field.
  tbx_set_current_port(&s.dialog->port);
  for (int16_t i = 1; s.table[i].type != kEnd; ++i)
    if (s.table[i].type == kColourBox && s.table[i].field == row.field) draw_colour_box(i);
}

// Dragging over the hemisphere places the light.
void drag_light(const TbxEventRecord& event) {
  DialogState& s = state();
  const ShortRect box = s.items[kLightingPreviewItem].rect;
  ShortPoint at = event.where;
  tbx_set_current_port(&s.dialog->port);
  tbx_screen_to_port_point(&at);
  // The body runs before the first wait, so a plain click places the light too. The layer itself
  // is rendered only after the drag, when handle_item calls apply_dialog_preview.
  for (;;) {
    // A pointer outside the box is clamped to its edge. Beyond the circle the height above the
    // plane is held at 0, which puts the light on the horizon.
    const float x = std::clamp((at.h - box.left) / static_cast<float>(box.right - box.left) * 2 - 1, -1.0f, 1.0f);
    const float y = std::clamp(1 - (at.v - box.top) / static_cast<float>(box.bottom - box.top) * 2, -1.0f, 1.0f);
    const float r = std::sqrt(x * x + y * y);
    const float z = r >= 1 ? 0.0f : std::sqrt(1 - r * r);
    int32_t direction = vector_angle_degrees(x, y);
    // Folds the upper half of the circle into the slider's range of -180 to 180: 270 becomes -90.
    if (direction > 180) direction -= 360;
    s.working.direction = direction * kDeg;
    // The angle between the distance from the centre and the height above the plane: the centre
    // (0, 1) gives 90 degrees, half way out (0.5, 0.866) gives 60, and the rim (1, 0) gives 0.
    s.working.lightHeight = vector_angle_degrees(std::min(r, 1.0f), z) * kDeg;
    slider_set_value(s.items[kLightDirectionItem].slider, s.working.direction, 0);
    slider_set_value(s.items[kLightHeightItem].slider, s.working.lightHeight, 0);
    draw_lighting_preview();
    int16_t result = 0;
    if (wait_for_mouse_change(&s.dialog->port, &at, &result) != 0 || result == 2) break;
  }
}

// The item hit, as the table says it works; false when the dialog ends (result in *result).
bool handle_item(int16_t item, const TbxEventRecord& event, int32_t* result) {
  DialogState& s = state();
  const ItemRow& row = s.table[item];
  // Item 4 is the preview box in each table. A hit on anything else restarts the count, so just
  // consecutive clicks on it add up.
  if (item != 4) s.previewClicks = 0;
  switch (row.type) {
    case kOk:
      *result = 0;
      return false;
    case kCancel:
      *result = kPluginStopped;
      return false;
    case kReset:
      reset_working();
      break;
    case kSaveDefault:
      save_as_default();
      break;
    case kColourBox:
    case kColourTitle:
      pick_colour(row);
      break;
    case kCheckBox: {
      uint8_t* flag = field_of<uint8_t>(s.working, row.field);
      *flag = *flag ? 0 : 1;
      tbx_set_control_value(static_cast<TbxControlHandle>(s.items[item].handle), *flag);
      // Clicking preview repeatedly turns on the test pattern. Starting from on, the clicks give
      // off, on, off, on, and the fourth sets it because the count is then above 3; starting from
      // off it takes the fifth. Switching preview off clears it.
      if (row.field == static_cast<int32_t>(offsetof(BurnAndTearParams, preview))) {
        ++s.previewClicks;
        if (!*flag) s.working.testPattern = 0;
        else if (s.previewClicks > 3) s.working.testPattern = 1;
      }
      break;
    }
    case kSlider:
      track_slider_under_pointer(s.dialog, s.items[item].slider);
      break;
    case kPreviewBox:
      if (item == kLightingPreviewItem) drag_light(event);
      break;
    default:
      break;
  }
  // Reset and save-as-default are left out by their type numbers. A reset has already redrawn the
  // controls; the layer follows at the next edit or on closing, when differs finds the change.
  if (row.type > kSaveDefault) {
    redraw_previews(row.redraw);
    apply_dialog_preview();
  }
  return true;
}

// Has to run before create_sliders, which writes into the list sized here. Row 0 gets an entry as
// well, so that one item number indexes both the table and the list.
void open_items() {
  DialogState& s = state();
  size_t count = 0;
  while (s.table[count].type != kEnd) ++count;
  s.items.assign(count, ItemRuntime{});
  for (int16_t i = 1; i < static_cast<int16_t>(count); ++i) {
    ItemRuntime& it = s.items[i];
    get_dialog_item(s.dialog, i, &it.kind, &it.handle, &it.rect);
    const ItemRow& row = s.table[i];
    if (row.type == kCheckBox && it.handle)
      tbx_set_control_value(static_cast<TbxControlHandle>(it.handle), *field_of<uint8_t>(s.working, row.field));
    if (row.type == kColourBox || row.type == kSlider || row.type == kPreviewBox) install_user_item_proc(s.dialog, i, draw_item);
  }
}

// Passes the title indexes of all sliders of the kind together. They repeat the kMessageList
// indexes in the tables, so a slider row with a new title has to be added here too.
ShortRect slider_rect(int16_t item) {
  DialogState& s = state();
  switch (s.working.kind) {
    case kBurn:
      return slider_well_rect(s.dialog, item, kMessageList, {1, 2, 3, 4, 5, 6});
    case kTear:
      return slider_well_rect(s.dialog, item, kMessageList, {6, 7, 8});
    default:
      return slider_well_rect(s.dialog, item, kMessageList, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
  }
}

// A false result leaves the sliders made so far in s.items, where close_dialog finds and disposes
// them.
bool create_sliders() {
  DialogState& s = state();
  for (int16_t i = 1; s.table[i].type != kEnd; ++i) {
    const ItemRow& row = s.table[i];
    if (row.type != kSlider) continue;
    int32_t* value = field_of<int32_t>(s.working, row.field);
    const ShortRect at = slider_rect(i);
    const std::string title = indexed_string(row.list, row.index);
    // The range is widened to take in a stored value that lies outside it. A flame breadth of 0.6
    // (39321), for example, raises the maximum from 32768 to 39321 instead of being cut.
    s.items[i].slider = slider_create(&at, std::min(row.minimum, *value), std::max(row.maximum, *value), value,
                                      &s.dialog->port, nullptr, title.c_str(), text_proc_of(row.text), step_of(row), 1);
    if (!s.items[i].slider) return false;
  }
  return true;
}

// Sliders go before the dialog, because they were created on its port. Clearing s.dialog makes
// draw_item turn away later calls for the freed dialog.
void close_dialog() {
  DialogState& s = state();
  for (ItemRuntime& it : s.items)
    if (it.slider) slider_dispose(it.slider);
  s.items.clear();
  kmwEndModalDialog(frame().suites.user);
  tbx_free_dialog(s.dialog);
  s.dialog = nullptr;
}

}  // namespace

// Returns 0 for ok, kPluginStopped for cancel, or an error if the dialog could not be built. The
// caller's record is updated during the previews and again at the end, so it must stay alive
// throughout.
int32_t burn_tear_options_dialog(cruiser_plugin* layer, BurnAndTearParams& record) {
  DialogState& s = state();
  s.table = table_of(record.kind);
  if (!s.table) return kPluginErrorParameter;
  s.layer = layer;
  s.record = &record;
  s.working = record;
  s.needsFinalRender = false;
  s.showingOriginal = false;
  s.previewClicks = 0;
  // A snapshot for cancel: record can't serve, since each preview writes into it.
  const BurnAndTearParams opened = record;
  s.dialog = tbx_new_dialog(s.table[0].list, nullptr, kTbxInFront);
  if (!s.dialog) return kPluginErrorCannot;
  // The built-in defaults hold -1 for both, which leaves the window where the dialog resource puts
  // it.
  if (record.dialogH >= 0 && record.dialogV >= 0) move_window_on_screen(s.dialog, record.dialogH, record.dialogV);
  tbx_set_current_port(&s.dialog->port);
  open_items();
  if (!create_sliders()) {
    close_dialog();
    return kPluginErrorMemory;
  }
  kmwBeginModalDialog(frame().suites.user, 0);
  tbx_show_window(s.dialog);
  draw_default_button_ring(s.dialog);

  const int16_t cancel_item = static_cast<int16_t>(s.items.size() - 1);
  int32_t result = 0;
  TbxEventRecord event{};
  for (;;) {
    const int16_t item = next_options_dialog_item(frame().suites.user, s.dialog, 1, cancel_item, &event);
    if (item <= 0 || item >= static_cast<int16_t>(s.items.size())) continue;
    if (!handle_item(item, event, &result)) break;
  }

  window_global_origin(s.dialog, &s.working.dialogH, &s.working.dialogV);
  // A cancelled dialog puts the layer back as its record was when the dialog opened.
  if (result == kPluginStopped) {
    // The window's position survives a cancel; only the other settings go back to the snapshot.
    const int16_t h = s.working.dialogH, v = s.working.dialogV;
    s.working = opened;
    s.working.dialogH = h, s.working.dialogV = v;
  }
  // These comparisons must come before take_working_copy, after which working and record would be
  // equal. The test pattern is cleared in both, so it never outlasts the dialog, and a final
  // render removes it from the layer.
  const bool pattern_changed = s.working.testPattern != 0 || record.testPattern != 0;
  s.working.testPattern = 0;
  const bool review_changed = s.working.reviewOriginal != opened.reviewOriginal || s.showingOriginal;
  const bool unseen = !s.working.preview && differs(s.working, record, kCompareFrom);
  const bool changed_since = differs(s.working, record, kCompareFrom);
  take_working_copy();
  record.testPattern = 0;
  record.dialogH = s.working.dialogH, record.dialogV = s.working.dialogV;
  // With the review still on, the layer keeps showing its source after the dialog closes, and no
  // render takes place.
  if (s.working.reviewOriginal)
    restore_layer_from_source(layer, record);
  else if (s.needsFinalRender || pattern_changed || review_changed || unseen || changed_since)
    render_record();
  close_dialog();
  return result;
}

}  // namespace BurnAndTear
