/*
 * Builds points on nested spheres, projects the leaves into the picture and paints one dab for
 * each. A menu run goes through the point set, its repulsion and the recursion to fill the element
 * list; a playback finds the list loaded and goes straight to sorting and painting. Settings,
 * camera and list are single static objects shared by all steps. The camera must therefore be set
 * before anything is projected, including the marks shown while points spread. The command frees
 * the list on every return, so recording has to happen before that.
 */
#include "effects/place_elements/place_elements.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "app/values/random_numbers.h"
#include "commands/menu_state.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "paint/paint_faults.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "Tiles/tile_manager.h"
#include "shapes/raster/record_sort.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kNoPaintTargetMessage = 606;
constexpr int16_t kProgressList = 400;
constexpr int16_t kPaintingTitle = 8;
constexpr int32_t kFullOpacity = 0x10000;
// Three floats hold the current unit position and three the next one, which lets a round of
// repulsion read old positions while it writes new ones.
constexpr int32_t kFloatsPerPoint = 6;
constexpr double kStepLength = 0.2;
// A failed growth leaves the block small, so the run ends with nothing big held.
constexpr int32_t kFailedBlockSize = 32;
constexpr int32_t kGrowthStep = 100;
// From 404 on, a quarter of the capacity is at least 101, so switching to growth by a quarter
// never makes the step smaller than kGrowthStep.
constexpr int32_t kStepGrowthLimit = 404;

Vector3 minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A vector of length zero is left as it is and reported, since it has no direction to keep.
bool normalised(Vector3& a) {
  const double length = std::sqrt(dot(a, a));
  if (length == 0.0) return false;
  a = {a.x / length, a.y / length, a.z / length};
  return true;
}
Vector3 point_at(const float* points, int16_t i) {
  const float* p = points + static_cast<ptrdiff_t>(i) * kFloatsPerPoint;
  return {p[0], p[1], p[2]};
}
// Adds a half and cuts off the fraction, so 2.5 gives 3 and -2.7 gives -2. The value must already
// lie within the 16-bit range, as the cast does not limit it.
int16_t truncated_round(double v) { return static_cast<int16_t>(std::trunc(v + 0.5)); }

// The Park-Miller draw of a coordinate in -1..1.
double random_coordinate() {
  advance_random_seed();
  return 2.0 * (static_cast<double>(g_random_state) / 2147483647.0) - 1.0;
}

void seed_from_ticks() {
  const uint32_t ticks = tbx_ticks_since_start();
  // A multiplicative generator started at 0 stays at 0. The second test is needed because a tick
  // count of 0x80000000 is not zero but becomes zero under the mask.
  g_random_state = ticks != 0 ? static_cast<int32_t>(ticks & 0x7FFFFFFF) : kRandomSeedWhenNoTicks;
  if (g_random_state == 0) g_random_state = kRandomSeedWhenNoTicks;
  g_random_seeded = 1;
}

// The points shown while they spread: a 3 x 3 square inverted around each, so a second
// inversion takes them away.
void invert_point_marks(BrslEditArea* area, const float* points, int16_t npoints) {
  if (!area || !area->GetToolboxWindow()) return;
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  for (int16_t i = 0; i < npoints; ++i) {
    int16_t h = 0, v = 0;
    float depth = 0;
    project_place_point(point_at(points, i), &h, &v, &depth);
    const ShortPoint at = area->DocPointToWindow(ShortPoint{v, h});
    // The right and bottom edges are exclusive, so -1 to +2 covers three pixels.
    const ShortRect r{static_cast<int16_t>(at.v - 1), static_cast<int16_t>(at.h - 1), static_cast<int16_t>(at.v + 2),
                      static_cast<int16_t>(at.h + 2)};
    tbx_invert_rect(&r);
  }
}

// The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFF to 1 counts as
// 2. A negative delay would turn into a huge wait, which the caller prevents by asking for at
// least 1.
void wait_ticks(int16_t ticks) {
  const uint32_t start = tbx_ticks_since_start();
  while (tbx_ticks_since_start() - start < static_cast<uint32_t>(ticks)) tbx_delay(1, nullptr);
}

