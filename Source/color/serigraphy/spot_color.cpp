#include "color/serigraphy/spot_color.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/packed_hls.h"
#include "commands/menu_state.h"
#include "document/imaging/AtrousBlur.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_notes.h"
#include "effects/cascade_filters.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/session_script.h"
#include "selection/operation_rect.h"
#include "selection/selection_commands.h"

uint8_t spot_merge_by_mask = 0;

namespace {

constexpr int16_t kNoMemoryMessage = 11;
constexpr int16_t kLayerNotMadeMessage = 590;
constexpr int16_t kProgressTitle = 611;
constexpr int32_t kBusyCursor = 4;
constexpr uint32_t kPlaneFill = 0xFF000000u;
constexpr float kTurn = 6.2831855f;

// The RGB to XYZ matrix taking channel bytes, with the reference white's reciprocals applied.
struct XyzMatrix {
  float m[3][3];
  XyzMatrix() {
    const float base[3][3] = {{0.412453f, 0.357580f, 0.180423f}, {0.212671f, 0.715160f, 0.072169f}, {0.019334f, 0.119193f, 0.950227f}};
    const float white[3] = {1.05244f, 1.0f, 0.919553f};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = base[r][c] * 0.003921569f * white[r];
  }
};

const XyzMatrix& xyz() {
  static const XyzMatrix matrix;
  return matrix;
}

float lab_f(float v) { return v > 0.008856f ? std::pow(v, 0.3333333f) : 7.787f * v + 0.13793f; }

void lab_of(uint32_t colour, float* l, float* a, float* b) {
  const float rgb[3] = {static_cast<float>(colour >> 16 & 0xFF), static_cast<float>(colour >> 8 & 0xFF),
                        static_cast<float>(colour & 0xFF)};
  float v[3];
  for (int r = 0; r < 3; ++r) v[r] = xyz().m[r][0] * rgb[0] + xyz().m[r][1] * rgb[1] + xyz().m[r][2] * rgb[2];
  const float fx = lab_f(v[0]), fy = lab_f(v[1]), fz = lab_f(v[2]);
  *l = v[1] > 0.008856f ? 116.0f * fy - 16.0f : 903.3f * v[1];
  *a = 500.0f * (fx - fy);
  *b = 200.0f * (fy - fz);
}

LabHueChroma& reference() {
  static LabHueChroma ref;
  return ref;
}

// The stages share the progress in equal parts of a fifth each.
struct Stages {
  explicit Stages(bool shown) : shown(shown) {
    scaled_progress_offset() = 0.0f;
    scaled_progress_scale() = 0.2f;
  }
  void (*next())(float) {
    if (started) scaled_progress_offset() += scaled_progress_scale();
    started = true;
    return shown ? report_scaled_progress : nullptr;
  }
  bool shown;
  bool started = false;
};

// The canvas position of a picture's own coordinates.
int16_t origin_h_of(const picture* p) { return p->is_canvas ? int16_t{0} : p->origin_h; }
int16_t origin_v_of(const picture* p) { return p->is_canvas ? int16_t{0} : p->origin_v; }

}  // namespace

SpotColorParams& spot_color_params() {
  static SpotColorParams params;
  return params;
}

LabHueChroma color_to_lab_hue_chroma(uint32_t colour) {
  LabHueChroma out;
  lab_of(colour, &out.l, &out.a, &out.b);
  float angle = std::atan2(out.b, out.a);
  if (angle < 0) angle += kTurn;
  out.hue = angle / kTurn;
  out.chroma = std::sqrt(out.a * out.a + out.b * out.b);
  return out;
}

void set_spot_reference(uint32_t colour) { reference() = color_to_lab_hue_chroma(colour); }

float spot_color_distance(uint32_t pixel) {
  const SpotColorParams& p = spot_color_params();
  const LabHueChroma& r = reference();
  float sum = 0;
  if (p.dist_weighting != 0 || p.hue_weighting != 0 || p.sat_weighting != 0 || p.lum_weighting != 0) {
    const LabHueChroma c = p.hue_weighting != 0 ? color_to_lab_hue_chroma(pixel) : [&] {
      LabHueChroma only;
      lab_of(pixel, &only.l, &only.a, &only.b);
      return only;
    }();
    if (p.dist_weighting != 0) {
      const double dl = r.l - c.l, da = r.a - c.a, db = r.b - c.b;
      sum = static_cast<float>(sum + p.dist_weighting * std::sqrt(dl * dl + da * da + db * db) * 0.01);
    }
    if (p.hue_weighting != 0) {
      double d = c.hue - r.hue;
      if (d > 0.5) d -= 1;
      else if (d < -0.5) d += 1;
      sum = static_cast<float>(sum + p.hue_weighting * std::fabs(d));
    }
    if (p.sat_weighting != 0)
      sum = static_cast<float>(sum + p.sat_weighting * std::fabs(std::sqrt(double{c.a} * c.a + double{c.b} * c.b) - r.chroma) * 0.01);
    if (p.lum_weighting != 0) sum = static_cast<float>(sum + p.lum_weighting * std::fabs(double{r.l} - c.l) * 0.01);
  }
  return sum;
}

