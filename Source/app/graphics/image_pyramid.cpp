/*
 * Builds the reduced levels of a picture's grid cells and samples colours from them. Setup works
 * out the level geometry and creates the layer, BuildCell or BuildAll then fills it from the
 * source, and Sample reads the level nearest to the one asked for. Each level is averaged from the
 * one before, so a change in the source shows at smaller sizes only after its cells are built
 * again. The source stays the caller's and must outlive its use here.
 */
#include "app/graphics/image_pyramid.h"

#include <algorithm>
#include <vector>

#include "app/graphics/pyramid_average.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "QZAlloc.h"
#include "tbx_rect.h"

namespace {

// Whether a picture's top byte counts as coverage (set) or as transparency (clear). The
// document model keeps the top byte of every picture's colour plane as its transparency (an
// empty pixel is kEmptyLayerPixel) and records no other sense for any picture, so it is clear.
bool picture_coverage_sense(const picture& /*p*/) { return false; }

}  // namespace

// Averages the four bytes of a pixel at once without a carry from one into the next: the upper six
// bits are divided before adding, the lower two are added first. For 255, 255, 255 and 254 the
// parts give 252 and 11, and 252 + 11 / 4 is 254.
uint32_t average_plain(const uint32_t block[4]) {
  uint32_t high = 0, low = 0;
  for (int i = 0; i < 4; ++i) {
    high += (block[i] & 0xFCFCFCFC) >> 2;
    low += block[i] & 0x03030303;
  }
  return high + ((low & 0xFCFCFCFC) >> 2);
}

// Pixels count by their coverage, so the colour of a transparent pixel does not bleed in. With one
// opaque pixel and three of transparency 255, the weights are 255, 0, 0, 0: the colour is that of
// the opaque pixel, coverage is 63 and the top byte 192.
uint32_t average_weighted(const uint32_t block[4], bool coverage_sense) {
  uint32_t weights[4];
  uint32_t total = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t top = block[i] >> 24;
    weights[i] = coverage_sense ? top : 255 - top;
    total += weights[i];
  }
  uint32_t colour = 0, coverage = 0;
  // Four fully transparent pixels would divide by zero; they give black with no coverage instead.
  if (total > 0) {
    for (int shift = 0; shift < 24; shift += 8) {
      uint32_t sum = 0;
      for (int i = 0; i < 4; ++i) sum += ((block[i] >> shift) & 0xFF) * weights[i];
      colour |= (sum / total) << shift;
    }
    coverage = total / 4;
  }
  const uint32_t top = coverage_sense ? coverage : 255 - coverage;
  return top << 24 | colour;
}

IMip::~IMip() = default;

Mip::~Mip() { release_storage(); }

// Shared by the destructor and Setup. Clearing the pointers and the count lets it run again, and
// makes Sample answer 0 until a new Setup succeeds.
void Mip::release_storage() {
  release_cruiser(pyramid_layer);
  pyramid_layer = nullptr;
  QZfree(cell_origins);
  cell_origins = nullptr;
  level_count = 0;
}

void Mip::Setup(picture* source_picture, bool weighted_average, int32_t grid_columns,
                int32_t grid_rows) {
  release_storage();
  source = source_picture;
  weighted = weighted_average ? 1 : 0;
  columns = grid_columns;
  rows = grid_rows;
  level_count = 0;
  if (!source || columns < 1 || rows < 1) return;

  // The division drops what does not fill a cell: a width of 103 in 4 columns gives cells of 25,
  // and the last 3 pixels belong to none.
  const int32_t w0 = source->width / columns, h0 = source->height / rows;
  level_width[0] = w0;
  level_height[0] = h0;
  level_row[0] = 0;
  level_extent[0] = MipExtent{w0 * 65536, h0 * 65536};
  level_count = 1;
  int32_t w = w0, h = h0, row = 0;
  // A 100 x 60 cell halves to 50 x 30, 25 x 15, then 13 x 8, odd sizes rounding up. With the
  // border these are stored as 51 x 31 at row 0, 26 x 16 at row 31 and 14 x 9 at row 47.
  for (int32_t i = 1; i < kMaxPyramidLevels && !(w == 1 && h == 1); ++i) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    level_width[i] = w + 1;
    level_height[i] = h + 1;
    level_row[i] = row;
    row += level_height[i];
    // The extent halves without rounding up, so 25 pixels become 12.5 here while the block holds
    // 13.
    level_extent[i] = MipExtent{level_extent[i - 1].width >> 1, level_extent[i - 1].height >> 1};
    ++level_count;
  }
  if (level_count == 1) return;  // Sample then always reads the source

  const int32_t cells = columns * rows;
  cell_origins = static_cast<MipCellOrigin*>(QZmalloc(sizeof(MipCellOrigin) * size_t(cells)));
  // Without origins the pyramid falls back to level 0, which Sample can read from the source
  // alone.
  if (!cell_origins) {
    level_count = 1;
    return;
  }
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      cell_origins[r * columns + c] = MipCellOrigin{static_cast<int16_t>(r * h0), static_cast<int16_t>(c * w0)};

  // No later block is wider than those of level 1, so they set the layer's width; row has by now
  // summed the heights of the levels.
  pyramid_layer = create_layer(static_cast<int16_t>(row), static_cast<int16_t>(level_width[1] * cells), 0xFFFFFFFFu);
  if (pyramid_layer) {
    // The pyramid wraps as its source does.
    pyramid_layer->wrap_around = source->wrap_around;
    std::copy(std::begin(source->wrap_values), std::end(source->wrap_values),
              std::begin(pyramid_layer->wrap_values));
  }
}

