/*
 * Separates RGB colours into ink amounts and turns ink amounts back into the RGB colour they
 * print. The first direction interpolates in a lattice of ink values over the RGB cube; the second
 * weights the colours of the ink combinations by how much of the paper each one covers. Both read
 * one shared set of tables, which loading copies out of the separations file and
 * build_separation_tables derives in a fixed order. The row functions also write one-colour caches
 * in that shared set, without locking, and whatever replaces or frees the tables has to reset
 * these caches.
 */
#include "color/separation_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/files/resource_files.h"
#include "app/values/fixed_math.h"
#include "color/separation_setup.h"
#include "content/contents_manager.h"
#include "tbx_file.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxFileLocation.h"

namespace {

constexpr int kLevels = 256;
constexpr int kOutputEntries = 1025;
// Ink values 0 ... 4096 in steps of 8, both ends included.
constexpr int kResponseEntries = 513;
constexpr int32_t kFullCoverage = 32767;
constexpr int kMaxCombinations = 16;
constexpr int16_t kResolveWhereItLies = 0;
constexpr int8_t kReadOnly = 1;

// The last colour separated and its inks. Keys are 24-bit colours, so the starting -1 matches none
// of them and forces the first lookup to compute.
struct Cache {
  int32_t input = -1;
  uint32_t result = 0;
};

// The same for a single ink; the ink is part of the key because one colour has a different value
// in each channel.
struct ChannelCache {
  int32_t channel = -1;
  int32_t input = -1;
  uint8_t value = 0;
};

// Everything both directions need. The setup and the lattice being non-empty is what counts as
// loaded; the other arrays are derived from these two and keep their storage when another setup is
// built over them.
struct SeparationTables {
  std::vector<uint8_t> setup;    // the program's copy of 'KWEP' (its file is closed after loading)
  std::vector<uint8_t> lattice;  // the program's own 'KWMX', nodes rewritten through the responses
  int inks = 3;
  bool per_ink_curves = false;
  int32_t n = 0;
  // Byte distances from a lattice node to its neighbour along each axis; a node is four 16-bit
  // inks, hence 8 for blue, which varies fastest.
  int32_t red_stride = 0, green_stride = 0, blue_stride = 8;
  // For each 8-bit channel level, the byte offset of the lower node of its cell; the three offsets
  // add up to the node's place.
  std::vector<int32_t> red_offset, green_offset, blue_offset;
  // How far each level lies into its cell, 32768 being the whole cell.
  std::vector<int16_t> fraction;
  std::vector<int16_t> primaries;  // sixteen (red, green, blue), 4096 = full
  std::vector<uint8_t> output;
  std::vector<int16_t> curves[4];  // ink level to coverage, A to D
  double to_xyz[9] = {};
  double from_xyz[9] = {};
  Cache packed;
  ChannelCache single;
};

SeparationTables& tables() {
  static SeparationTables t;
  return t;
}

// Reads in memory order without a bounds check: build_separation_tables checks both block sizes
// before anything reads from them.
int16_t read16(const std::vector<uint8_t>& b, int32_t offset) {
  int16_t v;
  std::memcpy(&v, b.data() + offset, 2);
  return v;
}

void write16(std::vector<uint8_t>& b, int32_t offset, int16_t v) { std::memcpy(b.data() + offset, &v, 2); }

double real(const std::vector<uint8_t>& b, int32_t offset) { return setup_real(b.data() + offset); }

// Swapping with an empty vector gives the storage back, which clear() would not. The setup and the
// lattice are left to the caller.
void free_arrays(SeparationTables& t) {
  for (auto* v : {&t.red_offset, &t.green_offset, &t.blue_offset}) std::vector<int32_t>().swap(*v);
  std::vector<int16_t>().swap(t.fraction);
  std::vector<int16_t>().swap(t.primaries);
  std::vector<uint8_t>().swap(t.output);
  for (auto& c : t.curves) std::vector<int16_t>().swap(c);
}

// Columns of the RGB-to-XYZ matrix are the primaries' XYZ, scaled so that full RGB is the white.
void build_matrices(SeparationTables& t) {
  // Each monitor entry is three 12-byte reals (Y, x, y), so entries are 36 bytes apart with x at
  // 12 and y at 24. The primaries' own Y is not read; their brightness follows from the white
  // below.
  const auto& m = t.lattice;
  double px[3], py[3];
  for (int k = 0; k < 3; ++k) {
    px[k] = real(m, kLatticeMonitor + 36 * k + 12);
    py[k] = real(m, kLatticeMonitor + 36 * k + 24);
  }
  const double wY = real(m, kLatticeMonitor + 108), wx = real(m, kLatticeMonitor + 120),
               wy = real(m, kLatticeMonitor + 132);
  double p[9];  // rows X, Y, Z; columns red, green, blue (unscaled)
  for (int k = 0; k < 3; ++k) {
    // A tiny y stands in for zero so that the divisions below stay defined.
    const double y = py[k] != 0 ? py[k] : 1e-12;
    p[k] = px[k] / y;
    p[3 + k] = 1.0;
    p[6 + k] = (1.0 - px[k] - py[k]) / y;
  }
  const double white[3] = {wy != 0 ? wx * wY / wy : 0, wY, wy != 0 ? (1 - wx - wy) * wY / wy : 0};
  // Inverse by cofactors over the determinant. A determinant near zero returns false with the
  // output untouched, which both uses below depend on.
  auto inverse = [](const double* a, double* out) {
    const double c0 = a[4] * a[8] - a[5] * a[7], c1 = a[5] * a[6] - a[3] * a[8], c2 = a[3] * a[7] - a[4] * a[6];
    const double det = a[0] * c0 + a[1] * c1 + a[2] * c2;
    if (std::fabs(det) < 0.0001) return false;
    out[0] = c0 / det;
    out[1] = (a[2] * a[7] - a[1] * a[8]) / det;
    out[2] = (a[1] * a[5] - a[2] * a[4]) / det;
    out[3] = c1 / det;
    out[4] = (a[0] * a[8] - a[2] * a[6]) / det;
    out[5] = (a[2] * a[3] - a[0] * a[5]) / det;
    out[6] = c2 / det;
    out[7] = (a[1] * a[6] - a[0] * a[7]) / det;
    out[8] = (a[0] * a[4] - a[1] * a[3]) / det;
    return true;
  };
  double pinv[9];
  double scale[3] = {1, 1, 1};
  // The scales solve p * scale = white, so red, green and blue at full add up to the white's XYZ.
  // If p cannot be inverted the scales stay 1.
  if (inverse(p, pinv))
    for (int r = 0; r < 3; ++r) scale[r] = pinv[3 * r] * white[0] + pinv[3 * r + 1] * white[1] + pinv[3 * r + 2] * white[2];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.to_xyz[3 * r + c] = p[3 * r + c] * scale[c];
  double inv[9];
  // A nearly singular monitor keeps the inverse of the setup before.
  if (inverse(t.to_xyz, inv)) std::memcpy(t.from_xyz, inv, sizeof inv);
}

// Works out the RGB colour of each ink combination, 8 of them for three inks and 16 for four. Bit
// k of the index means that ink k is present, the same numbering order_weights produces. Needs
// from_xyz, to_xyz and the ink count to be set already.
void build_primaries(SeparationTables& t, uint16_t lattice_flags) {
  const auto& m = t.lattice;
  const int count = 1 << t.inks;
  double Y[kMaxCombinations], x[kMaxCombinations], y[kMaxCombinations];
  // The darkest is looked for only from index 7 on, where the first three inks lie together or the
  // fourth is present; with three inks it is always 7.
  int lightest = 0, darkest = std::min(7, count - 1);
  for (int i = 0; i < count; ++i) {
    Y[i] = real(m, kLatticeCombinations + 36 * i);
    x[i] = real(m, kLatticeCombinations + 36 * i + 12);
    y[i] = real(m, kLatticeCombinations + 36 * i + 24);
    if (Y[i] > Y[lightest]) lightest = i;
    if (i >= 7 && Y[i] < Y[darkest]) darkest = i;
  }
  // The middle row of the matrix summed is the Y of full RGB, the luminance the lightest
  // combination is brought to.
  const double W = t.to_xyz[3] + t.to_xyz[4] + t.to_xyz[5];
  const bool scaled = lattice_flags & kLatticeScaledToLightest;
  for (int i = 0; i < count; ++i) {
    double rgb[3] = {0, 0, 0};
    double v = 0;
    // Scaling keeps the darkest combination's own light, while the other way stretches the range
    // so that it becomes 0. With W = 100, lightest 80 and darkest 4, a Y of 42 becomes 52.5 when
    // scaled and 50 when stretched.
    if (scaled)
      v = Y[lightest] != 0 ? Y[i] * W / Y[lightest] : 0;
    else if (Y[lightest] != Y[darkest])
      v = (Y[i] - Y[darkest]) * W / (Y[lightest] - Y[darkest]);
    if (v != 0 && y[i] != 0) {
      const double X = x[i] * v / y[i], Z = (1 - x[i] - y[i]) * v / y[i];
      for (int r = 0; r < 3; ++r) rgb[r] = t.from_xyz[3 * r] * X + t.from_xyz[3 * r + 1] * v + t.from_xyz[3 * r + 2] * Z;
      // Brings a colour the monitor cannot show into range by adding grey until no channel is
      // negative, then scaling down. For example (0.5, -0.1, 0.2) is lifted to (0.6, 0, 0.3) and,
      // as that raised the largest channel, multiplied by 0.5 / 0.6 to (0.5, 0, 0.25). Without the
      // scaled flag values may stay outside 0 ... 1.
      if (scaled) {
        const double before = std::max({rgb[0], rgb[1], rgb[2]});
        const double low = std::min({rgb[0], rgb[1], rgb[2]});
        if (low < 0)
          for (double& c : rgb) c -= low;
        const double high = std::max({rgb[0], rgb[1], rgb[2]});
        if (high > 1) {
          for (double& c : rgb) c /= high;
        } else if (high > before && high > 0) {
          for (double& c : rgb) c *= before / high;
        }
      }
    }
    // These two overrides come after the computed colour so that they win: paper is shown as full
    // white unless the flag keeps its measured tint, and the darkest combination is always black.
    if (i == lightest && !(lattice_flags & kLatticeKeepLightest)) rgb[0] = rgb[1] = rgb[2] = 1;
    if (i == darkest) rgb[0] = rgb[1] = rgb[2] = 0;
    for (int c = 0; c < 3; ++c) t.primaries[3 * i + c] = static_cast<int16_t>(std::trunc(rgb[c] * 4096));
  }
}

void build_output_table(SeparationTables& t, uint16_t lattice_flags) {
  // The table runs from linear light (0 ... 1024) to a screen byte. With the flag the light is
  // raised to 1 / gamma in 16.16 fixed point: for a gamma of 2, a quarter of full light comes out
  // near half, about 127. A gamma of 0 counts as 1.
  if (lattice_flags & kLatticeOutputGammaFlag) {
    const double g = real(t.lattice, kLatticeOutputGamma);
    const Fixed e = g != 0 ? static_cast<Fixed>(std::trunc(65536.0 / g + 0.5)) : kFixedOne;
    for (int i = 0; i < kOutputEntries; ++i) {
      const Fixed v = tbx_fixed_mul(fixed_pow(tbx_fixed_ratio(i, 1024), e), 255 * kFixedOne);
      t.output[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp((v + 0x8000) >> 16, 0, 255));
    }
  } else {
    for (int i = 0; i < kOutputEntries; ++i) t.output[static_cast<size_t>(i)] = static_cast<uint8_t>((255 * i + 128) >> 10);
  }
}

void build_lattice_indexes(SeparationTables& t) {
  // The step falls just short of (n - 1) / 255 so that level 255 stays inside the last cell. With
  // n = 17 it lies at 15.999, giving cell 15 and fraction 32735; landing on 16 would make
  // separate() read a neighbour beyond the lattice.
  const double step = ((t.n - 1) - 0.001) / 255.0;
  for (int i = 0; i < kLevels; ++i) {
    const double x = i * step;
    const int32_t c = static_cast<int32_t>(std::trunc(x));
    t.fraction[static_cast<size_t>(i)] = static_cast<int16_t>(std::trunc((x - c) * 32768));
    t.red_offset[static_cast<size_t>(i)] = t.n * t.n * c * 8;
    t.green_offset[static_cast<size_t>(i)] = t.n * c * 8;
    t.blue_offset[static_cast<size_t>(i)] = c * 8;
  }
}

// Ink k's response: its curve block as a uniform cubic B-spline (smoothing its points rather than
// passing through them), in 12-bit scale within the ink's limits.
void build_response(const SeparationTables& t, int block, int32_t low, int32_t high, int16_t* out) {
  const auto& s = t.setup;
  const int32_t base = kSetupCurveBlocks + block * kSetupCurveBlockBytes;
  // At least two points are needed because the ends are extended along the line through the last
  // two; the upper limit is the room in the block.
  const int count = std::clamp<int>(read16(s, base + kCurvePointCount), 2, kCurveMaxPoints);
  const double x0 = real(s, base + kCurveX0), dx = real(s, base + kCurveDx);
  double points[kCurveMaxPoints];
  for (int i = 0; i < count; ++i) points[i] = real(s, base + kCurvePoints + kExtendedBytes * i);
  // Points outside the curve continue its end segments in a straight line, so the spline has four
  // neighbours everywhere.
  auto point = [&](int i) {
    if (i < 0) return points[0] + (points[0] - points[1]) * -i;
    if (i >= count) return points[count - 1] + (points[count - 1] - points[count - 2]) * (i - (count - 1));
    return points[i];
  };
  for (int step = 0; step < kResponseEntries; ++step) {
    const double x = step / 512.0;
    const double pos = dx != 0 ? (x - x0) / dx : 0;
    const int i = static_cast<int>(std::trunc(pos));
    const double f = pos - i;
    const double p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    // The B-spline in powers of f. Evenly rising points come back as the same straight line, while
    // a lone peak of 1 between zeros is smoothed to 4 / 6.
    const double y = (p0 + 4 * p1 + p2) / 6 +
                     f * ((p2 - p0) / 2 + f * ((p0 + p2) / 2 - p1 + f * ((p3 - p0) / 6 + (p1 - p2) / 2)));
    // Rounded to 1 / 512 first and then multiplied by 8, so before the limits the response moves
    // in steps of 8: y = 0.5 gives 256 and then 2048.
    const int16_t level = static_cast<int16_t>(std::trunc(y * 512 + 0.5));
    out[step] = static_cast<int16_t>(std::clamp<int32_t>(8 * level, low, high));
  }
}

// Passes each ink value of the lattice through its ink's response, in place. This may run only
// once for a lattice, since a second pass would apply the curves and limits again;
// build_separation_tables therefore runs it on a newly supplied block.
void rewrite_lattice(SeparationTables& t) {
  const auto& s = t.setup;
  int32_t low[4], high[4];
  bool valid = true;
  for (int k = 0; k < 4; ++k) {
    const int16_t minimum = read16(s, kSetupInkLimits + 4 * k), maximum = read16(s, kSetupInkLimits + 4 * k + 2);
    // One bad pair discards the limits of all four inks, and 0 ... 100 percent is used for each.
    valid &= 0 <= minimum && minimum < maximum && maximum <= 100;
  }
  for (int k = 0; k < 4; ++k) {
    const int32_t minimum = valid ? read16(s, kSetupInkLimits + 4 * k) : 0;
    const int32_t maximum = valid ? read16(s, kSetupInkLimits + 4 * k + 2) : 100;
    // The minimum is rounded down and the maximum to nearest: 5 percent gives 204 and 95 percent
    // gives 3891.
    low[k] = minimum * 4096 / 100;
    high[k] = (maximum * 4096 + 50) / 100;
  }
  // Three-ink setups never read a node's fourth value, so no response is built for it.
  const int responses = t.inks == 4 || !t.per_ink_curves ? 4 : 3;
  int16_t response[4][kResponseEntries] = {};
  // With a shared curve each ink reads block 0 but still gets its own limits.
  for (int k = 0; k < responses; ++k) build_response(t, t.per_ink_curves ? k : 0, low[k], high[k], response[k]);
  const int32_t nodes = t.n * t.n * t.n;
  for (int32_t node = 0; node < nodes; ++node)
    for (int k = 0; k < responses; ++k) {
      const int32_t at = kLatticeNodes + 8 * node + 2 * k;
      // Values outside 0 ... 4096 are clamped onto the response rather than read past it.
      const int32_t index = std::clamp((read16(t.lattice, at) + 4) >> 3, 0, kResponseEntries - 1);
      write16(t.lattice, at, response[k][index]);
    }
}

// Moves from a towards b by f / 32768, rounding down; a fraction below 32768 keeps the result
// between the two.
int16_t step(int16_t a, int16_t b, int32_t f) {
  return static_cast<int16_t>(a + ((static_cast<int32_t>(b - a) * f) >> 15));
}

// Trilinear interpolation for each ink: four steps along red, two along green, one along blue. The
// first ink goes to bits 24-31 and the next ones below it; inks not asked for, or not in the
// setup, stay 0, as does everything while no lattice is loaded.
uint32_t separate(const SeparationTables& t, uint32_t rgb, int inks) {
  if (t.lattice.empty()) return 0;
  inks = std::min(inks, t.inks);
  const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  const uint8_t* node = t.lattice.data() + kLatticeNodes + t.red_offset[r] + t.green_offset[g] + t.blue_offset[b];
  const int32_t fr = t.fraction[r], fg = t.fraction[g], fb = t.fraction[b];
  auto at = [&](int32_t offset, int ink) {
    int16_t v;
    std::memcpy(&v, node + offset + 2 * ink, 2);
    return v;
  };
  uint32_t packed = 0;
  for (int ink = 0; ink < inks; ++ink) {
    int16_t along_red[4];
    for (int corner = 0; corner < 4; ++corner) {
      // Corner bit 0 is the blue neighbour and bit 1 the green one, so corners 0 and 2 share the
      // lower blue and 1 and 3 the upper, which the pairing below relies on.
      const int32_t offset = (corner >> 1) * t.green_stride + (corner & 1) * t.blue_stride;
      along_red[corner] = step(at(offset, ink), at(offset + t.red_stride, ink), fr);
    }
    const int16_t low_blue = step(along_red[0], along_red[2], fg);
    const int16_t high_blue = step(along_red[1], along_red[3], fg);
    // From 12 to 8 bits; full ink, 4096, would give 256 and is held at 255.
    const int32_t v = step(low_blue, high_blue, fb) >> 4;
    packed |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << (24 - 8 * ink);
  }
  return packed;
}

// Bits 24-31 are dropped before the comparison, so pixels that differ only there share one result.
// Runs of equal pixels cost one separation.
uint32_t cached_inks(SeparationTables& t, uint32_t rgb) {
  const int32_t colour = static_cast<int32_t>(rgb & 0x00FFFFFF);
  if (colour != t.packed.input) {
    t.packed.input = colour;
    t.packed.result = separate(t, static_cast<uint32_t>(colour), t.inks);
  }
  return t.packed.result;
}

// Adds up the combinations' colours by weight, channel by channel in linear light, and takes each
// sum through the output table. Gives black while there are no primaries.
uint32_t mix(const SeparationTables& t, const int32_t* weights, int count) {
  if (t.primaries.empty()) return 0;
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) sum += (weights[i] * t.primaries[static_cast<size_t>(3 * i + c)]) >> 15;
    // The lower limit is needed because primaries can be negative when the setup does not scale
    // them.
    const int32_t index = std::clamp((sum * 255) >> 10, 0, kOutputEntries - 2);
    rgb = rgb << 8 | t.output[static_cast<size_t>(index)];
  }
  return rgb;
}

