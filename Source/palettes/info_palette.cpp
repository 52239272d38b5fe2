/*
 * Draws the readouts and the preview of an information palette from state shared across the
 * program. Positions and rectangle corners are stored in one InfoReadout, and storing them draws
 * nothing by itself. refresh_info_palette picks the pictures that suit the current tool and asks
 * for a redraw; the drawing procedures then read the stored values, the current canvas and the
 * edited colour afresh. register_info_palette_areas ties those procedures to their controls. The
 * preview shows either the whole canvas or its place on the printed sheet.
 */
#include "palettes/info_palette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "TbxCGrafPort.h"
#include "TbxPixMap.h"
#include "TbxPrintRecord.h"
#include "app/dialogs/unit_fields.h"
#include "app/files/preferences.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/printing/print_settings.h"
#include "palettes/ThumbnailCache.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/palette_commands.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_print.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "palettes/palette_obj.h"
#include "palettes/score_card_object.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

// The single readout is made at first use and lives until the program ends, so references to it
// stay valid.
InfoReadout& info_readout() {
  static InfoReadout readout;
  return readout;
}

void publish_info_position(int32_t x, int32_t y) {
  info_readout().x = x;
  info_readout().y = y;
}

// A new front document changes every readout, its size and resolution included: an Info palette
// already open would otherwise go on showing the facts of no document until it is reopened.
void refresh_info_document_preview() {
  ++info_readout().preview_generation;
  refresh_info_palette();
}

// The corners are in document pixels. The size readout subtracts them, so horizontal positions 10
// and 50 show a width of 40, and swapped corners would show a negative one.
void set_info_geometry(ShortPoint top_left, ShortPoint bottom_right) {
  info_readout().top_left = top_left;
  info_readout().bottom_right = bottom_right;
}

namespace {

// Several objects may be bound to one control id: the walk starts from null and ends at null.
// Changing the page is how an object is shown or hidden here.
void put_bound_objects_on_page(int16_t control_id, int16_t page) {
  for (palette_obj* o = next_bound_control(nullptr, control_id); o; o = next_bound_control(o, control_id)) o->page = page;
}

// A corner readout shows the values the picture beside it stands for (the corner's, or with the
// Dropper the colour's), so it is tagged with that picture's words.
void tag_readout_as_picture(int16_t readout_id, int16_t picture_id) {
  // The first object bound to the picture's id decides; if it is no picture object, the readouts
  // keep the words they had.
  auto* picture = dynamic_cast<rect_picture_object*>(next_bound_control(nullptr, picture_id));
  if (!picture) return;
  for (palette_obj* o = next_bound_control(nullptr, readout_id); o; o = next_bound_control(o, readout_id))
    if (auto* area = dynamic_cast<quickdraw_rect_object*>(o)) std::memcpy(area->note, picture->note, sizeof area->note);
}

}  // namespace

void refresh_info_palette() {
  const std::vector<score_card_object*>& cards = score_card_list();
  // A list too short for the slot and an empty slot both mean that there is no palette to refresh.
  score_card_object* card = kInfoPaletteCard < static_cast<int16_t>(cards.size()) ? cards[kInfoPaletteCard] : nullptr;
  if (!card) return;
  const bool dropper = current_tool_id() == Vantyr::Brisal::Tools::kDropperTool;
  // Exactly one pair of pictures is on page 0 at a time: the colour pictures with the Dropper, the
  // corner pictures with any other tool.
  put_bound_objects_on_page(kInfoBRIconControl, dropper ? kNeverShownPage : 0);
  put_bound_objects_on_page(kInfoTLIconControl, dropper ? kNeverShownPage : 0);
  put_bound_objects_on_page(kInfoHSVIconControl, dropper ? 0 : kNeverShownPage);
  put_bound_objects_on_page(kInfoRGBIconControl, dropper ? 0 : kNeverShownPage);
  // This pairing must match draw_info_tl and draw_info_br, which draw HLS and RGB values in these
  // two areas while the Dropper is current.
  tag_readout_as_picture(kInfoTLControl, dropper ? kInfoHSVIconControl : kInfoTLIconControl);
  tag_readout_as_picture(kInfoBRControl, dropper ? kInfoRGBIconControl : kInfoBRIconControl);
  // The loop counts through the ids, so the palette's readout controls have to stay numbered in
  // one run from the preview to the bottom-right corner.
  for (int16_t id = kInfoPreviewControl; id <= kInfoBRControl; ++id) redraw_bound_controls(id, false);
  // The whole card with its members: a picture that left the page leaves its place to be erased.
  card->InvalidateRect(false, card->draw_rect);
}