// On success the sphere holds an array that generate_sphere_elements deletes at level 0. On
// failure points stays null and nothing needs freeing.
bool make_point_set(SphereLevel* sphere, BrslEditArea* area) {
  const PlaceElementsSettings& s = place_elements_settings();
  sphere->points = nullptr;
  if (s.npoints < 4) return false;
  float* points = new (std::nothrow) float[static_cast<size_t>(s.npoints) * kFloatsPerPoint];
  if (!points) return false;
  seed_from_ticks();
  for (int16_t i = 0; i < s.npoints; ++i) {
    double x = 0, y = 0, z = 0, r2 = 0;
    // Draws are repeated until they fall between radius 0.5 and 1. The outer limit keeps the
    // corners of the cube from gathering extra points, and the inner one keeps the division by r
    // well away from zero.
    do {
      x = random_coordinate();
      y = random_coordinate();
      z = random_coordinate();
      r2 = x * x + y * y + z * z;
    } while (r2 < 0.25 || r2 > 1.0);
    const double r = std::sqrt(r2);
    float* p = points + static_cast<ptrdiff_t>(i) * kFloatsPerPoint;
    p[0] = static_cast<float>(x / r);
    p[1] = static_cast<float>(y / r);
    p[2] = static_cast<float>(z / r);
  }
  bool shown = false;
  for (int16_t round = 0; round < s.niterations; ++round) {
    // The old marks must go before the points move, because only an inversion at the same places
    // removes them.
    if (s.display_iterations && shown) invert_point_marks(area, points, s.npoints);
    spread_points_once(points, s.npoints, s.dot_power);
    if (s.display_iterations) {
      invert_point_marks(area, points, s.npoints);
      shown = true;
      if (s.delay_time >= 1) wait_ticks(s.delay_time);
    }
  }
  if (shown) invert_point_marks(area, points, s.npoints);
  sphere->points = points;
  return true;
}

}  // namespace

PlaceElementsSettings& place_elements_settings() {
  static PlaceElementsSettings settings;
  return settings;
}

PlacedElementList& placed_element_list() {
  static PlacedElementList list;
  return list;
}

// Safe to call on an empty list; clearing the pointer and counts is what lets the command call it
// before a run and again on return.
void free_placed_element_list() {
  PlacedElementList& list = placed_element_list();
  if (list.block) tbx_free_handle(list.block);
  list.block = nullptr;
  list.count = list.capacity = 0;
}

PlaceCamera& place_camera() {
  static PlaceCamera camera;
  return camera;
}

// The camera stays marked invalid when eye and target coincide or when up is parallel to the line
// of sight, since one of the axes then has no length.
void setup_place_camera(Vector3 eye, Vector3 target, Vector3 up, double scale, const ShortRect& rect) {
  PlaceCamera& k = place_camera();
  k.valid = false;
  k.target = target;
  k.w = minus(eye, target);
  if (!normalised(k.w)) return;
  k.u = cross(up, k.w);
  if (!normalised(k.u)) return;
  k.v = cross(k.w, k.u);
  const double width = rect.right - rect.left, height = rect.bottom - rect.top;
  // A scale of 2.5 on a rectangle 500 pixels wide gives sx = 200, so the unit sphere spans 400
  // pixels. sy comes to height / scale, so the cluster is stretched to the rectangle's
  // proportions.
  k.sx = width / scale;
  k.sy = width != 0 ? k.sx * height / width : 0.0;
  k.cx = (rect.left + rect.right) * 0.5;
  k.cy = (rect.top + rect.bottom) * 0.5;
  k.valid = true;
}

// The v axis is subtracted because picture rows grow downwards. The w axis points at the eye, so
// its product is negated to make farther points larger in depth.
void project_place_point(const Vector3& p, int16_t* h, int16_t* v, float* depth) {
  const PlaceCamera& k = place_camera();
  const Vector3 d = minus(p, k.target);
  // A screen scale gone infinite (an oversizing of 0 from a script) lands on the rectangle's
  // centre rather than on an undefined coordinate.
  const auto screen = [](double value, double centre) {
    // The clamp has to come before the conversion, as casting a double outside the range of
    // int16_t is undefined.
    return std::isfinite(value) ? truncated_round(std::clamp(value, -32768.0, 32767.0)) : truncated_round(centre);
  };
  *h = screen(dot(d, k.u) * k.sx + k.cx, k.cx);
  *v = screen(k.cy - dot(d, k.v) * k.sy, k.cy);
  *depth = static_cast<float>(-dot(d, k.w));
}