// Splits each weight by an ink's coverage into the part with the ink (at index + bit) and the
// part without; full coverage counts as exactly one, so nothing is lost to the shift.
void split(int32_t* weights, int count, int bit, int32_t coverage) {
  for (int i = count - 1; i >= 0; --i) {
    const int32_t v = weights[i];
    const int32_t with = coverage >= kFullCoverage ? v : (v * coverage) >> 15;
    weights[i + bit] = with;
    // Taking the rest by subtraction keeps the total of the weights unchanged whatever the shift
    // rounded away.
    weights[i] = v - with;
  }
}

// Gives each ink combination the share of paper it covers, taking the inks as laid down
// independently: the product of the coverage of each ink present and the uncovered part of each
// absent one. Coverages are 0 ... 32767 and the shares add up to 32767. Ink 0 alone at full puts
// everything into w[1].
void order_weights(int32_t* w, int32_t a, int32_t b, int32_t c, int inks, int32_t d) {
  // Start from ink 2, then split by ink 1 and ink 0; the index bits are ink 0 = 1, ink 1 = 2, ink 2 = 4.
  int32_t staged[kMaxCombinations] = {};
  staged[0] = kFullCoverage - c;
  staged[1] = c;  // staged bit 0 = ink 2 for now
  split(staged, 2, 2, b);
  split(staged, 4, 4, a);
  if (inks == 4) split(staged, 8, 8, d);
  // staged index bits: 1 ink 2, 2 ink 1, 4 ink 0, 8 ink 3; the combination index wants 1 ink 0,
  // 2 ink 1, 4 ink 2, 8 ink 3.
  for (int i = 0; i < (1 << inks); ++i) {
    // For example staged index 3, inks 2 and 1, becomes combination 6.
    const int combination = (i & 1) << 2 | (i & 2) | (i & 4) >> 2 | (i & 8);
    w[combination] = staged[i];
  }
}

