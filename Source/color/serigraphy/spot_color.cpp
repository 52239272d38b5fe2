/*
 * Turns pixels near colour 1 into an ink layer of colour 2. separate_spot_color creates the layer,
 * runs spot_color_pipeline into it, then labels, records and selects it. The pipeline copies the
 * source into a scratch plane, overwrites the colours there with distances, smooths them, cuts
 * them into ink with transparency, and writes that to the layer or, for a preview, composites it
 * over the source. Parameters, merge flag and Lab reference are function-local statics shared by
 * these steps, so the reference must be set before distances are measured.
 */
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
#include "composite_methods.h"
#include "document/imaging/AtrousBlur.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_notes.h"
#include "effects/cascade_filters.h"
#include "effects/database_rects.h"
#include "effects/float_planes.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/session_script.h"
#include "selection/operation_rect.h"
#include "selection/selection_commands.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int32_t kBusyCursor = 4;
constexpr uint32_t kScratchFill = 0xFF000000u;
// Must equal the number of progress.next() calls in spot_color_pipeline: copy, distances,
// smoothing, contour, writing.
constexpr int kStages = 5;
// A full turn in radians, used to bring hue angles to the range 0 to 1.
constexpr float kTurn = 6.2831855f;
constexpr size_t kMaxLayerText = 255;
// Item 612 of the list is taken by another command's progress title.
constexpr int16_t kGreyInkName = 621;

// The RGB to XYZ matrix, pre-multiplied by 1/255 so that channel bytes enter it directly, with
// the reciprocals of the reference white applied to X and Z.
struct LabMatrix {
  // Row by row: X, Y and Z down, R, G and B across, so m[3 * r + c] is the share of channel c in
  // output r.
  float m[9];
};
constexpr float kByte = 0.003921569f;
const LabMatrix& lab_matrix() {
  // Built on the first call and then reused, as to_lab asks for it for each pixel.
  static const LabMatrix matrix = [] {
    const float base[9] = {0.412453f, 0.357580f, 0.180423f, 0.212671f, 0.715160f,
                           0.072169f, 0.019334f, 0.119193f, 0.950227f};
    const float white[3] = {1.05244f, 1.0f, 0.919553f};
    LabMatrix out{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out.m[3 * r + c] = base[3 * r + c] * kByte * white[r];
    return out;
  }();
  return matrix;
}

// Cube root with a straight line near zero, where the root would be too steep. Both branches give
// about 0.2069 at 0.008856, so there is no jump between them.
float lab_f(float v) { return v > 0.008856f ? std::pow(v, 0.3333333f) : 7.787f * v + 0.13793f; }

// Reads only the low 24 bits, so a transparency or selection byte on top does not matter. White
// (255, 255, 255) gives Y = 1 and L = 116 - 16 = 100, with a and b within 0.1 of zero.
void to_lab(uint32_t colour, float* L, float* a, float* b) {
  const LabMatrix& k = lab_matrix();
  const float R = static_cast<float>(colour >> 16 & 0xFF), G = static_cast<float>(colour >> 8 & 0xFF),
              B = static_cast<float>(colour & 0xFF);
  const float X = k.m[0] * R + k.m[1] * G + k.m[2] * B;
  const float Y = k.m[3] * R + k.m[4] * G + k.m[5] * B;
  const float Z = k.m[6] * R + k.m[7] * G + k.m[8] * B;
  const float fy = lab_f(Y);
  *L = Y > 0.008856f ? 116.0f * fy - 16.0f : 903.3f * Y;
  *a = 500.0f * (lab_f(X) - fy);
  *b = 200.0f * (fy - lab_f(Z));
}

// Lab values of colour 1, converted once per run instead of once per pixel. Until
// set_spot_color_reference runs it holds zeros, which stand for black.
LabHueChroma& reference() {
  static LabHueChroma r;
  return r;
}

// Each stage takes a fifth of the progress.
class StageProgress {
 public:
  explicit StageProgress(bool shown) : shown_(shown) {
    // Offset and scale are shared progress state, so they are reset here for each run, even when
    // nothing is shown.
    scaled_progress_offset() = 0.0f;
    scaled_progress_scale() = 1.0f / kStages;
  }
  // Called once at the start of each stage. The first call leaves the offset at 0 and later ones
  // add 0.2, so the fifth stage runs from 0.8. It returns null when progress is hidden, which is
  // why fill_distance_plane and the writing loop test the pointer.
  void (*next())(float) {
    if (started_) scaled_progress_offset() += scaled_progress_scale();
    started_ = true;
    return shown_ ? report_scaled_progress : nullptr;
  }

 private:
  bool shown_;
  bool started_ = false;
};

// The preview lays the ink on as the document will composite the separated layer (a new image
// layer: the default method at full opacity, its transparency used), so that it shows the colours
// the separation gives; a rounding of its own would differ from the result by a level or two, and
// would never reach the ink's own colour where it covers fully. The source row keeps its top byte.
void lay_ink_as_composited(uint32_t* under, const uint32_t* ink, int16_t count) {
  // The combine works in place on under, so its old top bytes are saved first and put back
  // afterwards.
  std::vector<uint32_t> kept(under, under + count);
  // The setup has to come before GetFloatCombineProc, which takes no arguments of its own. Without
  // a procedure the row stays as it was.
  IRIP::float_combine_setup(0xFFFF, false, kCompositeNormal, true, false, false, false, false);
  if (FloatCombineProc combine = IRIP::GetFloatCombineProc()) combine(under, ink, count);
  for (int16_t i = 0; i < count; ++i) under[i] = (under[i] & 0x00FFFFFFu) | (kept[i] & 0xFF000000u);
}

// The separated coverage (0xTTRRGGBB, TT the transparency) is weighed by how selected each pixel
// of the canvas row under it is (its top byte, 0 selected, 255 not): the ink stays whole where
// the selection holds and fades out with it. Drawing outside the selection weighs the other way.
void weigh_ink_by_selection(uint32_t* ink, const uint32_t* canvas_row, int16_t count, bool outside) {
  for (int16_t i = 0; i < count; ++i) {
    uint32_t selected = 255 - (canvas_row[i] >> 24);
    if (outside) selected = 255 - selected;
    const uint32_t coverage = 255 - (ink[i] >> 24);
    // Adding 127 rounds to the nearest level. Full ink (top byte 0) over a canvas byte of 128 has
    // selected = 127 and kept = 32512 / 255 = 127, so the ink's new top byte is 128.
    const uint32_t kept = (coverage * selected + 127) / 255;
    ink[i] = (ink[i] & 0x00FFFFFFu) | (255 - kept) << 24;
  }
}

}  // namespace

