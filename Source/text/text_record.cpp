/*
 * Keeps the attributes and text of one text layer and passes changes on to its CTextPlacement,
 * which holds the glyphs and measures them. A setter stores the value in the record, hands it to
 * the placement and, where needed, has the bounds worked out again. Edits of the characters go to
 * the placement first, and the edit tail then copies the resulting text back and refreshes the
 * layer's rectangle. The record's copies are what reapply_attributes sends to the placement again.
 * The functions at the end create, move and name the layers and accept a null record.
 */
#include "text/text_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "document/compositing/redraw.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "palettes/ThumbnailCache.h"
#include "QZCharset.h"
#include "QZFont.h"
#include "QZString.h"
#include "selection/selection_commands.h"
#include "tbx_cursor.h"
#include "tbx_event.h"
#include "text/TextRecord.h"
#include "text/character_codes.h"
#include "text/font_names.h"
#include "text/text_commands.h"
#include "text/text_palette.h"
#include "text/text_tool_clicks.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kTextLayerNameFormatList = 1;
constexpr int16_t kTextLayerNameFormatItem = 636;
// A layer name holds 31 characters; the text is cut to 33 less the format's length.
constexpr ptrdiff_t kLayerNameRoom = 33;
constexpr size_t kLayerNameCharacters = 31;
constexpr int16_t kRefusedAlert = 2;
constexpr int16_t kDefaultFontList = 3004;
constexpr int16_t kDefaultFontItem = 1;
constexpr int16_t kBusyCursor = 3201;
// Float setters take no notice of changes this small.
constexpr float kSetterTolerance = 0.005f;
// The unset justification a new record starts from, so that the first real one is applied.
constexpr int32_t kUnsetJustification = 3;

// The comparison is with the last accepted value, so small steps add up: from 0.500, 0.504 is
// ignored but 0.508 is taken. NaN fails both comparisons, counts as unchanged and so never gets
// stored by the setters that ask here.
bool within_tolerance(float stored, float value) {
  return !(value - kSetterTolerance > stored || stored > value + kSetterTolerance);
}

// Cuts the text to kTextBytes - 1 bytes and terminates it, so the target must hold kTextBytes.
void copy_text(char* to, const std::string& from) {
  const size_t n = std::min(from.size(), static_cast<size_t>(kTextBytes - 1));
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// 0 and 1 pass through; any other value, negative ones included, becomes 2.
uint8_t justification_code(int32_t value) { return value == 0 ? 0 : value == 1 ? 1 : 2; }

// Returns null instead of falling back, so that construct() can go on to the first installed font
// itself.
TQZFont* font_named_by_default() {
  TFontList* list = TFontList::GetFontList();
  if (!list) return nullptr;
  TQZString name;
  TQZFont* found = nullptr;
  if (get_indexed_qzstring(name, kDefaultFontList, kDefaultFontItem) &&
      list->FindFont(name, -1, 0, 0, &found, 0) && found)
    return found;
  return nullptr;
}

}  // namespace

TQZFont* first_installed_font() {
  TFontList* list = TFontList::GetFontList();
  return list && list->Count() > 0 ? list->At(0) : nullptr;
}

TextRecord::~TextRecord() { destroy(); }

// At a resolution of 72, 24 points give about 16.34 pixels; at 300 they give about 68.08. Without
// a document 72 is assumed. The result depends on the canvas's resolution, so pixel_size has to be
// worked out anew after that changes.
float TextRecord::pixel_size_for(float points) const {
  const float resolution = document ? document->resolution : 72.0f;
  return points * resolution / 72.27f * 2.05f / 3.0f;
}

