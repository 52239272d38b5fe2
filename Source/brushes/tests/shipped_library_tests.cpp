// The brush library the program ships, as the build lays it beside the program: every variant
// reads back with no alert in the writer's exact form, the engine builds every one of them, the
// variants cover every dab type, method and stroke type the engine builds, and every category
// has its icon, its label and at least one variant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brush_files_fixture.h"
#include "brush_parameters.h"
#include "brushes/definition/brush_names.h"
#include "dabworks.h"
#include "engine.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"

// Builds that leave the resources out have no library to check.
#ifdef BRISAL_SHIPPED_BRUSHES

namespace {

namespace fs = std::filesystem;
using brushtest::BrushFilesTest;

const fs::path kLibrary = fs::path(BRISAL_SHIPPED_BRUSHES) / "Brisal Brushes";

struct Variant {
  std::string category;
  std::string name;
  fs::path file;
};

std::vector<Variant> variants() {
  std::vector<Variant> out;
  for (const auto& c : fs::directory_iterator(kLibrary)) {
    if (!c.is_directory()) continue;
    for (const auto& f : fs::directory_iterator(c.path())) {
      const std::string name = f.path().filename().string();
      // What the library counts as a definition: an .xml file that is no saved state.
      if (!f.is_regular_file() || f.path().extension() != ".xml" || name.rfind("c_", 0) == 0 ||
          name == "CategoryData.xml" || name[0] == '.')
        continue;
      out.push_back({c.path().filename().string(), f.path().stem().string(), f.path()});
    }
  }
  return out;
}

std::vector<std::string> categories() {
  std::vector<std::string> out;
  for (const auto& c : fs::directory_iterator(kLibrary))
    if (c.is_directory()) out.push_back(c.path().filename().string());
  return out;
}

// A JPEG file's size from its frame header (0 x 0 when it has none), and its components.
struct JpegSize {
  int width = 0, height = 0, components = 0;
};

JpegSize jpeg_size(const fs::path& file) {
  const std::string b = tbxtest::read_file(file.string());
  auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  if (b.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return {};
  for (size_t i = 2; i + 9 < b.size();) {
    if (byte(i) != 0xFF) return {};
    const int marker = byte(i + 1);
    const size_t length = byte(i + 2) << 8 | byte(i + 3);
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
      return {byte(i + 7) << 8 | byte(i + 8), byte(i + 5) << 8 | byte(i + 6), byte(i + 9)};
    i += 2 + length;
  }
  return {};
}

class ShippedLibrary : public BrushFilesTest {
 protected:
  BrushVariantRecord read_variant(const Variant& v) {
    BrushVariantRecord r{};
    answer_alerts();
    std::ifstream in(v.file, std::ios::binary);
    EXPECT_TRUE(read_definition(r, in, v.name.c_str())) << v.file;
    return r;
  }
};

TEST_F(ShippedLibrary, EveryVariantReadsBackWithNoAlertInTheWritersForm) {
  const std::vector<Variant> all = variants();
  ASSERT_GE(all.size(), 24u);
  for (const Variant& v : all) {
    forget_alerts();
    BrushVariantRecord r = read_variant(v);
    EXPECT_TRUE(alerts().empty()) << v.file;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.variant_name + 1), r.variant_name[0]), v.name);
    EXPECT_EQ(r.version_number, 10);
    EXPECT_EQ(written(r), tbxtest::read_file(v.file.string())) << v.file;
  }
}

// The brush controls show and step a variant's values within their ranges, and the engine takes
// a value outside its range as the nearest end: a value written in the wrong unit (degrees for a
// field that holds radians) shows as nonsense in its control and paints as something else.
TEST_F(ShippedLibrary, EveryVariantHoldsItsValuesWithinTheirRanges) {
  for (const Variant& v : variants()) {
    const BrushVariantRecord r = read_variant(v);
    BrushVariantRecord sanitised = r;
    sanitise_brush_record(sanitised);
    // The reader's decimals may land a last bit beyond an end that is itself a decimal.
    for (const BrushParameter& p : brush_parameters())
      EXPECT_NEAR(brush_parameter_value(sanitised, p), brush_parameter_value(r, p), 1e-5)
          << v.category << "/" << v.name << ": " << p.name;
  }
}

