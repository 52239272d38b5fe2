// The record behind a text layer: the text asked for and the text as laid out, the font, size
// and shape attributes, colours, opacity, blur and shadow settings, the layout object that
// places the characters and the baseline curve they may follow. The layer owns it and destroys
// it with itself. Every operation on the current text finds the current canvas's current
// layer, checks that it is a text layer and takes its record: there is no text-tool state
// besides.
//
// Setters store the value here and hand it to the placement; they return 1 when it was
// applied, 0 when unchanged (floats within 0.005 count as unchanged where the setter says so)
// and, for set_font, -1 when refused.
#pragma once

#include <cstdint>
#include <string>

#include "ShortPoint.h"
#include "tbx_basics.h"
#include "text/CTextPlacement.h"
#include "text/curve/DTCurveTransformation.h"
#include "text/geometry/float_geometry.h"

class TQZFont;
class canvas;
struct FixedAffine;
class text_cruiser;
struct ViewTransform;

constexpr int32_t kTextBytes = 1024;

struct TextRecord {
  TextRecord() = default;
  ~TextRecord();
  TextRecord(const TextRecord&) = delete;
  TextRecord& operator=(const TextRecord&) = delete;

  // Builds the record for the layer: the placement, the default attributes, the font last
  // chosen in the font menu (else the default font, else the first installed one), the text
  // tool's point size, the text anchored at the centre of the layer's rectangle. setup_failed
  // tells that no placement could be made.
  void construct(text_cruiser* text_layer, canvas* document, ViewTransform* document_view);
  void destroy();

  // The step every edit ends with: the layer marked changed, its thumbnails dropped and its
  // rectangle the rounded-out display bounds grown by a pixel (empty bounds leave it).
  void update_layer_bounds();
  void refresh_layer();
  // Redraws the part of the canvas window that r covers; always true.
  bool redraw_area(const FloatRect& r) { return InvalidateBox(r); }
  // The box rounded out to whole pixels and clipped to the canvas is redrawn; always true.
  bool InvalidateBox(const FloatRect& r);
  // True when nothing needed drawing or the redraw succeeded.
  bool redraw_area_status(const FloatRect& r);
  void redraw_text();
  void get_text_bounds(FloatRect* out) const;
  void get_shadow_bounds(FloatRect* out) const;
  void get_bounds(FloatRect* out) const;
  void get_origin(FloatPoint* out) const;
  void set_origin(FloatPoint p);

  // Attributes.
  int32_t set_font(TQZFont* new_font);
  int32_t set_point_size(float points);
  int32_t set_ratio(float value);
  int32_t set_angle(float value);
  int32_t set_slant(float value);
  int32_t set_tracking(float value);
  int32_t set_leading(float value);
  int32_t set_justification(int32_t value);
  int32_t set_opacity(float value);
  int32_t set_blur(float value);
  int32_t set_motion_direction(float value);
  int32_t set_blur_method(int32_t value);
  int32_t set_shadow_method(int32_t value);
  int32_t set_shadow_opacity(float value);
  int32_t set_shadow_blur(float value);
  int32_t set_shadow_motion_direction(float value);
  int32_t set_shadow_blur_method(int32_t value);
  int32_t set_composite_method(int16_t value);
  int32_t set_shadow_composite_method(int16_t value);
  void set_color(uint32_t value);
  void set_shadow_color(uint32_t value);
  int32_t set_curve_mode(int32_t value);
  int32_t set_centering(float value);
  float get_centering() const;
  void set_shadow_offset(FloatPoint p);
  FloatPoint get_shadow_offset() const;
  void move_shadow(FloatPoint v);
  // Size, ratio, angle and slant into the placement's parameters and its glyph matrix.
  void apply_glyph_matrix();
  // Every attribute of the record handed to the placement again, after the fields were replaced
  // as a whole (read from a file, traded with undo).
  void reapply_attributes();
  // The pixel size that a point size gives at the canvas resolution.
  float pixel_size_for(float points) const;