// Brings a new record to its defaults. Failure is reported through setup_failed, which
// create_text_layer checks. The attributes are reset before the font is chosen, and the size comes
// last, as the glyph matrix is computed from pixel_size, ratio, angle and slant.
void TextRecord::construct(text_cruiser* text_layer, canvas* c, ViewTransform* document_view) {
  setup_failed = 0;
  requested_text[0] = 0;
  layer = text_layer;
  document = c;
  view = document_view;
  justification = kUnsetJustification;
  curve_mode = 0;
  font = first_installed_font();
  color = current_colours().current & 0x00FFFFFFu;
  shadow_color = 0;
  if (TbxHandle cursor = tbx_get_cursor(kBusyCursor)) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*cursor));
  placement = new (std::nothrow) CTextPlacement(this, font, &color, &curve);
  if (!placement) {
    // An early return has to put the arrow cursor back, since the busy cursor is already showing.
    setup_failed = 1;
    tbx_show_arrow_cursor();
    return;
  }
  placement->PlaceAt(FloatPoint{0, 0});
  if (!placement->SetLineMode(2) || !placement->SetJustification(1)) {
    setup_failed = 1;
    tbx_show_arrow_cursor();
    return;
  }
  placement->SetShadowColor(&shadow_color);
  curve.owner = this;
  laid_out_text[0] = 0;
  // Forgets the provisional font given to the placement. Otherwise set_font would answer 0 for
  // that same font below, and the checks for 1 would take it as a refusal.
  font = nullptr;
  point_size = pixel_size = 0;
  ratio = 0.5f;
  angle = slant = tracking = 0;
  leading = 1.0f;
  opacity = 1.0f;
  composite_method = 0;
  blur = motion_direction = 0;
  if (justification == kUnsetJustification) {
    justification = 0;
    if (!placement->SetJustification(0)) error_alert(kRefusedAlert);
    placement->UpdateBounds();
  }
  reserved_flag_1 = 1;
  shadow_method = 0;
  shadow_opacity = 1.0f;
  shadow_composite_method = 0;
  shadow_blur = shadow_motion_direction = 0;
  blur_method = shadow_blur_method = 0;

  // The font menu's choice comes first, then the default named by the string table, then the first
  // installed font if no default is found. The alert appears when the last one tried is not taken.
  TQZFont* chosen = current_font_menu_font();
  if (!chosen || set_font(chosen) != 1) {
    if (TQZFont* named = font_named_by_default()) {
      if (set_font(named) != 1) error_alert(kRefusedAlert);
    } else if (TQZFont* first = first_installed_font(); !first || set_font(first) != 1) {
      error_alert(kRefusedAlert);
    }
  }

  // The text is anchored at the centre of the layer's rectangle.
  if (layer) {
    // create_text_layer makes the rectangle empty at the clicked point, so for a new layer this
    // centre is the click itself.
    const int32_t h = (layer->bounds.left + layer->bounds.right) / 2;
    const int32_t v = (layer->bounds.top + layer->bounds.bottom) / 2;
    FloatPoint mapped;
    curve.MapPoint(FloatPoint{0, 0}, &mapped, FloatPoint{0, 0});
    // The distance from where the curve now maps its zero point to the centre, in whole pixels.
    const int32_t dh = h - static_cast<int32_t>(mapped.x), dv = v - static_cast<int32_t>(mapped.y);
    if (dh != 0 || dv != 0) {
      const FloatPoint o = curve.GetOrigin();
      // The placement's own origin is zeroed so that the curve's origin alone carries the
      // position; move_text_layer does the same. ShortPoint takes the vertical value first.
      placement->SetOrigin(FloatPoint{0, 0});
      placement->SetCurveOriginShort(ShortPoint{static_cast<int16_t>(static_cast<int32_t>(o.y + dv)),
                                                static_cast<int16_t>(static_cast<int32_t>(o.x + dh))});
      placement->UpdateBounds();
    }
  }

  point_size = static_cast<float>(text_palette_point_size());
  ratio = 0.5f;
  // Must come before apply_glyph_matrix, which reads pixel_size and not point_size.
  pixel_size = pixel_size_for(point_size);
  apply_glyph_matrix();
  placement->UnplaceAll();
  placement->UpdateBounds();
  if (shadow_offset.h != 4 || shadow_offset.v != 4) {
    shadow_offset = ShortPoint{4, 4};
    placement->SetShadowOffset(FloatPoint{4.0f, 4.0f});
    placement->UpdateBounds();
  }
  reserved_text_code = reserved_shadow_code = 0;
  reserved_flag_2 = 0;
  shadow_color = 0;
  tbx_show_arrow_cursor();
}

// Can be called again, as the destructor does: the pointer is cleared after the delete. The font
// is not deleted, since it comes from the shared font list.
void TextRecord::destroy() {
  if (!placement) return;
  placement->DeleteAllGlyphs();
  delete placement;
  placement = nullptr;
}

void TextRecord::update_layer_bounds() {
  if (!layer) return;
  // The change mark and the thumbnails are dealt with before the returns below, so a layer whose
  // text has become empty still loses its old thumbnail.
  layer->mark_changed(1);
  if (document && document->thumbnails) {
    document->thumbnails->ForgetComposite();
    document->thumbnails->ForgetLayer(layer);
  }
  if (!placement) return;
  const FloatRect shown = placement->GetDisplayBounds();
  // Empty text keeps the last rectangle, so the layer does not lose its place.
  if (shown.IsEmpty()) return;
  const IntRect r = shown.RoundOut();
  // One pixel is added on every side: a rounded rectangle from 10 to 21 becomes 9 to 22. ShortRect
  // takes top, left, bottom, right, and the layer's origin follows the new left and top.
  layer->bounds = ShortRect{static_cast<int16_t>(r.top - 1), static_cast<int16_t>(r.left - 1),
                            static_cast<int16_t>(r.bottom + 1), static_cast<int16_t>(r.right + 1)};
  layer->origin_h = layer->bounds.left;
  layer->origin_v = layer->bounds.top;
}

