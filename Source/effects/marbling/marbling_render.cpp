#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture_database.h"
#include "effects/marbling/marbling.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "rip.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kTwoPi = 6.2831855f;
constexpr int32_t kPullEntries = 1024, kWaveEntries = 8192;
constexpr int16_t kMessageList = 1, kMarblingTitle = 175;
constexpr uint32_t kPlaneFill = 0xFF000000u;

int32_t table_index(double x, int32_t entries) {
  // Positions a little outside [0, 1) (the first sub-samples, a fraction clamped to 1) take the
  // nearest entry.
  return std::clamp(static_cast<int32_t>(std::floor(x * entries)), 0, entries - 1);
}

// The passes undone from the last to the first, the position (u, v) written back in place.
void map_through(const std::vector<PreparedMarblingPass>& passes, double* u, double* v) {
  for (auto p = passes.rbegin(); p != passes.rend(); ++p) {
    double* along = p->horizontal ? u : v;
    double* across = p->horizontal ? v : u;
    double b = 0.0, a = 0.0;
    map_marbling_point(*p, *across, *along, &b, &a);
    *along = b;
    *across = a;
  }
}

// A sampled value by the quality; the colour of one sub-sample or pixel.
uint32_t sample(const picture* target, int16_t quality, double x, double y) {
  // A position that maps onto itself comes back a rounding error away from its whole pixel.
  constexpr double kRounding = 1e-9;
  if (quality == 1 || quality == 3)
    return get_picture_pixel(target, static_cast<int16_t>(std::trunc(x + kRounding)),
                             static_cast<int16_t>(std::trunc(y + kRounding)));
  const auto h = static_cast<int32_t>(std::trunc(x * 65536.0 + 0.5)), v = static_cast<int32_t>(std::trunc(y * 65536.0 + 0.5));
  // A layer's sample carries its transparency, and its empty pixels lend no colour to the edge.
  if (!target->is_canvas && target->kind == kind_image_layer) return sample_color_bilinear_transparent(target, h, v);
  return sample_database_bilinear(target, h, v);
}

}  // namespace

bool prepare_marbling_pass(const MarblingPass& pass, PreparedMarblingPass* out) {
  PreparedMarblingPass& p = *out;
  p = PreparedMarblingPass{};
  p.horizontal = pass.horizontal != 0;
  p.spacing = static_cast<float>(pass.spacing);
  p.identity = pass.spacing == 0.0f;
  p.A = static_cast<float>(pass.waviness * pass.spacing);
  p.P = static_cast<float>(pass.pull * pass.spacing);
  p.comb_shift = static_cast<float>(pass.spacing * (1.0f - pass.offset));
  // Without a wavelength the sine path is not defined: the tines run straight.
  if (pass.wavelength == 0.0f) p.A = 0.0;
  try {
    p.pull_profile.resize(kPullEntries);
    if (p.A != 0.0) p.wave.resize(kWaveEntries);
  } catch (const std::bad_alloc&) {
    return false;
  }
  double position = 1.0 / 2048.0;
  for (int32_t i = 0; i < kPullEntries; ++i, position += 1.0 / 1024.0)
    p.pull_profile[static_cast<size_t>(i)] = p.P * std::log(std::sin(kPi * position));
  if (p.A != 0.0) {
    const float period = pass.wavelength / kTwoPi, phase_angle = kTwoPi * pass.phase;
    double at = 0.0;
    for (int32_t j = 0; j < kWaveEntries; ++j, at += 1.0 / kWaveEntries)
      p.wave[static_cast<size_t>(j)] = p.A * std::sin(at / period - phase_angle);
  }
  return true;
}

void map_marbling_point(const PreparedMarblingPass& p, double a, double b, double* mapped_b, double* mapped_a) {
  if (p.identity) {
    *mapped_b = b;
    *mapped_a = a;
    return;
  }
  const double w = p.A != 0.0 ? p.wave[static_cast<size_t>(table_index(b, kWaveEntries))] : 0.0;
  const double tau = (a - p.comb_shift - w) / p.spacing;
  const double f = tau - std::floor(tau);
  double nb = b + p.pull_profile[static_cast<size_t>(table_index(f, kPullEntries))];
  // The far side of the pull is joined smoothly to the edge.
  if (p.P > 0.0 && nb < 0.02) nb = 0.02 / (2.0 - 50.0 * nb);
  else if (p.P <= 0.0 && nb > 0.98) nb = 1.0 - 0.02 / (2.0 - 50.0 * (1.0 - nb));
  nb = std::clamp(nb, 0.0, 1.0);
  double na = a;
  if (p.A != 0.0) na = a - w + p.wave[static_cast<size_t>(table_index(nb, kWaveEntries))];
  *mapped_b = nb;
  *mapped_a = std::clamp(na, 0.0, 1.0);
}