float spot_cut_level() {
  const SpotColorParams& p = spot_color_params();
  return p.threshold * (p.dist_weighting + p.hue_weighting + p.sat_weighting + p.lum_weighting);
}

void fill_distance_plane(IPictureDatabase* plane, const ShortRect& rect, void (*progress)(float)) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!plane || w <= 0 || h <= 0) return;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    plane->pb_get(y, rect.left, static_cast<int16_t>(w), row.data());
    for (uint32_t& v : row) v = std::bit_cast<uint32_t>(spot_color_distance(v));
    plane->pb_put(y, rect.left, static_cast<int16_t>(w), row.data());
    if (progress) progress(static_cast<float>(y - rect.top) / static_cast<float>(h));
  }
}

void spot_color_pipeline(picture* source, layer* target, const ShortRect& rect, bool merge, bool preview) {
  if (!source || (!preview && !target)) return;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return;
  const float level = spot_cut_level();
  std::vector<uint32_t> p, o;
  try {
    p.resize(static_cast<size_t>(w));
    o.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kNoMemoryMessage);
    return;
  }
  picture_database a, b;
  const auto plane = [source](picture_database& into) {
    IPictureDatabase* db = IRIP::CreatePictureDatabase(source->width, source->height, kPlaneFill, tdt_pixel32, 0.0, 0.0);
    return db && into.adopt(db, nullptr);
  };
  if (!plane(a) || !plane(b)) {
    error_alert(kNoMemoryMessage);
    return;
  }
  set_spot_reference(spot_color_params().color1);
  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kErrorMessageList, kProgressTitle);
    begin_progress(title);
  }
  Stages stages(!preview);
  IPictureDatabase* pixels = source->plane_database(plane_colour);
  copy_database_rect(pixels, a.database(), rect, stages.next(), false);
  fill_distance_plane(a.database(), rect, stages.next());
  {
    void (*smoothing_progress)(float) = stages.next();
    if (spot_color_params().edge > 0) {
      AtrousBlur blur;
      blur.run(a, b, &rect, spot_color_params().edge, smoothing_progress);
    }
  }
  contour_to_alpha_rect(a.database(), rect, level, spot_color_params().color2, stages.next());
  void (*out_progress)(float) = stages.next();
  IPictureDatabase* layer_pixels = target ? target->plane_database(plane_colour) : nullptr;
  const int16_t dh = target ? static_cast<int16_t>(origin_h_of(source) - origin_h_of(target)) : 0;
  const int16_t dv = target ? static_cast<int16_t>(origin_v_of(source) - origin_v_of(target)) : 0;
  const auto n = static_cast<int16_t>(w);
  int16_t rows = 0;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    a.database()->pb_get(y, rect.left, n, p.data());
    if (merge) {
      if (preview)
        pixels->pb_get(y, rect.left, n, o.data());
      else
        layer_pixels->pb_get(static_cast<int16_t>(y + dv), static_cast<int16_t>(rect.left + dh), n, o.data());
      merge_row_by_mask(source, y, rect.left, n, p.data(), o.data(), false);
    }
    if (preview) {
      pixels->pb_get(y, rect.left, n, o.data());
      for (size_t i = 0; i < o.size(); ++i) {
        const int32_t q = 255 - static_cast<int32_t>(p[i] >> 24);
        if (q == 0) continue;
        uint32_t mixed = o[i] & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const int32_t oc = static_cast<int32_t>(o[i] >> shift & 0xFF), pc = static_cast<int32_t>(p[i] >> shift & 0xFF);
          mixed |= static_cast<uint32_t>((oc + ((q * (pc - oc)) >> 8)) & 0xFF) << shift;
        }
        o[i] = mixed;
      }
      std::copy(o.begin(), o.end(), out);
      out += fill_row_tail_white(out, n);
      ++rows;
    } else {
      layer_pixels->pb_put(static_cast<int16_t>(y + dv), static_cast<int16_t>(rect.left + dh), n, p.data());
      if (out_progress) out_progress(static_cast<float>(y - rect.top) / static_cast<float>(h));
    }
  }
  if (preview)
    finish_preview_output(out, rows);
  else
    end_progress();
}