SpotColorParams& spot_color_params() {
  static SpotColorParams params;
  return params;
}

uint8_t& spot_color_merge_by_mask() {
  static uint8_t merge = 0;
  return merge;
}

LabHueChroma color_to_lab_hue_chroma(uint32_t colour) {
  LabHueChroma out;
  to_lab(colour, &out.L, &out.a, &out.b);
  float angle = std::atan2(out.b, out.a);
  // atan2 gives -pi to pi, so negative angles move up one turn: -pi/2 becomes hue 0.75 rather than
  // -0.25.
  if (angle < 0) angle += kTurn;
  out.hue = angle / kTurn;
  out.chroma = std::sqrt(out.a * out.a + out.b * out.b);
  return out;
}

void set_spot_color_reference(uint32_t colour1) { reference() = color_to_lab_hue_chroma(colour1); }

// Sum of up to four weighted differences from the reference; a term with zero weight is skipped.
// The factor 0.01 brings Lab units, where L runs to 100, near the scale of the hue term, which is
// at most 0.5 before weighting.
float spot_color_distance(uint32_t pixel) {
  const SpotColorParams& p = spot_color_params();
  const LabHueChroma& r = reference();
  float L, a, b;
  to_lab(pixel, &L, &a, &b);
  float sum = 0.0f;
  if (p.dist_weighting != 0) {
    const double dL = r.L - L, da = r.a - a, db = r.b - b;
    sum = static_cast<float>(sum + p.dist_weighting * std::sqrt(dL * dL + da * da + db * db) * 0.01);
  }
  if (p.hue_weighting != 0) {
    float angle = std::atan2(b, a);
    if (angle < 0) angle += kTurn;
    // Hue is a circle, so the shorter way round counts: 0.95 against 0.05 gives 0.9, which becomes
    // -0.1 and adds 0.1 times the weight.
    double d = static_cast<double>(angle / kTurn) - r.hue;
    if (d > 0.5)
      d -= 1;
    else if (d < -0.5)
      d += 1;
    sum = static_cast<float>(sum + p.hue_weighting * std::fabs(d));
  }
  if (p.sat_weighting != 0)
    sum = static_cast<float>(sum + p.sat_weighting * std::fabs(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b) - r.chroma) * 0.01);
  if (p.lum_weighting != 0) sum = static_cast<float>(sum + p.lum_weighting * std::fabs(static_cast<double>(r.L) - L) * 0.01);
  return sum;
}