// The rectangle changes between two make_layer_current calls: the first sees the old one, the
// second the new one.
void TextRecord::refresh_layer() {
  if (document && layer) make_layer_current(document, layer);
  update_layer_bounds();
  if (document && layer) make_layer_current(document, layer);
}

// True also when there is nothing to draw: an empty area, no document, or an area wholly off the
// canvas. False means redraw_canvas_rect reported an error.
bool TextRecord::redraw_area_status(const FloatRect& area) {
  if (area.IsEmpty() || !document) return true;
  IntRect r = area.RoundOut();
  const IntRect whole{0, 0, document->width, document->height};
  if (int_rect_disjoint(whole, r)) return true;
  // Clipping comes before the narrowing to 16 bits. On a canvas 800 wide, a right edge of 70000
  // becomes 800; cast directly it would wrap to 4464.
  int_rect_intersect(r, whole);
  const ShortRect clipped{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                          static_cast<int16_t>(r.right)};
  return redraw_canvas_rect(document, &clipped, nullptr) == 0;
}

// Reports true even if the redraw failed; redraw_area_status is for callers that need the result.
bool TextRecord::InvalidateBox(const FloatRect& r) {
  redraw_area_status(r);
  return true;
}

void TextRecord::redraw_text() {
  if (placement) redraw_area(placement->GetDisplayBounds());
}

void TextRecord::get_text_bounds(FloatRect* out) const {
  *out = placement ? placement->GetTextBounds() : FloatRect::Empty();
}

void TextRecord::get_shadow_bounds(FloatRect* out) const {
  *out = placement ? placement->GetShadowBounds() : FloatRect::Empty();
}

void TextRecord::get_bounds(FloatRect* out) const {
  *out = placement ? placement->GetDisplayBounds() : FloatRect::Empty();
}

// The curve's own origin stands in while there is no placement.
void TextRecord::get_origin(FloatPoint* out) const { *out = placement ? placement->GetCurveOrigin() : curve.GetOrigin(); }

void TextRecord::set_origin(FloatPoint p) {
  if (!placement) return;
  placement->SetCurveOrigin(p);
  placement->UpdateBounds();
}

// ---- attributes

void TextRecord::apply_glyph_matrix() {
  if (!placement) return;
  // The ratio shares the size between width and height. The larger becomes the size with a factor
  // of 1 and the other is expressed as a fraction of it. With pixel_size 24 and ratio 0.25, w is
  // 0.5 and h is 1.5, giving size 1.5, horizontal factor 0.333 and vertical factor 1.
  const float w = pixel_size * ratio / 12.0f, h = pixel_size * (1.0f - ratio) / 12.0f;
  PlacementParams& p = placement->params;
  // NaN makes the comparison false, so it is tested for and sent this way. At a pixel size of 0
  // both are 0, and the test on w gives a factor of 1 instead of dividing by zero.
  if (w >= h || std::isnan(w) || std::isnan(h)) {
    p.horizontal_factor = 1.0;
    p.vertical_factor = w != 0 ? h / w : 1.0;
    p.size = w;
  } else {
    p.horizontal_factor = h != 0 ? w / h : 1.0;
    p.vertical_factor = 1.0;
    p.size = h;
  }
  // On a curve the angle belongs to the curve and the placement's is zeroed, so it is not applied
  // in both places.
  if (curve_mode != 0) {
    p.angle = 0;
    curve.SetUprightAngle(angle);
  } else {
    p.angle = angle;
  }
  p.slant = slant;
  // The parameters above are written directly, so the matrix has to be rebuilt after the last of
  // them.
  placement->RebuildGlyphMatrix();
}