// The level is masked here so that callers can pass a shifted word without isolating its byte
// first.
int16_t coverage(const SeparationTables& t, int curve, uint32_t level) {
  const auto& c = t.curves[curve];
  return c.empty() ? 0 : c[level & 0xFF];
}

void reset_caches(SeparationTables& t) {
  t.packed = Cache{};
  t.single = ChannelCache{};
}

// The first thing loading does: the separations file of the program's content folder, opened for the load.
int16_t open_separations_file(BrisalContents& item) {
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kSeparationContentKind, 0);
  if (name.Empty()) return kNoResourceFile;
  ContentsManager* contents = ContentsManager::Instance();
  // It lies with the program's language resources; the default content folder serves otherwise.
  item.SetFolder(contents->GetFolderPath(kDefaultContentFolder));
  item.SetFolderFromResource(name);
  if (item.Resolve(name, kResolveWhereItLies, false) != 0) return kNoResourceFile;
  FileLocation location;
  const std::string path = item.Location().Bytes() + name.Bytes();
  if (tbx_path_to_file_location(path.c_str(), &location, nullptr) != kTbxNoErr) return kNoResourceFile;
  const int16_t ref = open_resource_file(location.volume, location.parentId, location.name, kReadOnly);
  if (ref != kNoResourceFile) item.Opened(ref, location.volume, location.parentId);
  return ref;
}