// The readouts' drawing procedures.

namespace {

// The drawing procedures name their labels by position in this list: 2 and 3 for the pointer, 4
// and 5 for the size, 6 to 9 for the corners, 10 to 12 for RGB, 13 to 15 for HLS. Inserting an
// item shifts the labels after it.
constexpr int16_t kLabelList = 9878;
constexpr int16_t kSeparatorItem = 1;
// This list also holds the unit names, looked up directly by unit code, so its order is tied to
// those codes.
constexpr int16_t kDocumentTextList = 9879;
constexpr int16_t kWidthLabelItem = 9, kHeightLabelItem = 10, kResolutionLabelItem = 11;
constexpr int16_t kPerInchItem = 12, kPerCentimetreItem = 13;
constexpr int16_t kReadoutStyle = 6;
constexpr PackedRgb kPreviewGrey = 0xAAAAAA;
constexpr PackedRgb kWhite = 0xFFFFFF;
constexpr int16_t kPerInchResolution = 1;

struct LabelCell {
  int16_t width = 0;
  int16_t height = 0;
};

// The label column is as wide as the widest single letter the readouts name.
LabelCell label_cell() {
  static const unsigned char kW[] = {1, 'W'};
  const int32_t size = measure_ui_label(kW, kReadoutStyle);
  // The measurement packs the width into the upper 16 bits and the height into the lower:
  // 0x000B0010 is 11 wide and 16 high.
  return LabelCell{static_cast<int16_t>(size >> 16), static_cast<int16_t>(size & 0xFFFF)};
}

void draw_text(const unsigned char* text, int16_t top, int16_t bottom, int16_t left, int16_t right) {
  const ShortRect rect{top, left, bottom, right};
  draw_ui_label(text, &rect, kReadoutStyle, kLabelAlignLeft, 0);
}

void draw_cstring(const char* text, int16_t top, int16_t bottom, int16_t left, int16_t right) {
  unsigned char p[256];
  pstr_from_bytes(text, p);
  draw_text(p, top, bottom, left, right);
}

// One readout line: label, separator and (when given) value in their columns.
void draw_readout_line(int16_t label_item, const char* value, int16_t top, int16_t bottom, const ShortRect& area) {
  const LabelCell cell = label_cell();
  unsigned char label[256], separator[256];
  get_indexed_pstring(label, kLabelList, label_item);
  get_indexed_pstring(separator, kLabelList, kSeparatorItem);
  // With a cell 11 wide and the area's left at 100, the label takes 100 to 112, the separator 113
  // to 118, and the value starts at 119.
  const int16_t left = area.left;
  draw_text(label, top, bottom, left, static_cast<int16_t>(left + cell.width + 1));
  draw_text(separator, top, bottom, static_cast<int16_t>(left + cell.width + 2), static_cast<int16_t>(left + cell.width + 7));
  // Without a value the label and separator still stand, so the readout keeps its shape while it
  // has nothing to show.
  if (value) draw_cstring(value, top, bottom, static_cast<int16_t>(left + cell.width + 8), area.right);
}

// The real in the format, leading blanks gone and the decimal point the system's.
std::string real_text(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  // The text is changed in place after formatting. The format pads short numbers, so 1.5 in
  // "%6.2f" has two leading blanks, which are then trimmed.
  localize_decimal_point(text);
  return trim_leading_spaces(text);
}

// A length in document pixels as the measurement unit shows it.
std::string document_number(int32_t pixels, double reference) {
  // Conversion needs the canvas's resolution, so without a canvas the plain pixel count is shown.
  // The reference is the canvas side along the same axis: horizontal values go with the width,
  // vertical ones with the height.
  const int16_t unit = default_unit_code();
  if (unit == kUnitPixels || !current_canvas) return std::to_string(pixels);
  return real_text("%6.2f", pixels_to_units(pixels, unit, current_canvas->resolution, reference));
}

// The block of lines of height L, centred in the area when it is higher.
int16_t block_top(const ShortRect& area, int16_t lines, int16_t line_height) {
  // Two lines of 13 in an area 60 high leave 34 spare and start 17 below the top. A block too high
  // for the area starts at its top and runs over the bottom.
  const int32_t spare = (area.bottom - area.top) - lines * line_height;
  return static_cast<int16_t>(area.top + (spare > 0 ? spare / 2 : 0));
}

// An empty value draws the label alone, which differs from a value of zero.
struct ReadoutLine {
  int16_t label_item;
  std::optional<std::string> value;
};

void draw_readout_block(const ShortRect& area, const ReadoutLine* lines, int16_t count) {
  // Lines are set 3 pixels closer than the measured letter height, so the height must come out
  // above 3.
  const int16_t line_height = static_cast<int16_t>(label_cell().height - 3);
  int16_t top = block_top(area, count, line_height);
  for (int16_t i = 0; i < count; ++i, top = static_cast<int16_t>(top + line_height))
    draw_readout_line(lines[i].label_item, lines[i].value ? lines[i].value->c_str() : nullptr, top,
                      static_cast<int16_t>(top + line_height), area);
}

// Only these tools make the stored corners meaningful. Nothing in the drawing clears old corners,
// so this test keeps them from appearing under another tool.
bool shows_edited_rectangle() {
  namespace T = Vantyr::Brisal::Tools;
  static constexpr int16_t kTools[] = {T::kLayerAdjusterTool, T::kRectSelectionTool, T::kOvalSelectionTool, T::kCropTool,
                                       T::kSelectionAdjusterTool, T::kRectShapeTool, T::kOvalShapeTool};
  return current_canvas && std::find(std::begin(kTools), std::end(kTools), current_tool_id()) != std::end(kTools);
}

bool dropper_current() { return current_tool_id() == Vantyr::Brisal::Tools::kDropperTool; }

// The colour the Dropper picks into, as RGB and as its packed HLS word.
void edited_colour_values(uint32_t* rgb, uint32_t* hls) {
  const EditedColour& edited = edited_colour();
  // Both words come from the same source, so the RGB and HLS readouts describe one colour. With no
  // edited colour set, the current colour stands in.
  if (edited.IsSet()) {
    *rgb = *edited.rgb;
    *hls = *edited.hls;
    return;
  }
  *rgb = current_colours().current;
  *hls = colour_hls_values().current;
}

// The second label is the list item after the first, so each pair of labels must stay adjacent.
// The drawing procedures return 1 when they have drawn and 0 when they had nothing to draw on.
int32_t draw_two_line_readout(quickdraw_rect_object* area, int16_t first_label, std::optional<int32_t> first,
                              std::optional<int32_t> second, double first_reference, double second_reference) {
  const ReadoutLine lines[2] = {
      {first_label, first ? std::optional<std::string>(document_number(*first, first_reference)) : std::nullopt},
      {static_cast<int16_t>(first_label + 1),
       second ? std::optional<std::string>(document_number(*second, second_reference)) : std::nullopt}};
  draw_readout_block(area->bounds, lines, 2);
  return 1;
}

// The zero returned without a canvas is never converted with, because document_number then shows
// plain pixels.
double canvas_width() { return current_canvas ? current_canvas->width : 0; }
double canvas_height() { return current_canvas ? current_canvas->height : 0; }

int32_t draw_info_xy(quickdraw_rect_object* area) {
  if (!area) return 0;
  // With the perspective grid tool the pointer position is left blank.
  const bool shown = current_tool_id() != Vantyr::Brisal::Tools::kPerspectiveGridTool;
  const InfoReadout& r = info_readout();
  return draw_two_line_readout(area, 2, shown ? std::optional<int32_t>(r.x) : std::nullopt,
                               shown ? std::optional<int32_t>(r.y) : std::nullopt, canvas_width(), canvas_height());
}

int32_t draw_info_wh(quickdraw_rect_object* area) {
  if (!area) return 0;
  const InfoReadout& r = info_readout();
  const bool shown = shows_edited_rectangle();
  return draw_two_line_readout(area, 4, shown ? std::optional<int32_t>(r.bottom_right.h - r.top_left.h) : std::nullopt,
                               shown ? std::optional<int32_t>(r.bottom_right.v - r.top_left.v) : std::nullopt,
                               canvas_width(), canvas_height());
}

// The area is not tested here: draw_info_tl has done so before handing it on.
int32_t draw_info_hls(quickdraw_rect_object* area) {
  uint32_t rgb = 0, hls = 0;
  edited_colour_values(&rgb, &hls);
  // The first value is measured against 256 and ends at 255 * 100 / 256 = 99%; the other two are
  // measured against 255 and reach 100%. The lowest byte of the word is not shown.
  const auto percent = [](uint32_t value, uint32_t full) { return std::to_string(value * 100 / full) + "%"; };
  const ReadoutLine lines[3] = {{13, percent(hls >> 24 & 0xFF, 256)},
                                {14, percent(hls >> 16 & 0xFF, 255)},
                                {15, percent(hls >> 8 & 0xFF, 255)}};
  draw_readout_block(area->bounds, lines, 3);
  return 1;
}

// A channel of 128 reads 50% in mode 1, 80 in mode 2 (hexadecimal) and 128 in any other mode. The
// percentage is cut, not rounded.
std::string colour_channel_text(uint32_t value) {
  char text[16];
  switch (info_rgb_mode()) {
    case 1: std::snprintf(text, sizeof text, "%u%%", value * 100 / 255); break;
    case 2: std::snprintf(text, sizeof text, "%X", value); break;
    default: std::snprintf(text, sizeof text, "%u", value); break;
  }
  return text;
}

int32_t draw_info_rgb(quickdraw_rect_object* area) {
  uint32_t rgb = 0, hls = 0;
  edited_colour_values(&rgb, &hls);
  // The packed colour has red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000
  // reads 255, 128, 0 in decimal.
  const ReadoutLine lines[3] = {{10, colour_channel_text(rgb >> 16 & 0xFF)},
                                {11, colour_channel_text(rgb >> 8 & 0xFF)},
                                {12, colour_channel_text(rgb & 0xFF)}};
  draw_readout_block(area->bounds, lines, 3);
  return 1;
}

int32_t draw_info_tl(quickdraw_rect_object* area) {
  if (!area) return 0;
  if (dropper_current()) return draw_info_hls(area);
  const InfoReadout& r = info_readout();
  const bool shown = shows_edited_rectangle();
  // The corners give the vertical value first, unlike the position and size readouts, so the
  // height comes before the width among the references too.
  return draw_two_line_readout(area, 6, shown ? std::optional<int32_t>(r.top_left.v) : std::nullopt,
                               shown ? std::optional<int32_t>(r.top_left.h) : std::nullopt, canvas_height(), canvas_width());
}

int32_t draw_info_br(quickdraw_rect_object* area) {
  if (!area) return 0;
  if (dropper_current()) return draw_info_rgb(area);
  const InfoReadout& r = info_readout();
  const bool shown = shows_edited_rectangle();
  return draw_two_line_readout(area, 8, shown ? std::optional<int32_t>(r.bottom_right.v) : std::nullopt,
                               shown ? std::optional<int32_t>(r.bottom_right.h) : std::nullopt, canvas_height(),
                               canvas_width());
}

// A length of the canvas: in the measurement unit with its name, then, when that is not pixels,
// in pixels on a line of its own.
int16_t draw_document_length(int32_t pixels, int16_t top, int16_t line_height, const ShortRect& area) {
  // The caller must have checked that there is a canvas, since its resolution is read below. The
  // returned top is where the next line goes, one or two lines further down.
  const int16_t unit = default_unit_code();
  const std::string pixels_name = indexed_string(kDocumentTextList, kUnitPixels);
  auto line = [&](const std::string& text) {
    draw_cstring(text.c_str(), top, static_cast<int16_t>(top + line_height), area.left, area.right);
    top = static_cast<int16_t>(top + line_height);
  };
  if (unit == kUnitPixels) {
    line(std::to_string(pixels) + " " + pixels_name);
    return top;
  }
  // The length is a whole canvas side, so it serves as its own reference.
  const double value = pixels_to_units(pixels, unit, current_canvas->resolution, pixels);
  line(real_text("%6.2f", value) + " " + indexed_string(kDocumentTextList, unit));
  line("(" + std::to_string(pixels) + " " + pixels_name + ")");
  return top;
}

int32_t draw_info_docinfo(quickdraw_rect_object* area) {
  // Without a canvas not even the labels are drawn, unlike in the two-line readouts.
  if (!area || !current_canvas) return 0;
  const ShortRect& a = area->bounds;
  const int16_t line_height = static_cast<int16_t>(label_cell().height - 2);
  // The block starts at the area's top and is not centred. It takes 6 lines when the unit is
  // pixels and 8 otherwise, so at 14 pixels a line it needs 84 or 112.
  int16_t top = a.top;
  auto label = [&](int16_t item) {
    draw_cstring(indexed_string(kDocumentTextList, item).c_str(), top, static_cast<int16_t>(top + line_height), a.left, a.right);
    top = static_cast<int16_t>(top + line_height);
  };
  label(kWidthLabelItem);
  top = draw_document_length(current_canvas->width, top, line_height, a);
  label(kHeightLabelItem);
  top = draw_document_length(current_canvas->height, top, line_height, a);
  label(kResolutionLabelItem);
  const bool per_inch = current_canvas->resolution_units[3] == kPerInchResolution;
  // The canvas keeps its resolution per inch whatever unit is shown: 300 per inch reads 118.1 per
  // centimetre.
  const double resolution = per_inch ? current_canvas->resolution : current_canvas->resolution / 2.54;
  const std::string text =
      real_text("%5.1f", resolution) + " " + indexed_string(kDocumentTextList, per_inch ? kPerInchItem : kPerCentimetreItem);
  draw_cstring(text.c_str(), top, static_cast<int16_t>(top + line_height), a.left, a.right);
  return 1;
}

// The frame comes second because the fill would cover it. The foreground colour is left black.
void fill_and_frame(const ShortRect& rect, PackedRgb fill) {
  set_fore_color_packed(fill);
  tbx_fill_rect(&rect);
  set_fore_color_packed(0);
  tbx_frame_rect(&rect);
}

// The part of the thumbnail that falls in the shown rectangle of the whole image's rectangle.
void copy_thumbnail(TbxPixMap** thumbnail, const ShortRect& image, const ShortRect& shown) {
  TbxCGrafPort* port = tbx_current_port();
  // A missing thumbnail or port leaves a white rectangle in place of the picture. Refusing an
  // empty image rectangle also keeps the divisions below from dividing by zero.
  if (!thumbnail || !*thumbnail || !port || !port->portPixMap || tbx_empty_rect(shown) || tbx_empty_rect(image)) {
    set_fore_color_packed(kWhite);
    tbx_fill_rect(&shown);
    set_fore_color_packed(0);
    return;
  }
  const ShortRect from_all = (*thumbnail)->bounds;
  // These are thumbnail pixels per preview pixel. A thumbnail 100 wide for an image 200 wide gives
  // 0.5, so the shown part from 50 to 200 is taken from 25 to 100.
  const double sx = static_cast<double>(from_all.right - from_all.left) / (image.right - image.left);
  const double sy = static_cast<double>(from_all.bottom - from_all.top) / (image.bottom - image.top);
  const ShortRect from{static_cast<int16_t>(from_all.top + (shown.top - image.top) * sy + 0.5),
                       static_cast<int16_t>(from_all.left + (shown.left - image.left) * sx + 0.5),
                       static_cast<int16_t>(from_all.top + (shown.bottom - image.top) * sy + 0.5),
                       static_cast<int16_t>(from_all.left + (shown.right - image.left) * sx + 0.5)};
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  // QuickDraw copying tints pixels with the port's colours; black on white lets them keep their
  // own.
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*thumbnail), reinterpret_cast<TbxBitMap*>(*port->portPixMap), &from,
                  &shown, kTbxDitherCopy, nullptr);
}