// The first pass only writes next positions and the second copies them back at unit length, so
// every point in a round reacts to the same arrangement and the order of the points does not
// matter.
void spread_points_once(float* points, int16_t npoints, int16_t dot_power) {
  for (int16_t i = 0; i < npoints; ++i) {
    const float* pi = points + static_cast<ptrdiff_t>(i) * kFloatsPerPoint;
    float sum[3] = {0, 0, 0};
    for (int16_t j = 0; j < npoints; ++j) {
      if (j == i) continue;
      const float* pj = points + static_cast<ptrdiff_t>(j) * kFloatsPerPoint;
      float c = pi[0] * pj[0] + pi[1] * pj[1] + pi[2] * pj[2];
      // Repeated squaring would make a negative product positive, and a point on the far side
      // would then push like a near one.
      if (c <= 0.0f) continue;
      // Each turn squares the weight, so a power of 3 gives c to the 8th: 0.9 becomes about 0.43
      // and 0.5 about 0.004. Higher powers leave only close neighbours with any effect.
      for (int16_t k = 0; k < dot_power; ++k) c *= c;
      for (int a = 0; a < 3; ++a) sum[a] += c * (pj[a] - pi[a]);
    }
    float* next = points + static_cast<ptrdiff_t>(i) * kFloatsPerPoint + 3;
    for (int a = 0; a < 3; ++a)
      next[a] = static_cast<float>(static_cast<double>(pi[a]) - kStepLength * static_cast<double>(sum[a]));
  }
  for (int16_t i = 0; i < npoints; ++i) {
    float* p = points + static_cast<ptrdiff_t>(i) * kFloatsPerPoint;
    const double length = std::sqrt(static_cast<double>(p[3]) * p[3] + static_cast<double>(p[4]) * p[4] +
                                    static_cast<double>(p[5]) * p[5]);
    // A next position of length zero is copied unscaled, which avoids dividing by zero.
    for (int a = 0; a < 3; ++a) p[a] = length > 0.0 ? static_cast<float>(p[3 + a] / length) : p[3 + a];
  }
}

// Calls itself once for each surviving point until the last level, where the point is emitted with
// its unit position as the normal. Only level 0 creates and deletes the point set; deeper levels
// borrow the pointer through the copied SphereLevel.
void generate_sphere_elements(BrslEditArea* area, int16_t level, SphereLevel* sphere, const SphereLevel* parent,
                              EmitElementProc emit) {
  PlacedElementList& list = placed_element_list();
  if (list.generation_failed) return;
  const PlaceElementsSettings& s = place_elements_settings();
  const bool culling = s.cull_interiors && parent;
  if (level == 0 && !make_point_set(sphere, area)) return;
  const double g = culling ? static_cast<double>(parent->radius) * parent->radius : 0.0;
  const auto inside_parent = [&](const Vector3& p) {
    if (!culling) return false;
    const Vector3 d = minus(p, parent->centre);
    // A point exactly on the parent's surface counts as inside. The top sphere has no parent, so
    // none of its points are dropped.
    return dot(d, d) <= g;
  };
  // Testing the flag on each turn unwinds all levels soon after a failed emit, while level 0 still
  // reaches the delete below.
  for (int16_t i = 0; i < sphere->npoints && !list.generation_failed; ++i) {
    const Vector3 unit = point_at(sphere->points, i);
    const Vector3 at{sphere->radius * unit.x + sphere->centre.x, sphere->radius * unit.y + sphere->centre.y,
                     sphere->radius * unit.z + sphere->centre.z};
    if (inside_parent(at)) continue;
    if (level != sphere->nlevels - 1) {
      SphereLevel child = *sphere;
      // Points on a sphere lie roughly 2R / sqrt(n) apart. With R = 1, 53 points and a fraction of
      // 1, the child's radius is about 0.27.
      child.radius = static_cast<float>(sphere->radius_fraction *
                                        (2.0 * sphere->radius / std::sqrt(static_cast<double>(sphere->npoints))));
      child.centre = at;
      generate_sphere_elements(area, static_cast<int16_t>(level + 1), &child, sphere, emit);
    } else {
      emit(at, unit);
    }
  }
  if (level == 0) {
    delete[] sphere->points;
    sphere->points = nullptr;
  }
}