// Sends the record's attributes to the placement afresh, for when members have been changed
// without the setters. It bypasses the setters because several return early on an equal value, and
// it lays the text out once at the end instead of after single steps.
void TextRecord::reapply_attributes() {
  if (!placement) return;
  pixel_size = pixel_size_for(point_size);
  // With no font in the record the placement is left without one.
  placement->font = nullptr;
  if (font) placement->SetFont(font);
  placement->tracking = tracking;
  placement->leading = leading;
  placement->justification = justification_code(justification);
  curve.SetCurveMode(curve_mode);
  placement->SetOpacity(opacity);
  apply_blur();
  apply_shadow_blur();
  // The two flags are set directly and take effect together through UpdateShadowFlags.
  placement->shadow_enabled = shadow_method != 0;
  placement->shadow_single = shadow_method == 1;
  placement->UpdateShadowFlags();
  placement->SetShadowOpacity(shadow_opacity);
  placement->SetCompositeMethod(composite_method);
  placement->SetShadowCompositeMethod(shadow_composite_method);
  placement->SetColour(&color);
  placement->SetShadowColor(&shadow_color);
  placement->SetShadowOffset(FloatPoint{static_cast<float>(shadow_offset.h), static_cast<float>(shadow_offset.v)});
  apply_glyph_matrix();
  placement->Relayout();
  placement->UpdateBounds();
}

// Returns 1 when the placement takes the font, 0 when it is already the record's font, and -1 for
// a null font, a missing placement or a refusal.
int32_t TextRecord::set_font(TQZFont* new_font) {
  if (!new_font) return -1;
  if (new_font == font) return 0;
  font = new_font;
  if (!placement || !placement->SetFont(new_font)) return -1;
  return 1;
}

// Does not skip an equal value, so calling it with the same size picks up a changed canvas
// resolution.
int32_t TextRecord::set_point_size(float points) {
  point_size = points;
  pixel_size = pixel_size_for(points);
  apply_glyph_matrix();
  if (placement) {
    placement->UnplaceAll();
    placement->UpdateBounds();
  }
  return 1;
}

int32_t TextRecord::set_ratio(float value) {
  ratio = value;
  apply_glyph_matrix();
  if (placement) {
    placement->UnplaceAll();
    placement->UpdateBounds();
  }
  return 1;
}

int32_t TextRecord::set_angle(float value) {
  angle = value;
  // In the other curve modes the angle is just stored; it reaches the curve with the next
  // apply_glyph_matrix.
  if (curve_mode == 0 || curve_mode == 1) {
    apply_glyph_matrix();
    if (placement) {
      placement->UnplaceAll();
      placement->UpdateBounds();
    }
  }
  return 1;
}

int32_t TextRecord::set_slant(float value) {
  slant = value;
  apply_glyph_matrix();
  if (placement) {
    placement->UnplaceAll();
    placement->UpdateBounds();
  }
  return 1;
}

int32_t TextRecord::set_tracking(float value) {
  tracking = value;
  if (!placement) return 1;
  // A refusal shows the alert, but the record keeps the new value and 1 is returned; set_leading
  // and set_justification do the same.
  if (!placement->SetTracking(value)) error_alert(kRefusedAlert);
  placement->UpdateBounds();
  return 1;
}

int32_t TextRecord::set_leading(float value) {
  leading = value;
  if (!placement) return 1;
  if (!placement->SetLeading(value)) error_alert(kRefusedAlert);
  placement->UpdateBounds();
  return 1;
}

// The record keeps the value as given, while the placement gets the code 0, 1 or 2.
int32_t TextRecord::set_justification(int32_t value) {
  if (value == justification) return 0;
  justification = value;
  if (!placement) return 1;
  if (!placement->SetJustification(justification_code(value))) error_alert(kRefusedAlert);
  placement->UpdateBounds();
  return 1;
}

int32_t TextRecord::set_opacity(float value) {
  if (within_tolerance(opacity, value)) return 0;
  opacity = value;
  if (placement) {
    placement->SetOpacity(value);
    placement->UpdateBounds();
  }
  return 1;
}

// One kind of blur is active at a time: the other is set to 0 first, so switching methods does not
// leave both on. The amount is shared, so it survives the switch, and the direction is sent for
// motion blur alone.
void TextRecord::apply_blur() {
  if (!placement) return;
  if (blur_method != 0) {
    placement->SetSoftBlur(0);
    placement->SetMotionBlur(blur);
    placement->SetMotionAngle(motion_direction);
  } else {
    placement->SetMotionBlur(0);
    placement->SetSoftBlur(blur);
  }
}

void TextRecord::apply_shadow_blur() {
  if (!placement) return;
  if (shadow_blur_method != 0) {
    placement->SetShadowSoftBlur(0);
    placement->SetShadowMotionBlur(shadow_blur);
    placement->SetShadowMotionAngle(shadow_motion_direction);
  } else {
    placement->SetShadowMotionBlur(0);
    placement->SetShadowSoftBlur(shadow_blur);
  }
}