float spot_color_level() {
  const SpotColorParams& p = spot_color_params();
  // Scaling by the total weight keeps the cut in step with the distances: doubling every weight
  // doubles both. With the defaults the level is 0.28 * 1, a Lab distance of 28.
  return p.threshold * (p.dist_weighting + p.hue_weighting + p.sat_weighting + p.lum_weighting);
}

bool color_in_list(uint32_t colour, const uint32_t* list, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if ((list[i] & 0x00FFFFFFu) == (colour & 0x00FFFFFFu)) return true;
  return false;
}

// Lightness is tested first, then saturation, so that very dark, very light and greyish inks are
// named without regard to hue. The limits are strict: lightness 25 and 230 both go on to the
// saturation test. Hue wraps, which is why 0 to 22 and 235 to 255 share item 615.
int16_t spot_layer_name_item(uint32_t colour2) {
  const uint32_t hls = rgb_to_hls(colour2);
  const uint32_t hue = hls >> 24, saturation = hls >> 16 & 0xFF, lightness = hls >> 8 & 0xFF;
  if (lightness < 25) return 620;
  if (lightness > 230) return 619;
  if (saturation < 50) return kGreyInkName;
  if (hue < 23) return 615;
  if (hue < 64) return 618;
  if (hue < 108) return 613;
  if (hue < 151) return 616;
  if (hue < 192) return 614;
  if (hue < 235) return 617;
  return 615;
}

std::string spot_color_text(const SpotColorParams& p) {
  char line[400];
  std::snprintf(line, sizeof line,
                "spot_color edge %8.5f threshold %8.5f dist_weighting %8.5f hue_weighting %8.5f sat_weighting %8.5f "
                "lum_weighting %8.5f red1 %d green1 %d blue1 %d red2 %d green2 %d blue2 %d\n",
                p.edge, p.threshold, p.dist_weighting, p.hue_weighting, p.sat_weighting, p.lum_weighting,
                static_cast<int>(p.color1 >> 16 & 0xFF), static_cast<int>(p.color1 >> 8 & 0xFF),
                static_cast<int>(p.color1 & 0xFF), static_cast<int>(p.color2 >> 16 & 0xFF),
                static_cast<int>(p.color2 >> 8 & 0xFF), static_cast<int>(p.color2 & 0xFF));
  return line;
}

// Works in place: each 32-bit colour is replaced by the bits of its float distance. Afterwards the
// plane must be read as floats, and a second pass would take those bits for colours. The
// rectangle's bottom and right are exclusive, and an empty one or a null plane is left alone.
void fill_distance_plane(IPictureDatabase* plane, const ShortRect& rect, void (*progress)(float)) {
  const int16_t width = static_cast<int16_t>(rect.right - rect.left);
  if (!plane || width <= 0 || rect.bottom <= rect.top) return;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    plane->pb_get(y, rect.left, width, row.data());
    for (uint32_t& v : row) v = std::bit_cast<uint32_t>(spot_color_distance(v));
    plane->pb_put(y, rect.left, width, row.data());
    if (progress) progress(static_cast<float>(y - rect.top) / static_cast<float>(rect.bottom - rect.top));
  }
}