void render_marbling(picture* target, canvas* owner, const ShortRect& area, const std::vector<MarblingPass>& recipe,
                     int16_t quality, bool merge_by_mask) {
  IPictureDatabase* pixels = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t W = area.right - area.left, H = area.bottom - area.top;
  if (!pixels || W <= 0 || H <= 0) return;
  std::vector<PreparedMarblingPass> passes(recipe.size());
  for (size_t i = 0; i < recipe.size(); ++i)
    if (!prepare_marbling_pass(recipe[i], &passes[i])) return;
  // The new rows wait in a plane of their own until every row is sampled from the pixels as
  // they were.
  picture_database result;
  std::vector<uint32_t> row, unchanged;
  std::vector<double> above_x, above_y;
  try {
    row.resize(static_cast<size_t>(W));
    unchanged.resize(static_cast<size_t>(W));
    above_x.resize(static_cast<size_t>(W));
    above_y.resize(static_cast<size_t>(W));
  } catch (const std::bad_alloc&) {
    return;
  }
  if (!result.adopt(IRIP::CreatePictureDatabase(target->width, target->height, kPlaneFill, tdt_pixel32, 0.0, 0.0),
                    nullptr))
    return;
  IPictureDatabase* out = result.database();
  // A layer's transparency is pulled with its colour; the canvas's top byte is its selection
  // mask and stays where it is.
  const bool on_layer = target != owner;
  double offset[9] = {}, step[9] = {};  // the sub-sample grid for n = 1 to 8, in pixels
  for (int n = 1; n <= 8; ++n) {
    offset[n] = 1.0 / (2.0 * n) - 0.5;
    step[n] = 1.0 / n;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kMarblingTitle);
  begin_progress(title);
  const bool supersampled = quality != 1 && quality != 2;
  const auto n16 = static_cast<int16_t>(W);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const double v = static_cast<double>(y - area.top) / H;
    double left_x = 0.0, left_y = 0.0;
    for (int32_t i = 0; i < W; ++i) {
      const double u = static_cast<double>(i) / W;
      double U = u, V = v;
      map_through(passes, &U, &V);
      const double X = U * W + area.left, Y = V * H + area.top;
      if (!supersampled) {
        row[static_cast<size_t>(i)] = sample(target, quality, X, Y);
        continue;
      }
      double dx = 0.0, dy = 0.0;
      if (i > 0) {
        dx = std::fabs(X - left_x);
        dy = std::fabs(Y - left_y);
      }
      if (y > area.top) {
        dx = std::max(dx, std::fabs(X - above_x[static_cast<size_t>(i)]));
        dy = std::max(dy, std::fabs(Y - above_y[static_cast<size_t>(i)]));
      }
      left_x = above_x[static_cast<size_t>(i)] = X;
      left_y = above_y[static_cast<size_t>(i)] = Y;
      const int nx = std::clamp(static_cast<int>(std::trunc(dx)), 1, 8);
      const int ny = std::clamp(static_cast<int>(std::trunc(dy)), 1, 8);
      if (nx == 1 && ny == 1) {
        row[static_cast<size_t>(i)] = sample(target, 2, X, Y);
        continue;
      }
      // The top byte is averaged too: on a layer it is the transparency, which a stretched
      // pixel must not lose (the canvas's mask byte is not written back).
      uint32_t sums[4] = {0, 0, 0, 0};
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nx; ++k) {
          double su = u + (offset[nx] + k * step[nx]) / W, sv = v + (offset[ny] + j * step[ny]) / H;
          map_through(passes, &su, &sv);
          const uint32_t s = sample(target, quality == 3 ? 3 : 2, su * W + area.left, sv * H + area.top);
          sums[3] += s >> 24;
          sums[0] += s >> 16 & 0xFF;
          sums[1] += s >> 8 & 0xFF;
          sums[2] += s & 0xFF;
        }
      const uint32_t n = static_cast<uint32_t>(nx * ny);
      row[static_cast<size_t>(i)] = ((sums[3] + n / 2) / n) << 24 | ((sums[0] + n / 2) / n) << 16 |
                                    ((sums[1] + n / 2) / n) << 8 | (sums[2] + n / 2) / n;
    }
    if (merge_by_mask) {
      pixels->pb_get(static_cast<int16_t>(y), area.left, n16, unchanged.data());
      merge_row_by_mask(target, static_cast<int16_t>(y), area.left, n16, row.data(), unchanged.data(), on_layer);
    }
    out->pb_put(static_cast<int16_t>(y), area.left, n16, row.data());
    const int64_t share = std::clamp<int64_t>(int64_t{y - area.top} * 65536 / H, 0, 0xFFFF);
    if (set_progress(static_cast<uint16_t>(share), true)) {
      end_progress();
      return;
    }
  }
  for (int32_t y = area.top; y < area.bottom; ++y) {
    out->pb_get(static_cast<int16_t>(y), area.left, n16, row.data());
    if (on_layer) pixels->pb_put(static_cast<int16_t>(y), area.left, n16, row.data());
    else pixels->pb_put_nomask(static_cast<int16_t>(y), area.left, n16, row.data());
  }
  end_progress();
}