int32_t TextRecord::set_blur(float value) {
  if (within_tolerance(blur, value)) return 0;
  blur = value;
  apply_blur();
  return 1;
}

int32_t TextRecord::set_motion_direction(float value) {
  if (within_tolerance(motion_direction, value)) return 0;
  motion_direction = value;
  apply_blur();
  return 1;
}

int32_t TextRecord::set_blur_method(int32_t value) {
  if (value == blur_method) return 0;
  blur_method = value;
  apply_blur();
  return 1;
}

// 0 turns the shadow off, 1 selects the single form, and other values turn it on without that.
// Turning it off here leaves shadow_single as it was.
int32_t TextRecord::set_shadow_method(int32_t value) {
  if (value == shadow_method) return 0;
  shadow_method = value;
  if (placement) {
    placement->shadow_enabled = value != 0;
    if (value != 0) placement->shadow_single = value == 1;
    placement->UpdateShadowFlags();
  }
  return 1;
}

int32_t TextRecord::set_shadow_opacity(float value) {
  if (within_tolerance(shadow_opacity, value)) return 0;
  shadow_opacity = value;
  if (placement) {
    placement->SetShadowOpacity(value);
    placement->UpdateBounds();
  }
  return 1;
}

int32_t TextRecord::set_shadow_blur(float value) {
  if (within_tolerance(shadow_blur, value)) return 0;
  shadow_blur = value;
  apply_shadow_blur();
  return 1;
}

int32_t TextRecord::set_shadow_motion_direction(float value) {
  if (within_tolerance(shadow_motion_direction, value)) return 0;
  shadow_motion_direction = value;
  apply_shadow_blur();
  return 1;
}

int32_t TextRecord::set_shadow_blur_method(int32_t value) {
  if (value == shadow_blur_method) return 0;
  shadow_blur_method = value;
  apply_shadow_blur();
  return 1;
}

int32_t TextRecord::set_composite_method(int16_t value) {
  if (value == composite_method) return 0;
  composite_method = value;
  if (placement) {
    placement->SetCompositeMethod(value);
    placement->UpdateBounds();
  }
  return 1;
}

int32_t TextRecord::set_shadow_composite_method(int16_t value) {
  if (value == shadow_composite_method) return 0;
  shadow_composite_method = value;
  if (placement) {
    placement->SetShadowCompositeMethod(value);
    placement->UpdateBounds();
  }
  return 1;
}

// Stored first, because the placement is given the address of the member and not of the argument.
void TextRecord::set_color(uint32_t value) {
  color = value;
  if (placement) placement->SetColour(&color);
}

void TextRecord::set_shadow_color(uint32_t value) {
  shadow_color = value;
  if (placement) placement->SetShadowColor(&shadow_color);
}

int32_t TextRecord::set_curve_mode(int32_t value) {
  if (value == curve_mode) return 0;
  // Worked out before curve_mode is overwritten. Going from 0 to 2 or back moves the angle between
  // placement and curve; going from 1 to 2 leaves it with the curve.
  const bool straight_involved = curve_mode == 0 || value == 0;
  curve_mode = value;
  curve.SetCurveMode(value);
  if (straight_involved && placement) {
    // The angle moves between the placement and the curve.
    apply_glyph_matrix();
    placement->UnplaceAll();
    placement->UpdateBounds();
  }
  // Called while the layer still has its old rectangle; refresh_layer below sets the new one.
  if (document && layer) make_layer_current(document, layer);
  if (placement) {
    placement->UpdateBounds();
    placement->UnplaceAll();
  }
  refresh_layer();
  return 1;
}

// Centering is kept in the curve alone, so the curve decides whether the value changed, and its
// answer is returned.
int32_t TextRecord::set_centering(float value) {
  const int32_t changed = curve.SetCentering(value);
  if (!changed) return 0;
  if (document && layer) make_layer_current(document, layer);
  if (placement) {
    placement->UpdateBounds();
    placement->UnplaceAll();
  }
  refresh_layer();
  return changed;
}

float TextRecord::get_centering() const { return curve.centering; }

void TextRecord::set_shadow_offset(FloatPoint p) {
  if (placement) placement->SetShadowOffset(p);
}

// The placement's offset may have a fraction; the record's whole-pixel copy is used when there is
// no placement.
FloatPoint TextRecord::get_shadow_offset() const {
  return placement ? placement->GetShadowOffset() : FloatPoint{static_cast<float>(shadow_offset.h),
                                                               static_cast<float>(shadow_offset.v)};
}