// Leaves the caller with its own bytes, so the resource file can be closed afterwards; the handle
// is not to be used again. If the data did not load the result is empty, which the size checks in
// build_separation_tables refuse.
std::vector<uint8_t> copy_resource(TbxHandle h) {
  tbx_load_resource_data(h);
  std::vector<uint8_t> data;
  if (*h) {
    const int32_t size = tbx_get_handle_size(h);
    data.assign(reinterpret_cast<const uint8_t*>(*h), reinterpret_cast<const uint8_t*>(*h) + size);
  }
  tbx_release_resource_memory(h);
  return data;
}

}  // namespace

bool separations_loaded() { return !tables().setup.empty() && !tables().lattice.empty(); }

// The count is 3 before a first load, and freeing the tables does not reset it.
int separation_ink_count() { return tables().inks; }

// Takes over both blocks and derives all tables from them. Blocks that are too short are refused
// before anything is changed, so the setup in use stays intact.
bool build_separation_tables(std::vector<uint8_t> setup, std::vector<uint8_t> lattice) {
  SeparationTables& t = tables();
  if (setup.size() < static_cast<size_t>(kSetupBytes) || lattice.size() < static_cast<size_t>(kLatticeNodes)) return false;
  int16_t n;
  std::memcpy(&n, lattice.data() + kLatticeSize, 2);
  // A cell needs two nodes per axis. For n = 17 the lattice has to hold 1436 + 8 * 4913 = 40740
  // bytes.
  if (n < 2 || lattice.size() < static_cast<size_t>(separation_lattice_bytes(n))) return false;
  try {
    // Only missing arrays are allocated. A loaded setup already has all of them, so running out of
    // memory here can only happen when nothing was loaded.
    if (t.primaries.empty()) t.primaries.assign(3 * kMaxCombinations, 0);
    for (auto* v : {&t.red_offset, &t.green_offset, &t.blue_offset})
      if (v->empty()) v->assign(kLevels, 0);
    if (t.fraction.empty()) t.fraction.assign(kLevels, 0);
    if (t.output.empty()) t.output.assign(kOutputEntries, 0);
    for (auto& c : t.curves)
      if (c.empty()) c.assign(kLevels, 0);
  } catch (const std::bad_alloc&) {
    free_arrays(t);
    return false;
  }
  t.setup = std::move(setup);
  t.lattice = std::move(lattice);
  t.n = n;
  const uint16_t setup_flags = static_cast<uint16_t>(read16(t.setup, kSetupFlags));
  const uint16_t lattice_flags = static_cast<uint16_t>(read16(t.lattice, kLatticeFlags));
  // The order from here on matters: the primaries need the matrices and the ink count, and the
  // lattice rewrite needs the ink count, the curve flag and n.
  build_matrices(t);
  t.inks = (setup_flags & kSetupFourInks) ? 4 : 3;
  t.per_ink_curves = setup_flags & kSetupPerInkCurves;
  build_primaries(t, lattice_flags);
  build_output_table(t, lattice_flags);
  build_lattice_indexes(t);
  // With a shared curve only table 0 is filled, and inks_to_rgb_row then reads no other.
  const int curves = t.per_ink_curves ? t.inks : 1;
  for (int k = 0; k < curves; ++k)
    for (int i = 0; i < kLevels; ++i) t.curves[k][static_cast<size_t>(i)] = read16(t.setup, kSetupLevelTables + 512 * k + 2 * i);
  rewrite_lattice(t);
  t.red_stride = n * n * 8;
  t.green_stride = n * 8;
  t.blue_stride = 8;
  reset_caches(t);
  return true;
}