int32_t spot_color_reach(const SpotColorParams& p) {
  // An edge of 0 skips the smoothing, as the pipeline does, and leaves a reach of 1. The cap keeps
  // the result within the 16-bit coordinates used for rectangles.
  return std::min<int32_t>((p.edge > 0 ? smoothing_reach(p.edge) : 0) + 1, INT16_MAX);
}

// Distances, smoothing and contour run over the whole of rect; only the final writing is limited
// to out_rect, so a partial preview is cut from the same field as the full result. rect is in the
// source's own coordinates. The checks that can return early come before begin_progress, so each
// progress begun is also ended.
void spot_color_pipeline(picture* source, layer* target, const ShortRect& rect, bool merge_by_mask, bool preview,
                         const ShortRect* shown) {
  const SpotColorParams& params = spot_color_params();
  const float level = spot_color_level();
  // The rows and columns that are written: the shown part of a preview, else all.
  const ShortRect out_rect = preview_shown_part(rect, preview ? shown : nullptr);
  const int16_t width = static_cast<int16_t>(out_rect.right - out_rect.left);
  if (!source || width <= 0 || out_rect.bottom <= out_rect.top || (!preview && !target)) return;
  std::vector<uint32_t> row, other;
  try {
    row.resize(static_cast<size_t>(width));
    other.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  picture_database distances, work;
  const auto plane = [source](picture_database& into) {
    // Scratch planes have the source's full size, so the same rectangle and row numbers address
    // source and scratch without an offset.
    IPictureDatabase* db = IRIP::CreatePictureDatabase(source->width, source->height, kScratchFill, tdt_pixel32, 0.0, 0.0);
    return db && into.adopt(db, nullptr);
  };
  if (!plane(distances) || !plane(work)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  // Must precede fill_distance_plane, whose distances are measured from this reference.
  set_spot_color_reference(params.color1);
  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, kSpotProgressTitle);
    begin_progress(title);
  }
  StageProgress progress(!preview);
  IPictureDatabase* pixels = source->plane_database(plane_colour);
  // Taken once and still read after the blur and the contour, so both must leave their result in
  // this same database.
  IPictureDatabase* a = distances.database();
  copy_database_rect(pixels, a, rect, progress.next(), false);
  fill_distance_plane(a, rect, progress.next());
  {
    // The stage is claimed even when edge is 0 and no blur runs, so that the contour still starts
    // at 0.6 of the progress.
    void (*smoothing)(float) = progress.next();
    if (params.edge > 0) {
      AtrousBlur blur;
      blur.run(distances, work, &rect, params.edge, smoothing);
    }
  }
  // From here the rows of a hold colour 2 with a transparency byte on top, no longer floats.
  contour_to_alpha_rect(distances, rect, level, params.color2, progress.next());
  void (*writing)(float) = progress.next();
  IPictureDatabase* target_pixels = target ? target->plane_database(plane_colour) : nullptr;
  // Rows of the target lie at the same canvas position as the source's.
  const int16_t dv = target ? static_cast<int16_t>(source->origin_v - target->origin_v) : 0;
  const int16_t dh = target ? static_cast<int16_t>(source->origin_h - target->origin_h) : 0;
  IPictureDatabase* selection = current_canvas ? current_canvas->plane_database(plane_colour) : nullptr;
  int16_t rows_written = 0;
  for (int16_t y = out_rect.top; y < out_rect.bottom; ++y) {
    a->pb_get(y, out_rect.left, width, row.data());
    if (merge_by_mask && selection) {
      // The canvas's row under the source's carries the selection, whether the source is the
      // canvas or a layer over it.
      selection->pb_get_extended(static_cast<int16_t>(y + source->origin_v),
                                 static_cast<int16_t>(out_rect.left + source->origin_h), width, other.data());
      weigh_ink_by_selection(row.data(), other.data(), width, painting_outside_selection(current_canvas));
    }
    if (!preview) {
      target_pixels->pb_put(static_cast<int16_t>(y + dv), static_cast<int16_t>(out_rect.left + dh), width, row.data());
      if (writing) writing(static_cast<float>(y - out_rect.top) / static_cast<float>(out_rect.bottom - out_rect.top));
      continue;
    }
    // Reuses the row buffer that held the selection, so it has to follow the weighing above.
    pixels->pb_get(y, out_rect.left, width, other.data());
    lay_ink_as_composited(other.data(), row.data(), width);
    std::copy(other.begin(), other.end(), out);
    out += fill_row_tail_white(out, width);
    ++rows_written;
  }
  if (preview)
    copy_preview_source_rows(out, rows_written);
  else
    end_progress();
}