void emit_placed_element(const Vector3& position, const Vector3& normal) {
  PlacedElementList& list = placed_element_list();
  if (list.generation_failed || !list.block) return;
  PlacedElement e;
  project_place_point(position, &e.h, &e.v, &e.depth);
  if (list.count >= list.capacity) {
    // A block with room for 702 elements grows by 175 to 877. The byte size is worked out in 64
    // bits so that a size past INT32_MAX is noticed before it is narrowed.
    const int32_t grown = list.capacity + (list.capacity < kStepGrowthLimit ? kGrowthStep : list.capacity / 4);
    const int64_t bytes = static_cast<int64_t>(grown) * static_cast<int64_t>(sizeof(PlacedElement));
    if (bytes <= INT32_MAX) tbx_set_handle_size(list.block, static_cast<int32_t>(bytes));
    if (bytes > INT32_MAX || tbx_last_memory_result() != 0 || tbx_get_handle_size(list.block) < bytes) {
      tbx_set_handle_size(list.block, kFailedBlockSize);
      list.generation_failed = true;
      error_alert(kOutOfMemoryAlert);
      return;
    }
    list.capacity = grown;
  }
  e.nx = static_cast<float>(normal.x);
  e.ny = static_cast<float>(normal.y);
  e.nz = static_cast<float>(normal.z);
  // The element pointer is fetched anew here because resizing a relocatable block may have moved
  // it.
  list.elements()[list.count++] = e;
}

bool compare_element_depth(const void* a, const void* b) {
  return static_cast<const PlacedElement*>(b)->depth > static_cast<const PlacedElement*>(a)->depth;
}