// Null is an accepted answer, which copy_thumbnail turns into a white rectangle. Callers do not
// dispose of the result.
TbxPixMap** canvas_thumbnail(int16_t size) {
  if (!current_canvas || !current_canvas->thumbnails || size <= 0) return nullptr;
  return current_canvas->thumbnails->GetDocumentThumbnail(current_canvas, size);
}

void draw_canvas_preview(const ShortRect& a) {
  const int16_t aw = static_cast<int16_t>(a.right - a.left), ah = static_cast<int16_t>(a.bottom - a.top);
  // The smaller ratio makes both sides fit: an 800 by 600 canvas in a 100 by 100 area is scaled by
  // 0.125 to 100 by 75 and starts 12 pixels down. draw_info_preview has already ruled out sides of
  // zero.
  const double scale = std::min(static_cast<double>(aw) / current_canvas->width, static_cast<double>(ah) / current_canvas->height);
  const auto w = static_cast<int16_t>(current_canvas->width * scale + 0.5), h = static_cast<int16_t>(current_canvas->height * scale + 0.5);
  const auto left = static_cast<int16_t>(a.left + (aw - w) / 2), top = static_cast<int16_t>(a.top + (ah - h) / 2);
  const ShortRect image{top, left, static_cast<int16_t>(top + h), static_cast<int16_t>(left + w)};
  copy_thumbnail(canvas_thumbnail(std::max(aw, ah)), image, image);
  set_fore_color_packed(0);
  tbx_frame_rect(&image);
}