bool load_separations(const unsigned char* setup_name) {
  const int16_t remembered = tbx_selected_resource_file();
  BrisalContents item;
  const int16_t file = open_separations_file(item);
  // Having no separations file counts as success with nothing loaded, so a caller that needs the
  // tables has to ask separations_loaded().
  if (file == kNoResourceFile) return true;
  tbx_select_resource_file(file);
  bool built = false;
  if (TbxHandle setup = tbx_find_named_resource_in_current_file(kSeparationSetupType, setup_name); !setup) {
    error_alert(kSeparationSetupMissingMessage);
  } else {
    std::vector<uint8_t> setup_data = copy_resource(setup);
    unsigned char lattice_name[256] = {};
    // A setup that is too short leaves the name empty, and the load then ends in the missing
    // lattice message.
    if (setup_data.size() >= static_cast<size_t>(kSetupBytes)) {
      const char* text = reinterpret_cast<const char*>(setup_data.data() + kSetupLatticeName);
      // The name field ends with the text block, 128 bytes on, so a name without its NUL is cut
      // there and its length fits the leading length byte.
      const size_t length = strnlen(text, static_cast<size_t>(kSetupCharacters + kSetupCharacterBytes - kSetupLatticeName));
      lattice_name[0] = static_cast<unsigned char>(length);
      std::memcpy(lattice_name + 1, text, length);
    }
    TbxHandle lattice = lattice_name[0] ? tbx_find_named_resource_in_current_file(kSeparationLatticeType, lattice_name)
                                        : nullptr;
    if (!lattice)
      error_alert(kSeparationLatticeMissingMessage);
    else
      built = build_separation_tables(std::move(setup_data), copy_resource(lattice));
  }
  // Reached on success and failure alike, so the file is closed and the caller's selected resource
  // file restored either way.
  item.Close();
  tbx_select_resource_file(remembered);
  return built;
}