void place_elements_command(int16_t playback) {
  PlacedElementList& list = placed_element_list();
  // Cleared at the start so that a failure in an earlier run cannot stop this one, a playback
  // included.
  list.generation_failed = false;
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  // Whatever ends the run early, the list a playback loaded goes with it.
  struct ListRelease {
    ~ListRelease() { free_placed_element_list(); }
  } release;
  if (!c) return;
  if (playback == 0 && !place_elements_dialog()) return;
  EffectTarget chosen;
  if (!choose_effect_target(c, playback != 0, &chosen)) return;
  if (!set_paint_target()) {
    error_alert(kNoPaintTargetMessage);
    return;
  }
  const PlaceElementsSettings& s = place_elements_settings();
  setup_place_camera({3.0, 4.0, 2.0}, {0, 0, 0}, {0, 0, 1.0}, s.win_oversizing, chosen.area);
  if (playback == 0) {
    // m is the number of leaves without culling: 53 points on 2 levels give 2809. It is 64 bits
    // wide because three levels of a large point count pass the 32-bit range.
    int64_t m = 1;
    for (int16_t k = 0; k < std::max<int16_t>(s.nlevels, 1); ++k) m *= std::max<int16_t>(s.npoints, 0);
    // The block starts with room for a quarter of the leaves, 702 of 2809, and emit_placed_element
    // enlarges it when more survive.
    const int64_t capacity = m / 4;
    const int64_t bytes = capacity * static_cast<int64_t>(sizeof(PlacedElement));
    IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(m) * sizeof(PlacedElement));
    free_placed_element_list();
    // The list was freed just above, so a size too large to ask for leaves the block null and ends
    // in the same alert as a failed allocation.
    if (bytes <= INT32_MAX) list.block = tbx_alloc_handle(static_cast<int32_t>(bytes));
    if (!list.block) {
      error_alert(kOutOfMemoryAlert);
      return;
    }
    list.capacity = static_cast<int32_t>(capacity);
    list.count = 0;
    SphereLevel top;
    top.nlevels = s.nlevels;
    top.npoints = s.npoints;
    top.radius_fraction = s.radius_fraction;
    generate_sphere_elements(area, 0, &top, nullptr, emit_placed_element);
  }
  // After a failed growth the count can still be large while the block is only 32 bytes, so this
  // test must come before the elements are read.
  if (list.generation_failed) {
    clear_user_abort();
    c->invalidate_window();
    return;
  }
  PlacedElement* elements = list.elements();
  if (!elements || list.count == 0) return;
  quick_sort_records(elements, list.count, sizeof(PlacedElement), compare_element_depth);
  float zmin = elements[0].depth, zmax = elements[0].depth;
  for (int32_t i = 0; i < list.count; ++i) {
    zmin = std::min(zmin, elements[i].depth);
    zmax = std::max(zmax, elements[i].depth);
  }
  // Elements all at one depth are all nearest.
  const float range = zmax - zmin;
  clear_user_abort();
  const TileLossWatch watch;
  // The paint target's own step, as a stroke's: the engine lays every dab's tiles into it
  // instead of opening a brush stroke's step of its own for the first dab.
  begin_stroke_undo(kPlaceElementsOpcode);
  // A Pascal string needs a length byte and up to 255 characters.
  unsigned char title[256] = {};
  get_indexed_pstring(title, kProgressList, kPaintingTitle);
  begin_progress(title);
  for (int32_t i = 0; i < list.count; ++i) {
    const PlacedElement& e = list.elements()[i];
    // The nearest element gets 1 and the farthest 0. With depths from -1 to 1, an element at depth
    // 0 gets 0.5, passed on as 0x8000 in 16.16.
    const float f = range > 0.0f ? 1.0f - (e.depth - zmin) / range : 1.0f;
    // With an ambient amount of 0.7, a normal with nz = 0.5 gives 0.85 and one pointing straight
    // up gives 1. Normals pointing down stay at 0.7.
    const double shade = e.nz >= 0.0f ? s.ambient_amt + e.nz * (1.0 - s.ambient_amt) : s.ambient_amt;
    const auto shade_f = static_cast<float>(shade);
    // Drawing the numbers into variables fixes their order; as calls within the argument list
    // their order would be unspecified.
    const int32_t r1 = random16(), r2 = random16(), r3 = random16(), r4 = random16();
    // Multiplying gives 16.16 for negative coordinates too, which occur when an element falls left
    // of or above the picture.
    const DabPosition at{static_cast<int32_t>(e.h) * 65536, static_cast<int32_t>(e.v) * 65536};
    Rect dab{0, 0, 0, 0};
    StructuredCloneParams params = nozzle_params;
    paint_faults().dab_of_paint(at, &dab, static_cast<int32_t>(f * 65536.0 + 0.5), r1,
                                static_cast<int32_t>(shade_f * 65536.0 + 0.5), kFullOpacity, r2, r3, r4, false, params);
    if (watch.tiles_lost()) {
      // A dab the tile engine could not hold is missing from the cluster, or lies in bands: the
      // run stops there and is taken back whole, recorded nowhere.
      end_progress();
      watch.take_back_if_lost();
      stroke_undo_open = 0;
      c->invalidate_window();
      return;
    }
    // The fraction of dabs done, so 1 of 4 gives 0x4000. The cap keeps a value of 0x10000 from
    // wrapping to 0 in 16 bits.
    const auto fraction = static_cast<uint16_t>(std::min<int32_t>(tbx_fixed_div(i, list.count), 0xFFFF));
    // A stop during painting undoes the dabs laid so far and returns before the run is recorded.
    if (set_progress(fraction, true) || user_abort_requested) {
      end_progress();
      clear_user_abort();
      undo_last_operation(true);
      stroke_undo_open = 0;
      c->invalidate_window();
      return;
    }
  }
  end_progress();
  // A stop asked for only after the last dab keeps the dabs, undoable but not recorded.
  if (stroke_undo_open) end_undo_checkpoint();
  stroke_undo_open = 0;
  if (user_abort_requested) {
    clear_user_abort();
    return;
  }
  // The list must still be loaded here, as the record holds its elements and the release at return
  // frees them.
  record_place_elements();
  set_document_changed(c->document_changed, true);
  update_menu_state();
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
}