void draw_page_layout_preview(const ShortRect& a) {
  ShortRect paper{}, image{};
  info_page_layout_rects(a, &paper, &image);
  // Paper and image get the same shift, so the image keeps its place on the sheet while the sheet
  // is centred in the area.
  const auto dh = static_cast<int16_t>((a.right - a.left - (paper.right - paper.left)) / 2);
  const auto dv = static_cast<int16_t>((a.bottom - a.top - (paper.bottom - paper.top)) / 2);
  paper = tbx_moved_rect(paper, static_cast<int16_t>(a.left + dh), static_cast<int16_t>(a.top + dv));
  image = tbx_moved_rect(image, static_cast<int16_t>(a.left + dh), static_cast<int16_t>(a.top + dv));
  fill_and_frame(paper, kPreviewGrey);
  ShortRect shown{};
  // An image wholly off the sheet, or a layout that could not be worked out and left both
  // rectangles empty, ends here.
  if (!tbx_intersect_rect(&image, &paper, &shown)) return;
  // The thumbnail is asked for at the size of the whole image, not of its visible part, because
  // copy_thumbnail maps it onto the whole image and cuts out what is shown.
  const int16_t side = std::max<int16_t>(static_cast<int16_t>(image.right - image.left), static_cast<int16_t>(image.bottom - image.top));
  copy_thumbnail(canvas_thumbnail(side), image, shown);
  set_fore_color_packed(0);
  tbx_frame_rect(&shown);
}