// Loads only when nothing is loaded yet; tables already there are kept without comparing the setup
// name. The flag reports that this call tried to load, even if that failed, and is meant to be
// handed to release_separation_tables, so that only the caller that loaded the tables frees them.
bool load_separation_tables(const unsigned char* setup_name, bool* loaded_by_this_call) {
  if (loaded_by_this_call) *loaded_by_this_call = false;
  if (separations_loaded()) return true;
  if (loaded_by_this_call) *loaded_by_this_call = true;
  return load_separations(setup_name);
}

void free_separations() {
  SeparationTables& t = tables();
  std::vector<uint8_t>().swap(t.setup);
  std::vector<uint8_t>().swap(t.lattice);
  free_arrays(t);
  reset_caches(t);
}

void release_separation_tables(bool loaded_by_this_call) {
  if (loaded_by_this_call) free_separations();
}

uint32_t rgb_to_inks(uint32_t rgb) { return separate(tables(), rgb, 4); }
uint32_t rgb_to_inks3(uint32_t rgb) { return separate(tables(), rgb, 3); }

// Separates only as far as the wanted ink and picks out its byte; ink 3 of a three-ink setup gives
// 0.
uint8_t rgb_to_ink(uint32_t rgb, int ink) {
  return static_cast<uint8_t>(separate(tables(), rgb, (ink & 3) + 1) >> (24 - 8 * (ink & 3)));
}