TEST_F(ShippedLibrary, TheEngineBuildsEveryVariant) {
  init_brush_engine();
  // A captured dab stands in for the variants' pictures, which the library's readers load.
  the_captured_dab.handle = tbx_alloc_handle(16 * 16);
  std::memset(*the_captured_dab.handle, 200, 16 * 16);
  the_captured_dab.width = the_captured_dab.height = 16;
  const BrushVariantRecord before = current_brush_variant;
  for (const Variant& v : variants()) {
    current_brush_variant = read_variant(v);
    uint8_t** captured = reinterpret_cast<uint8_t**>(the_captured_dab.handle);
    EXPECT_EQ(build_brush(captured, nullptr), kBuildOk) << v.file;
    const fs::path dab = fs::path(v.file).replace_extension(".jpg");
    EXPECT_EQ(current_brush_variant.dab_type == brush::kDabCaptured, fs::exists(dab)) << v.file;
    if (fs::exists(dab)) {
      EXPECT_EQ(jpeg_size(dab).components, 1) << dab;  // a grey picture
      EXPECT_GT(jpeg_size(dab).width, 0) << dab;
    }
  }
  dispose_brush();
  free_captured_dab();
  current_brush_variant = before;
}

TEST_F(ShippedLibrary, CoversEveryDabTypeAndMethodTheEngineBuilds) {
  std::set<int32_t> dab_types, methods, stroke_types;
  BrushVariantRecord any{};
  for (const Variant& v : variants()) {
    any = read_variant(v);
    dab_types.insert(any.dab_type);
    methods.insert(any.pen_type);
    stroke_types.insert(any.stroke_type);
  }
  sanitise_brush_record(any);
  // What the engine builds, asked of it one setting at a time.
  auto builds = [&](int32_t dab, int16_t method) {
    BrushVariantRecord r = any;
    r.dab_type = dab;
    r.pen_type = method;
    r.stroke_type = brush::kStrokeSingle;
    return dabworks::Engine::support_of(r) == kBuildOk;
  };
  std::set<int32_t> built_dab_types, built_methods;
  for (int32_t dab = 0; dab < brush::kDabTypeCount; ++dab)
    if (builds(dab, brush::kMethodOpacity)) built_dab_types.insert(dab);
  for (int16_t method = 1; method <= brush::kMethodLast; ++method)
    if (builds(brush::kDabCircular, method)) built_methods.insert(method);
  ASSERT_FALSE(built_dab_types.empty());
  for (int32_t d : built_dab_types) EXPECT_TRUE(dab_types.count(d)) << "dab type " << d;
  for (int32_t m : built_methods) EXPECT_TRUE(methods.count(m)) << "method " << m;
  // Every stroke type; the image hose lays the pictures of the nozzle the program starts with.
  for (int16_t s : {brush::kStrokeSingle, brush::kStrokeMulti, brush::kStrokeRake, brush::kStrokeImageHose})
    EXPECT_TRUE(stroke_types.count(s)) << "stroke type " << s;
}

// Every place a brush's paint can come from has a variant to choose in the selector: the colour,
// the gradient and the pattern in each of its three uses (the pattern pens).
TEST_F(ShippedLibrary, OffersAVariantForEverySourceOfPaint) {
  std::map<int16_t, std::string> by_source;
  for (const Variant& v : variants()) by_source.emplace(read_variant(v).brush_source, v.category + "/" + v.name);
  // Colour, gradient, pattern, pattern with its mask, pattern as opacity.
  for (int16_t source : {0, 1, 3, 4, 5}) {
    char name[kBrushNameTextBytes] = {};
    EXPECT_TRUE(by_source.count(source)) << "no variant paints from " << brush_source_name(source, name);
  }
}

// A variant that takes the pattern's light and dark as the strength of its colour lays it with a
// marker's method, whose strength does not build up where a stroke's dabs overlap: with any other,
// the overlaps soon reach the full colour everywhere and the pattern (a brick's mortar) fades to
// faint lines.
TEST_F(ShippedLibrary, PatternStrengthVariantsDoNotBuildUpWithinAStroke) {
  int seen = 0;
  for (const Variant& v : variants()) {
    const BrushVariantRecord r = read_variant(v);
    if (r.brush_source != 5) continue;
    ++seen;
    EXPECT_TRUE(r.pen_type == 38 || r.pen_type == 39) << v.category << "/" << v.name << " method " << r.pen_type;
  }
  EXPECT_GT(seen, 0);
}

// A flat's hairs lie along its angle; a flat that turns with the stroke has them across it, a
// right angle off the stroke's direction, or every stroke it paints is a line one hair wide.
TEST_F(ShippedLibrary, FlatsThatTurnWithTheStrokeLayTheirHairsAcrossIt) {
  int seen = 0;
  for (const Variant& v : variants()) {
    const BrushVariantRecord r = read_variant(v);
    const bool flat = r.dab_type == 6 || r.dab_type == 15 || r.dab_type == 20 || r.dab_type == 25;
    if (!flat || r.angle_animator != brush::kExprDirection) continue;
    ++seen;
    EXPECT_NEAR(std::fabs(std::cos(r.base_angle)), 0.0, 1e-3) << v.category << "/" << v.name;
  }
  EXPECT_GT(seen, 0);
}