layer* create_spot_color_layer(int16_t name_item, uint32_t fill) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  uint8_t rectangular = 0, has_layer = 0;
  compute_operation_rect(c, &rectangular, &has_layer, nullptr, nullptr, false);
  // The operation rectangle is read only after compute_operation_rect. When neither flag comes
  // back set, the layer covers the whole canvas.
  const ShortRect area = rectangular || has_layer ? c->operation_rect : ShortRect{0, 0, c->height, c->width};
  layer* l = create_layer_at_rect(c, area.left, area.top, static_cast<int16_t>(area.right - area.left),
                                  static_cast<int16_t>(area.bottom - area.top), false, false, fill, false, false, false);
  if (!l) {
    error_alert(kSpotLayerCreateFailed);
    return nullptr;
  }
  std::wstring pattern;
  get_indexed_wstring(pattern, kMessageList, name_item);
  make_numbered_layer_name(c, plat::to_utf8(pattern), l->name);
  // Noted before any separation is written, so the insertion is in the undo record even if the
  // user then aborts the pipeline.
  note_layer_inserted_undo(l, nullptr, c);
  return l;
}

void set_spot_layer_text(layer* l) {
  if (!l) return;
  std::string text = spot_color_text(spot_color_params());
  // With all six floats from 0 to 9 and three-digit colour bytes the line has 197 characters, so
  // the cut only matters for much larger values.
  if (text.size() > kMaxLayerText) text.resize(kMaxLayerText);
  l->set_note(text);
}

void record_spot_color() {
  const SpotColorParams& p = spot_color_params();
  // The header goes first, then six floats (24 bytes) and two longs (8 bytes). The order and the
  // declared length of 40 have to change together with the fields.
  const ScriptRecordHeader h{kSpotColorOpcode, 0, kSpotColorRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  const float values[6] = {p.edge, p.threshold, p.dist_weighting, p.hue_weighting, p.sat_weighting, p.lum_weighting};
  record_to_all_sessions(values, sizeof values, kScriptFloats);
  const int32_t colours[2] = {static_cast<int32_t>(p.color1 & 0x00FFFFFF), static_cast<int32_t>(p.color2 & 0x00FFFFFF)};
  record_to_all_sessions(colours, sizeof colours, kScriptLongs);
}

bool separate_spot_color(picture* source, const ShortRect& rect) {
  // An abort left over from an earlier command would otherwise be taken for one of this run.
  clear_user_abort();
  const SpotColorParams& p = spot_color_params();
  // The layer starts in colour 2 with top byte 0xFF, fully transparent, so places the pipeline
  // does not write show no ink.
  layer* l = create_spot_color_layer(spot_layer_name_item(p.color2), (p.color2 & 0x00FFFFFFu) | 0xFF000000u);
  if (!l) return false;
  spot_color_pipeline(source, l, rect, spot_color_merge_by_mask() != 0, false);
  // An aborted run keeps its layer but gets no text, script record or change of selection.
  if (user_abort_requested) {
    clear_user_abort();
    return true;
  }
  canvas* c = current_canvas;
  set_spot_layer_text(l);
  record_spot_color();
  // The ink layer is chosen alone, as a new layer is: the source layer left selected beside it
  // would take the next layer command with it.
  deselect_all_layers(c);
  make_layer_current(c, l);
  refresh_layer_controls(true);
  update_canvas_area(c, l->bounds);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  return false;
}