  // Editing: the operations that change the characters end with laid_out_text copied from the
  // placement and the layer refreshed.
  int32_t insert_character(uint32_t code, bool record_it);
  int32_t insert_line_break(bool record_it);
  bool delete_backward(bool record_it);
  void delete_selection_quietly();
  // NUL-terminated bytes in the portable character set replace the selection.
  void insert_text(const char* bytes);
  void select_all();
  void get_selection(int32_t* start, int32_t* end) const;
  void set_selection(int32_t start, int32_t end);
  void set_caret(int32_t index);
  int32_t move_caret(uint8_t key);
  uint32_t character_count() const;
  // At most size bytes, the last always 0.
  void copy_laid_out_text(char* buffer, size_t size) const;
  int32_t idle();
  // The press placed the caret or selected (after the button went up); 0 when not on the text.
  int32_t track_mouse(FloatPoint point, const TextPointerEvent& event);
  // The shape tools on a text layer's curve. The press removes the anchor under it; adds an
  // anchor where it lies on the curve (or extends the curve) and drags it; or drags the handle
  // under it, or with Command or Control the whole curve. Each is one undo step and records the
  // curve into the session script; a press that hits nothing changes nothing.
  void begin_curve_handle_edit(const TextPointerEvent& event);
  void drag_curve_handle(const TextPointerEvent& event);
  void track_curve_edit(const TextPointerEvent& event);
  // The layer adjuster's handles on the text (numbered from the bottom-left corner of the
  // layer's rectangle clockwise, corners even): each follows the pointer until the button goes
  // up and lays the text out again at every step instead of resampling it. Scale changes the
  // size, ratio and origin about the opposite handle (Shift on a corner keeps proportions); skew,
  // on a side handle, slants the text against the opposite side; rotate, on a corner, turns it
  // about the layer's centre (Shift in steps of 45 degrees).
  void track_scale(const TextPointerEvent& event, int16_t handle);
  void track_skew(const TextPointerEvent& event, int16_t handle);
  void track_rotate(const TextPointerEvent& event, int16_t handle);
  // point in 16.16 document pixels.
  bool hit_test(int32_t h, int32_t v) const;
  // How far the text and its shadow cover the pixel that map takes to (0, 0), each weighed by
  // its opacity (0 to 255); over tells whether the text lies over the shadow. Both 0 when
  // neither is visible.
  void coverage_at_point(const FixedAffine& map, uint8_t* text, uint8_t* shadow, bool* over) const;
  void rebuild_outlines();
  // The text typed again through the keyboard's path when requested_text differs from the
  // laid-out text; 1 when it did.
  int32_t retype_text();
  // The record as the portable block native files and duplication use; null without memory.
  // The caller frees it.
  TbxHandle write_to_block() const;
  // Applies a stored block through the setters. A null block, or a text or font name too long
  // for the record, leaves it as it is and counts as read; a damaged block, a fill or curve
  // record that cannot be read or no font gives false (what was applied before stays).
  // byte_order is handed to the curve's reader (0 for files).
  bool read_from_block(TbxHandle block, uint8_t byte_order);
  int32_t read_curve_record(const uint8_t** position, const uint8_t* end);
  void write_curve_record(uint8_t** position) const;
  int32_t curve_record_size() const;

  char requested_text[kTextBytes] = {};
  char laid_out_text[kTextBytes] = {};
  TQZFont* font = nullptr;  // not owned
  float point_size = 0;
  float pixel_size = 0;
  float ratio = 0.5f;
  float angle = 0;
  float slant = 0;
  float tracking = 0;
  float leading = 1.0f;
  int32_t justification = 0;
  float opacity = 1.0f;
  float blur = 0;
  float motion_direction = 0;
  int32_t blur_method = 0;
  int32_t reserved_text_code = 0;
  int32_t curve_mode = 0;
  int16_t composite_method = 0;
  int32_t shadow_method = 0;
  float shadow_opacity = 1.0f;
  float shadow_blur = 0;
  float shadow_motion_direction = 0;
  int32_t shadow_blur_method = 0;
  int32_t reserved_shadow_code = 0;
  int16_t shadow_composite_method = 0;
  ShortPoint shadow_offset{4, 4};
  CTextPlacement* placement = nullptr;  // owned
  // The text colour and the shadow colour follow each other: colour conversions take them as a
  // pair.
  uint32_t color = 0;
  uint32_t shadow_color = 0;
  text_cruiser* layer = nullptr;
  DTCurveTransformation curve;
  uint8_t reserved_flag_1 = 1;
  uint8_t reserved_flag_2 = 0;
  canvas* document = nullptr;
  ViewTransform* view = nullptr;
  uint8_t setup_failed = 0;

 private:
  friend void text_edit_clear(TextRecord* record);
  friend void text_edit_cut(TextRecord* record);
  void edit_tail();
  void apply_blur();
  void apply_shadow_blur();
};

using text_record = TextRecord;