// An airbrush's flow is the droplets of one dab. The library's base flow of one droplet, meant
// for the brushes that have no droplets, sprays too thinly to see: on a liquid-ink layer, whose
// threshold wants several droplets on a pixel, it paints nothing at all.
TEST_F(ShippedLibrary, EveryAirbrushVariantSpraysManyDropletsADab) {
  int seen = 0;
  for (const Variant& v : variants()) {
    const BrushVariantRecord r = read_variant(v);
    const bool airbrush = r.dab_type == 9 || r.dab_type == 10 || r.dab_type == 11 || r.dab_type == 18 || r.dab_type == 23;
    if (!airbrush) continue;
    ++seen;
    EXPECT_GE(r.flow, 10.0f) << v.category << "/" << v.name;
  }
  EXPECT_GT(seen, 0);
}

// The airbrushes spray: every one of them lays droplets (or fibres, or a projected mist), never
// a solid disc. Copies of a plain circular dab laid a pixel apart, as a Multi stroke lays them,
// paint one soft disc at any size.
TEST_F(ShippedLibrary, EveryVariantOfTheAirbrushesSpraysDroplets) {
  int seen = 0;
  for (const Variant& v : variants()) {
    if (v.category != "Airbrushes") continue;
    const BrushVariantRecord r = read_variant(v);
    ++seen;
    const bool spray = (r.dab_type >= 8 && r.dab_type <= 12) || r.dab_type == 18 || r.dab_type == 23;
    EXPECT_TRUE(spray) << v.name << " dab type " << r.dab_type;
  }
  EXPECT_GT(seen, 0);
}

// An eraser on a liquid-ink layer paints as a liquid-ink brush of its own ink type: unless that
// type is Erase it lays ink in the current colour instead of taking the ink away.
TEST_F(ShippedLibrary, EveryEraserVariantErasesLiquidInk) {
  constexpr int16_t kLiquidInkErase = 8;
  int seen = 0;
  for (const Variant& v : variants()) {
    const BrushVariantRecord r = read_variant(v);
    if (r.dab_type != 4) continue;
    ++seen;
    EXPECT_EQ(r.liquid_ink_type, kLiquidInkErase) << v.category << "/" << v.name;
  }
  EXPECT_GT(seen, 0);
}

TEST_F(ShippedLibrary, EveryCategoryHasItsIconLabelAndVariants) {
  const std::vector<std::string> all = categories();
  EXPECT_GE(all.size(), 12u);
  std::map<std::string, int> counts;
  for (const Variant& v : variants()) ++counts[v.category];
  for (const std::string& c : all) {
    const JpegSize icon = jpeg_size(kLibrary / (c + ".jpg"));
    EXPECT_EQ(icon.width, 30) << c;
    EXPECT_EQ(icon.height, 30) << c;
    EXPECT_GE(counts[c], 1) << c;
  }
  // The lookup file beside the library folder: the header, then list, index and folder quoted.
  std::ifstream lookup(kLibrary.string() + ".xml");
  std::string line;
  ASSERT_TRUE(std::getline(lookup, line));
  EXPECT_NE(line.find("<brush-category-lookup>"), std::string::npos);
  std::set<std::string> labelled;
  while (std::getline(lookup, line)) {
    std::vector<std::string> quoted;
    for (size_t at = line.find('"'); at != std::string::npos; at = line.find('"', line.find('"', at + 1) + 1))
      quoted.push_back(line.substr(at + 1, line.find('"', at + 1) - at - 1));
    if (quoted.size() < 3) break;
    const std::string label = item(static_cast<int16_t>(std::stoi(quoted[0])), static_cast<int16_t>(std::stoi(quoted[1])));
    EXPECT_FALSE(label.empty() || label[0] == '~') << quoted[2];
    labelled.insert(quoted[2]);
  }
  EXPECT_EQ(labelled, std::set<std::string>(all.begin(), all.end()));
}

TEST_F(ShippedLibrary, TheDefaultAndClonerEntriesNameWhatShips) {
  const std::string default_category = item(1004, 1);
  const std::string cloners = item(1004, 3);
  EXPECT_TRUE(fs::exists(kLibrary / default_category / (item(1004, 2) + ".xml")));
  EXPECT_TRUE(fs::exists(kLibrary / (cloners + ".jpg")));
  for (int16_t i : {4, 5}) {
    const Variant cloner{cloners, item(1004, i), kLibrary / cloners / (item(1004, i) + ".xml")};
    ASSERT_TRUE(fs::exists(cloner.file)) << cloner.name;
    const BrushVariantRecord r = read_variant(cloner);
    EXPECT_TRUE(r.pen_type == brush::kMethodCloneOpacity || r.pen_type == brush::kMethodCloneFlatOverwrite);
  }
}

}  // namespace

#endif  // BRISAL_SHIPPED_BRUSHES
