// Builds the gradient library that ships with the program: make_gradient_library <library file>.
// Each gradient is written here as its colours or control points and stored with the icon the
// program itself draws from it, so the shipped content is made from the sources like everything
// else of the build.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "app/files/resource_files.h"
#include "content/library_item_files.h"
#include "content/gradients/gradient_library.h"
#include "content/resources/library_tool.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_record.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kFirstShippedGradientId = 128;
constexpr int32_t kQuarterTurn = 102944;

struct ShippedPoint {
  double position;
  uint32_t colour;
  double slope;
};

struct ShippedGradient {
  const char* name;
  int16_t type;
  int16_t order;
  std::vector<uint32_t> colours;  // a colour table, or empty for control points
  std::vector<ShippedPoint> points;
  int16_t blend;                  // of every segment between control points
};

// Listed by the selector in this order.
const ShippedGradient kGradients[] = {
    {"Sunset", 0, 0, {0x1B1464, 0x6A1B9A, 0xD81B60, 0xFF7043, 0xFFD54F}, {}, 0},
    {"Sea", 0, 0, {0x002F4B, 0x00638A, 0x1E9BC8, 0x9BE3F5}, {}, 0},
    // Each half turns half the hue circle: a segment between two reds of one hue would not turn.
    {"Spectrum", 1, 0, {}, {{0, 0xFF0000, 1}, {0.5, 0x00FFFF, 1}, {1, 0xFF0000, 1}}, kBlendHueForward},
    {"Fire", 2, 0, {}, {{0, 0xFFF7C0, 0.5}, {0.35, 0xFFB000, 1}, {0.7, 0xD32F00, 1}, {1, 0x300000, 0.5}}, kBlendRgb},
    {"Metal", 0, 1, {0x3C3C3C, 0xE8E8E8, 0x8A8A8A, 0xF5F5F5, 0x505050}, {}, 0},
    {"Grass", 3, 0, {}, {{0, 0x0B3D0B, 0}, {0.5, 0x4CAF50, 1}, {1, 0xD4E157, 0}}, kBlendRgb},
};

TbxHandle record_of(const ShippedGradient& s) {
  const bool table = !s.colours.empty();
  const auto n = static_cast<int32_t>(table ? s.colours.size() : s.points.size());
  TbxHandle h = tbx_alloc_handle_clear(table ? colour_table_gradient_bytes(n) : control_point_gradient_bytes(n));
  if (!h) return nullptr;
  GradientRecord* g = gradient_of(h);
  g->kind = table ? kGradientColourTable : kGradientControlPoints;
  g->type = s.type;
  g->count = static_cast<int16_t>(n);
  g->order = s.order;
  g->angle = s.type == 0 ? 0 : kQuarterTurn;
  g->spirality = 0x10000;
  if (table) {
    for (int32_t i = 0; i < n; ++i) gradient_colours(g)[i] = s.colours[static_cast<size_t>(i)];
    return h;
  }
  for (int32_t i = 0; i < n; ++i) {
    GradientPoint& p = gradient_points(g)[i];
    p.position = static_cast<int32_t>(s.points[static_cast<size_t>(i)].position * 65536.0 + 0.5);
    p.colour = s.points[static_cast<size_t>(i)].colour;
    p.slope = static_cast<int32_t>(s.points[static_cast<size_t>(i)].slope * 65536.0 + 0.5);
  }
  for (int32_t i = 0; i + 1 < n; ++i) gradient_segments(g)[i] = GradientSegment{0, s.blend, 0x8000};
  return h;
}

// Each shipped item and its icon, into the library file selected.
bool fill_library() {
  bool made = true;
  int16_t id = kFirstShippedGradientId;
  for (const ShippedGradient& s : kGradients) {
    unsigned char name[64] = {};
    name[0] = static_cast<unsigned char>(std::strlen(s.name));
    std::memcpy(name + 1, s.name, name[0]);
    TbxHandle data = record_of(s);
    TbxHandle icon = nullptr;
    if (data) {
      // The icon is drawn as the program draws it: from the gradient made current.
      TbxHandle current = nullptr;
      tbx_ptr_to_handle(*data, &current, tbx_get_handle_size(data));
      replace_current_gradient(current);
      GradientState& state = gradient_state();
      state.type = s.type;
      state.angle = gradient_of(data)->angle;
      state.spirality = 0x10000;
      icon = make_current_gradient_icon();
    }
    made &= data && icon && add_library_resource(data, kGradientResourceType, id, name) &&
            add_library_resource(icon, kGradientIconType, id, name);
    if (data) tbx_free_handle(data);
    if (icon) tbx_free_handle(icon);
    ++id;
  }
  replace_current_gradient(nullptr);
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  return run_library_tool(argc, argv, "make_gradient_library", kGradientLibraryFileType, kGradientLibraryCreator, fill_library);
}