void TextRecord::move_shadow(FloatPoint v) {
  if (!placement) return;
  placement->MoveShadowOffset(v);
  const FloatPoint o = placement->GetShadowOffset();
  // The record keeps the offset rounded to the nearest whole pixel, so 4.6 becomes 5.
  // reapply_attributes sends this copy, so it has to follow the move.
  shadow_offset.h = static_cast<int16_t>(std::lround(o.x));
  shadow_offset.v = static_cast<int16_t>(std::lround(o.y));
  placement->UpdateBounds();
}

// ---- editing

void TextRecord::edit_tail() {
  if (placement) copy_text(laid_out_text, placement->GetText());
  refresh_layer();
}

int32_t TextRecord::insert_character(uint32_t code, bool record_it) {
  if (!placement) return 1;
  FloatRect box;
  placement->InsertCharacter(code, &box, record_it);
  edit_tail();
  return 1;
}

int32_t TextRecord::insert_line_break(bool record_it) {
  if (!placement) return 1;
  placement->InsertLineBreak(record_it);
  edit_tail();
  return 1;
}

// True when a character went. With nothing deleted the tail is skipped and the layer is not marked
// changed.
bool TextRecord::delete_backward(bool record_it) {
  if (!placement) return false;
  const bool deleted = placement->DeleteBackward(record_it);
  if (deleted) edit_tail();
  return deleted;
}

void TextRecord::delete_selection_quietly() {
  if (!placement) return;
  placement->DeleteSelection();
  edit_tail();
}

namespace {

// The layer's name follows its characters after an edit of the Edit menu as after typing, and
// the Layers palette's row shows it.
void rename_after_clipboard_edit(TextRecord* record) {
  name_text_layer_from_text(record->layer);
  refresh_layers_palette();
}

}  // namespace

// Clearing and cutting end with the edit tail too, so that the laid-out text and the layer's
// rectangle follow the characters that went.
void text_edit_clear(TextRecord* record) {
  CTextPlacement* placement = record ? record->placement : nullptr;
  // An empty selection ends here, so the layer is neither renamed nor marked changed.
  if (!placement || placement->selection_start == placement->selection_end) return;
  placement->ClearSelection();
  record->edit_tail();
  rename_after_clipboard_edit(record);
}

void text_edit_cut(TextRecord* record) {
  CTextPlacement* placement = record ? record->placement : nullptr;
  if (!placement || placement->selection_start == placement->selection_end) return;
  placement->CutSelection();
  record->edit_tail();
  rename_after_clipboard_edit(record);
}

void text_edit_copy(TextRecord* record) {
  if (record && record->placement) record->placement->CopySelection();
}

void text_edit_paste(TextRecord* record) {
  if (!record || !record->placement) return;
  record->placement->PasteClipboard();
  rename_after_clipboard_edit(record);
}

void TextRecord::insert_text(const char* bytes) {
  if (placement) placement->PasteText(bytes);
}

void TextRecord::select_all() {
  if (placement) placement->SelectAll();
}

void TextRecord::get_selection(int32_t* start, int32_t* end) const {
  // Without a placement both ends are set to 0, so the caller gets defined values either way.
  if (placement) placement->GetSelection(start, end);
  else *start = *end = 0;
}

void TextRecord::set_selection(int32_t start, int32_t end) {
  if (placement) placement->SetSelection(start, end);
}

void TextRecord::set_caret(int32_t index) {
  if (placement) placement->SetCaret(index);
}

int32_t TextRecord::move_caret(uint8_t key) { return placement ? placement->MoveCaret(key) : 0; }

uint32_t TextRecord::character_count() const {
  return placement ? static_cast<uint32_t>(placement->character_count()) : 0;
}

// A smaller buffer gets a cut text that is still terminated. In a larger one the bytes between the
// copy and the last are left as they were; the text's own terminator comes before them.
void TextRecord::copy_laid_out_text(char* buffer, size_t size) const {
  if (!buffer || size == 0) return;
  const size_t n = std::min(size, static_cast<size_t>(kTextBytes));
  std::memcpy(buffer, laid_out_text, n);
  buffer[size - 1] = 0;
}

int32_t TextRecord::idle() { return placement ? placement->Idle() : 0; }

int32_t TextRecord::track_mouse(FloatPoint point, const TextPointerEvent& event) {
  if (!placement) return 0;
  // The event is copied because it is const and its point must be replaced by the one given here.
  TextPointerEvent at = event;
  at.point = point;
  return placement->TrackMouse(at);
}