int32_t draw_info_preview(quickdraw_rect_object* area) {
  if (!area) return 0;
  const ShortRect& a = area->bounds;
  // A canvas without width or height is treated like none, which also protects the scale computed
  // for the canvas preview.
  if (!current_canvas || current_canvas->width <= 0 || current_canvas->height <= 0) {
    fill_and_frame(a, kPreviewGrey);
    return 1;
  }
  if (info_preview_mode() == 0) draw_canvas_preview(a);
  else draw_page_layout_preview(a);
  return 1;
}

}  // namespace

void info_page_layout_rects(const ShortRect& area, ShortRect* paper, ShortRect* image) {
  *paper = ShortRect{};
  *image = ShortRect{};
  // Both rectangles are already empty here, so each early return below reports no layout in the
  // same way.
  if (!current_canvas) return;
  // From here on each way out has to close printing again.
  tbx_print_open();
  if (tbx_print_error() != 0) {
    tbx_print_close();
    return;
  }
  prepare_print_record();
  TbxPrintRecordHandle handle = print_record();
  if (!handle || !*handle) {
    tbx_print_close();
    return;
  }
  TbxPrintResolutions resolutions;
  // Choosing a resolution is optional: if the driver offers none, the record's own resolution is
  // used.
  if (tbx_print_general(kTbxPrintGetResolutions, handle, &resolutions) == 0 && resolutions.count > 0) {
    TbxPrintResolution chosen = resolutions.entries[choose_print_resolution(current_canvas->resolution, resolutions)];
    tbx_print_general(kTbxPrintSetResolution, handle, &chosen);
  }
  const TbxPrintRecord& record = **handle;
  const ShortRect p = record.prInfo.rPage, q = record.rPaper;
  // The error is kept before closing, so success and failure share one close and are told apart
  // afterwards.
  const bool failed = tbx_print_error() != 0;
  tbx_print_close();
  const double rh = record.prInfo.iHRes, rv = record.prInfo.iVRes;
  // The resolutions and paper sides checked here are divisors further down.
  if (failed || tbx_empty_rect(p) || rh <= 0 || rv <= 0 || q.bottom <= q.top || q.right <= q.left) return;
  const double ch = current_canvas->height, cw = current_canvas->width;
  // The scale is inches per canvas pixel. Fitting takes the tighter side of the page and may
  // enlarge; otherwise the canvas resolution decides, with 72 for a missing one. At 72, 720 pixels
  // make 10 inches, or 3000 dots on a 300-dot device.
  const double s = print_settings().fit_to_page ? std::min((p.bottom - p.top) / rv / ch, (p.right - p.left) / rh / cw)
                                                : 1.0 / (current_canvas->resolution > 0 ? current_canvas->resolution : 72.0);
  const auto image_height = static_cast<int32_t>(rv * s * ch + 0.5), image_width = static_cast<int32_t>(rh * s * cw + 0.5);
  // The image is centred on the printable page rather than on the paper. One larger than the page
  // starts before its edge.
  const int32_t top = p.top + (p.bottom - p.top - image_height) / 2, left = p.left + (p.right - p.left - image_width) / 2;
  // Paper of 2550 by 3300 dots in an area 100 wide and 110 high is limited by its height, and
  // becomes 85 by 110.
  const double t = std::min(static_cast<double>(area.bottom - area.top) / (q.bottom - q.top),
                            static_cast<double>(area.right - area.left) / (q.right - q.left));
  *paper = ShortRect{0, 0, static_cast<int16_t>((q.bottom - q.top) * t + 0.5), static_cast<int16_t>((q.right - q.left) * t + 0.5)};
  // Page coordinates need not start at the paper's corner, so the paper's origin is taken off
  // first: with paper starting at -50, a page edge at 0 lies 50 dots in, or 5 pixels at a scale of
  // 0.1.
  auto edge = [t](int32_t value, int16_t origin) { return static_cast<int16_t>((value - origin) * t + 0.5); };
  *image = ShortRect{edge(top, q.top), edge(left, q.left), edge(top + image_height, q.top), edge(left + image_width, q.left)};
}

// Only drawing procedures are given; the other procedure of each control stays null. A new readout
// needs an entry here as well as an id inside the range that refresh_info_palette redraws.
void register_info_palette_areas() {
  register_area_procedures(kInfoPreviewControl, nullptr, draw_info_preview);
  register_area_procedures(kInfoDocinfoControl, nullptr, draw_info_docinfo);
  register_area_procedures(kInfoXYControl, nullptr, draw_info_xy);
  register_area_procedures(kInfoWHControl, nullptr, draw_info_wh);
  register_area_procedures(kInfoTLControl, nullptr, draw_info_tl);
  register_area_procedures(kInfoBRControl, nullptr, draw_info_br);
}