void Mip::BuildCell(const ShortRect* clip, int32_t cell) {
  if (!pyramid_layer || !cell_origins || cell < 0 || cell >= columns * rows) return;
  const MipCellOrigin o = cell_origins[cell];
  const ShortRect own{o.row, o.column, static_cast<int16_t>(o.row + level_height[0]),
                      static_cast<int16_t>(o.column + level_width[0])};
  ShortRect area = own;
  // The clip decides whether the cell is built, not how much of it: a cell it touches is rebuilt
  // whole.
  if (clip && !tbx_intersect_rect(&own, clip, &area)) return;
  if (area.left >= area.right || area.top >= area.bottom || level_count < 2) return;
  // The order must be ascending, since each level reads the one just written.
  for (int32_t i = 1; i < level_count; ++i) build_level(cell, i);
}

void Mip::BuildAll(const ShortRect* clip) {
  for (int32_t k = 0; k < columns * rows; ++k) BuildCell(clip, k);
}

void Mip::build_level(int32_t cell, int32_t level) {
  const int32_t w = level_width[level], h = level_height[level];
  if (w < 1 || h < 1) return;
  IPictureDatabase* out = pyramid_layer->plane_database(0);
  if (!out) return;
  const int32_t from = level - 1;
  const picture* reading = from == 0 ? source : pyramid_layer;
  int32_t col0, row0;
  if (from == 0) {
    col0 = cell_origins[cell].column;
    row0 = cell_origins[cell].row;
  } else {
    col0 = cell * level_width[from];
    row0 = level_row[from];
  }
  // For a reduced level the bounds end at the halved extent, short of the block's extra column and
  // row.
  const LongRect bounds{col0 * 65536, row0 * 65536, col0 * 65536 + level_extent[from].width,
                        row0 * 65536 + level_extent[from].height};
  // A brick-tiled source keeps its brick offset in proportion at every level.
  const int32_t brick_offset = (int32_t(picture_tiling_offset(*source)) * 65536) >> from;
  const bool sense = weighted && picture_coverage_sense(*source);
  const int32_t top = level_row[level], left = cell * level_width[level];

  std::vector<uint32_t> line(static_cast<size_t>(w));
  for (int32_t j = 0; j < h; ++j) {
    // The last column is the border: for a cell 100 wide, m = 50 asks for column 100, just past
    // the cell, and the bounds and brick offset govern what is fetched.
    for (int32_t m = 0; m < w; ++m) {
      uint32_t upper[2] = {}, lower[2] = {};
      // Half a pixel on, so that the block's top-left pixel is exactly the one named.
      fetch_bilinear_quad(reading, 0, (col0 + 2 * m) * 65536 + 0x8000, (row0 + 2 * j) * 65536 + 0x8000,
                          upper, lower, nullptr, nullptr, &bounds, brick_offset);
      const uint32_t block[4] = {upper[0], upper[1], lower[0], lower[1]};
      line[size_t(m)] = weighted ? average_weighted(block, sense) : average_plain(block);
    }
    out->pb_put(static_cast<int16_t>(top + j), static_cast<int16_t>(left), static_cast<int16_t>(w), line.data());
  }
}

uint32_t Mip::Sample(int32_t x, int32_t y, int32_t level, int32_t cell) {
  if (!source || level_count < 1) return 0;
  // Rounds to the nearest level: 1.4 gives 1 and 1.5 gives 2. Levels below or beyond the pyramid
  // are then brought to its ends.
  int32_t l = (level + 32768) >> 16;
  if (l < 1) l = 0;
  if (l >= level_count) l = level_count - 1;
  wrap_picture_position(source, &x, &y, nullptr, 0);
  if (l == 0) {
    int32_t column = 0, row = 0;
    if (cell >= 0 && cell < columns * rows) {
      // A one-level pyramid keeps no origins; they follow from the grid.
      column = cell_origins ? cell_origins[cell].column : (cell % columns) * level_width[0];
      row = cell_origins ? cell_origins[cell].row : (cell / columns) * level_height[0];
    }
    // The added half pixel cancels the sampler's own half-pixel offset.
    return sample_picture_bilinear(source, x + column * 65536 + 32768, y + row * 65536 + 32768);
  }
  // At a reduced level a cell outside the grid gives 0, whereas level 0 above reads from the
  // source's own corner.
  if (cell < 0 || cell >= columns * rows) return 0;
  // With level 1 blocks 51 wide, cell 2 starts at column 102; x = 40.0 halves to 20, so the sample
  // is taken at column 122.
  return sample_picture_bilinear(pyramid_layer, cell * level_width[l] * 65536 + (x >> l) + 32768,
                                 level_row[l] * 65536 + (y >> l) + 32768);
}