// Each pixel is read before its result is written, so both pointers may be the same row, as
// clamp_to_printable_color passes them.
void separate_row_to_inks(const uint32_t* pixels, uint32_t* out, int32_t count) {
  SeparationTables& t = tables();
  for (int32_t i = 0; i < count; ++i) out[i] = cached_inks(t, pixels[i]);
}

void separate_channel_row(const uint32_t* pixels, uint8_t* out, int32_t count, int ink) {
  SeparationTables& t = tables();
  // A change of ink discards the remembered value, which belonged to the other channel.
  if (t.single.channel != ink) t.single = ChannelCache{ink, -1, 0};
  for (int32_t i = 0; i < count; ++i) {
    const int32_t colour = static_cast<int32_t>(pixels[i] & 0x00FFFFFF);
    if (colour != t.single.input) {
      t.single.input = colour;
      t.single.value = rgb_to_ink(static_cast<uint32_t>(colour), ink);
    }
    out[i] = t.single.value;
  }
}

uint32_t inks3_to_rgb(int32_t a, int32_t b, int32_t c) {
  int32_t w[kMaxCombinations] = {};
  order_weights(w, a, b, c, 3, 0);
  return mix(tables(), w, 8);
}

uint32_t inks4_to_rgb(int32_t a, int32_t b, int32_t c, int32_t d) {
  int32_t w[kMaxCombinations] = {};
  order_weights(w, a, b, c, 4, d);
  return mix(tables(), w, 16);
}

// Each byte of a pixel is an ink level, first ink on top, that a level table turns into coverage
// before mixing. With three inks the low byte is ignored. The row may be converted in place.
void inks_to_rgb_row(const uint32_t* inks, uint32_t* out, int32_t count) {
  const SeparationTables& t = tables();
  // Which level table turns each ink byte into its coverage.
  static constexpr int kCurveOf[2][2][4] = {{{0, 0, 0, 0}, {2, 1, 0, 0}}, {{0, 0, 0, 0}, {0, 1, 2, 3}}};
  const int* curve = kCurveOf[t.inks == 4][t.per_ink_curves];
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t v = inks[i];
    const int32_t a = coverage(t, curve[0], v >> 24), b = coverage(t, curve[1], v >> 16), c = coverage(t, curve[2], v >> 8);
    out[i] = t.inks == 4 ? inks4_to_rgb(a, b, c, coverage(t, curve[3], v)) : inks3_to_rgb(a, b, c);
  }
}