bool TextRecord::hit_test(int32_t h, int32_t v) const {
  // The coordinates are 16.16 fixed point: 98304 stands for 1.5.
  return placement && placement->HitTest(FloatPoint{static_cast<float>(h / 65536.0), static_cast<float>(v / 65536.0)});
}

// Restarting the blink from the current tick count ties the caret's timing to this rebuild.
void TextRecord::rebuild_outlines() {
  if (!placement) return;
  placement->UpdateBounds();
  placement->BuildOutlines();
  placement->RestartCaretBlink(tbx_ticks_since_start());
}

// Replaces the text with requested_text by deleting it and typing the new one character by
// character. Returns 0 when both are already equal. Nothing here is recorded, as false is passed
// to the placement.
int32_t TextRecord::retype_text() {
  if (!placement || std::strncmp(requested_text, laid_out_text, kTextBytes) == 0) return 0;
  // The loop below runs until it meets a zero byte, so the buffer must end in one.
  requested_text[kTextBytes - 1] = 0;
  // The old bounds are taken before the deletion and joined with the new ones later, so the redraw
  // also covers places the new text no longer reaches.
  FloatRect changed = placement->GetDisplayBounds();
  while (!placement->IsEmpty()) {
    // Deletion works backward from the caret, so the caret is put at the end before each step. The
    // loop ends only if each step removes something.
    placement->SetCaret(placement->character_count());
    placement->DeleteBackward(false);
  }
  for (const char* p = requested_text; *p;) {
    FloatRect box;
    // next_character_code moves p on by itself, which is why the loop has no increment.
    placement->InsertCharacter(next_character_code(p), &box, false);
    copy_text(laid_out_text, placement->GetText());
    refresh_layer();
  }
  // Overwrites the copy taken from the placement, so that the next call finds both buffers equal
  // and returns at once even if the placement gives its text back differently.
  std::memcpy(laid_out_text, requested_text, std::strlen(requested_text) + 1);
  changed.Union(placement->GetDisplayBounds());
  redraw_area(changed);
  return 1;
}

int32_t TextRecord::read_curve_record(const uint8_t** position, const uint8_t* end) {
  return curve.ReadRecord(position, end, 0);
}

void TextRecord::write_curve_record(uint8_t** position) const { curve.WriteRecord(position); }

int32_t TextRecord::curve_record_size() const { return curve.RecordSize(); }

// ---- the layer side

text_cruiser* create_text_layer(int32_t h, int32_t v, canvas* document, ViewTransform* view) {
  auto* layer = new (std::nothrow) text_cruiser;
  if (!layer) return nullptr;
  layer->kind = kind_text;
  layer->tree_level = 1;
  // Adding half before the shift rounds to the nearest pixel: 0x18000, which is 1.5, becomes 2.
  const auto ph = static_cast<int16_t>((h + 0x8000) >> 16), pv = static_cast<int16_t>((v + 0x8000) >> 16);
  layer->origin_h = ph;
  layer->origin_v = pv;
  layer->bounds = ShortRect{pv, ph, pv, ph};
  layer->flags = 0;
  std::wstring name;
  if (get_indexed_wstring(name, kNewTextLayerNameList, kNewTextLayerNameItem)) layer->name = plat::to_utf8(name);
  auto* record = new (std::nothrow) TextRecord();
  if (record) {
    // Attached before construct() runs, so a record whose setup fails is still held by the layer
    // that is released below.
    layer->text_record = record;
    record->construct(layer, document, view);
  }
  if (!record || record->setup_failed) {
    release_cruiser(layer);
    return nullptr;
  }
  return layer;
}

void move_text_layer(text_cruiser* layer, int32_t dh_fixed, int32_t dv_fixed) {
  TextRecord* r = layer ? layer->text_record : nullptr;
  if (!r) return;
  // A move of less than half a pixel rounds to 0 and leaves the origin alone, but the layer's
  // rectangle is still brought up to date.
  const int32_t dh = (dh_fixed + 0x8000) >> 16, dv = (dv_fixed + 0x8000) >> 16;
  if ((dh != 0 || dv != 0) && r->placement) {
    const FloatPoint o = r->curve.GetOrigin();
    // The cast drops a fraction of the old origin: 10.6 moved by 3 becomes 13.
    const auto x = static_cast<int32_t>(o.x + static_cast<float>(dh));
    const auto y = static_cast<int32_t>(o.y + static_cast<float>(dv));
    r->placement->SetOrigin(FloatPoint{0, 0});
    r->placement->SetCurveOriginShort(ShortPoint{static_cast<int16_t>(y), static_cast<int16_t>(x)});
    r->placement->UpdateBounds();
  }
  r->update_layer_bounds();
}