int16_t spot_layer_name_item(uint32_t colour) {
  const uint32_t hls = rgb_to_hls(colour);
  const uint32_t hue = hls >> 24 & 0xFF, saturation = hls >> 16 & 0xFF, lightness = hls >> 8 & 0xFF;
  if (lightness < 25) return 620;
  if (lightness > 230) return 619;
  if (saturation < 50) return kGreyInkNameItem;
  if (hue < 23) return 615;
  if (hue < 64) return 618;
  if (hue < 108) return 613;
  if (hue < 151) return 616;
  if (hue < 192) return 614;
  if (hue < 235) return 617;
  return 615;
}

layer* create_spot_color_layer(int16_t name_item, uint32_t fill) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  uint8_t plain = 0, on_layer = 0;
  compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
  const ShortRect area = plain || on_layer ? c->operation_rect : ShortRect{0, 0, c->height, c->width};
  layer* l = create_layer_at_rect(c, area.left, area.top, static_cast<int16_t>(area.right - area.left),
                                  static_cast<int16_t>(area.bottom - area.top), false, false, fill, false, false, false);
  if (!l) {
    error_alert(kLayerNotMadeMessage);
    return nullptr;
  }
  const std::string pattern = indexed_string(kErrorMessageList, name_item);
  make_numbered_layer_name(c, pattern, l->name);
  note_layer_inserted_undo(l, nullptr, c);
  return l;
}

bool separate_spot_color(picture* source, const ShortRect& rect) {
  clear_user_abort();
  const SpotColorParams& p = spot_color_params();
  layer* l = create_spot_color_layer(spot_layer_name_item(p.color2), 0xFF000000u | (p.color2 & 0x00FFFFFF));
  if (!l) return false;
  spot_color_pipeline(source, l, rect, spot_merge_by_mask != 0, false);
  if (user_abort_requested) {
    clear_user_abort();
    return true;
  }
  set_spot_layer_text(l);
  record_spot_color();
  refresh_layer_controls(true);
  canvas* c = current_canvas;
  if (c) {
    make_layer_current(c, l);
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
    set_document_changed(c->document_changed, true);
  }
  update_menu_state();
  return false;
}

bool color_in_list(uint32_t colour, const uint32_t* list, int32_t count) {
  for (int32_t i = 0; list && i < count; ++i)
    if ((colour & 0x00FFFFFF) == list[i]) return true;
  return false;
}

std::string spot_color_text(const SpotColorParams& p) {
  char line[400];
  std::snprintf(line, sizeof line,
                "spot_color edge %8.5f threshold %8.5f dist_weighting %8.5f hue_weighting %8.5f sat_weighting %8.5f "
                "lum_weighting %8.5f red1 %d green1 %d blue1 %d red2 %d green2 %d blue2 %d\n",
                p.edge, p.threshold, p.dist_weighting, p.hue_weighting, p.sat_weighting, p.lum_weighting,
                static_cast<int>(p.color1 >> 16 & 0xFF), static_cast<int>(p.color1 >> 8 & 0xFF), static_cast<int>(p.color1 & 0xFF),
                static_cast<int>(p.color2 >> 16 & 0xFF), static_cast<int>(p.color2 >> 8 & 0xFF), static_cast<int>(p.color2 & 0xFF));
  return line;
}

void set_spot_layer_text(layer* l) {
  if (!l) return;
  l->note = spot_color_text(spot_color_params()).substr(0, 255);
}

void record_spot_color() {
  const SpotColorParams& p = spot_color_params();
  const ScriptRecordHeader h{kSpotColorOpcode, 0, kSpotColorRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  const float values[6] = {p.edge, p.threshold, p.dist_weighting, p.hue_weighting, p.sat_weighting, p.lum_weighting};
  record_to_all_sessions(values, sizeof values, kScriptFloats);
  const uint32_t colours[2] = {p.color1 & 0x00FFFFFF, p.color2 & 0x00FFFFFF};
  record_to_all_sessions(colours, sizeof colours, kScriptLongs);
}