// Gives the top left corner of what is drawn, with the shadow included while it is shown. The
// output is zeroed first, so a missing record or placement gives 0, 0.
void text_layer_offset(const TextRecord* record, FloatPoint* out) {
  if (!out) return;
  *out = FloatPoint{0, 0};
  if (!record || !record->placement) return;
  FloatRect drawn = record->placement->GetTextBounds();
  if (record->placement->shadow_shown) drawn.Union(record->placement->GetShadowBounds());
  *out = FloatPoint{drawn.left, drawn.top};
}

// Needs the current layer to be a selected text layer with a record while the text tool is
// current; otherwise null.
text_cruiser* text_layer_being_edited(canvas* c) {
  cruiser* l = c ? c->current_layer : nullptr;
  if (!l || l->kind != kind_text || !l->selected || current_tool_id() != Vantyr::Brisal::Tools::kTextTool) return nullptr;
  auto* text = dynamic_cast<text_cruiser*>(l);
  return text && text->text_record ? text : nullptr;
}

// Something that is not a text layer, or has no record or placement, counts as empty too.
bool text_is_empty(const cruiser* item) {
  const auto* t = dynamic_cast<const text_cruiser*>(item);
  return !t || !t->text_record || !t->text_record->placement || t->text_record->placement->IsEmpty();
}

// Points into the record. Writing through it does not inform the placement; set_color does both.
uint32_t* text_record_colours(TextRecord* r) { return r ? &r->color : nullptr; }

void name_text_layer_from_text(cruiser* item) {
  auto* t = dynamic_cast<text_cruiser*>(item);
  if (!t || !t->text_record) return;
  char text[kTextBytes];
  t->text_record->copy_laid_out_text(text, sizeof text);
  std::string bytes(text);
  // A carriage return separates lines in the text, and the name has to fit on one line.
  std::replace(bytes.begin(), bytes.end(), '\r', ' ');
  std::wstring format = L"%s";
  std::wstring loaded;
  // A loaded format without %s is refused, since the split below needs its position.
  if (get_indexed_wstring(loaded, kTextLayerNameFormatList, kTextLayerNameFormatItem) &&
      loaded.find(L"%s") != std::wstring::npos)
    format = loaded;
  // The formatted name fits the item's 31 characters.
  const auto room = static_cast<size_t>(std::max<ptrdiff_t>(0, kLayerNameRoom - static_cast<ptrdiff_t>(format.size())));
  // A bare "%s" leaves room for 31. A format of 10 characters leaves 23, and with its 8 remaining
  // characters the name is 31 again.
  if (bytes.size() > room) bytes.resize(room);
  // The format names where the text goes; it is never used as a printf format.
  const size_t at = format.find(L"%s");
  std::wstring name = format.substr(0, at) + plat::widen(bytes) + format.substr(at + 2);
  // Still needed for long formats: one of 40 characters leaves no room for text, yet is 38 long
  // without its %s.
  if (name.size() > kLayerNameCharacters) name.resize(kLayerNameCharacters);
  t->name = plat::to_utf8(name);
}

// A committed colour reaches the text only while the text tool is current.
void text_layer_color_changed(bool live) {
  if (current_tool_id() == Vantyr::Brisal::Tools::kTextTool) set_text_color_from_current(live);
  else redraw_bound_controls(kTextColorSelectorControl, live);
}

// Without this close the open step would swallow the next colour change and nothing would be
// recorded.
void end_text_layer_color_drag() {
  // Closes a drag by sending the colour once more as a final change; without an open drag nothing
  // is sent.
  if (text_palette_state().live_colour) text_layer_color_changed(false);
}

void text_relayout(TextRecord* record) {
  if (!record) return;
  // The outlines come first because they bring the bounds up to date, which the second call copies
  // to the layer.
  record->rebuild_outlines();
  record->update_layer_bounds();
}

void text_select_range(TextRecord* record, int32_t start, int32_t end) {
  if (record) record->set_selection(start, end);
}

void text_set_caret(TextRecord* record, int32_t position) {
  if (record) record->set_caret(position);
}

void text_delete_selection(TextRecord* record) {
  if (record) record->delete_selection_quietly();
}

// Returns 1 whether or not there was a record, so the result does not tell if a character went in.
int32_t text_insert_char(TextRecord* record, uint32_t code, bool record_it) {
  if (record) record->insert_character(code, record_it);
  return 1;
}
