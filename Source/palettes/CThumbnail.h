// A rendered small picture of a document, a layer-stack item or a mask channel, owned by its
// document's thumbnail cache. Each kind knows how to composite a span of one row of what it shows
// into a row buffer; rendering reduces those rows by point sampling into a 32-bit pixel map that
// the thumbnail keeps until it is asked for another size.
#pragma once

#include <cstdint>

class canvas;
struct TbxPixMap;

class CThumbnail {
 public:
  CThumbnail() = default;
  // Frees the pixel map.
  virtual ~CThumbnail();
  CThumbnail(const CThumbnail&) = delete;
  CThumbnail& operator=(const CThumbnail&) = delete;

  // Prepares the row buffer for output row out_row before the source row is composited into it
  // (nothing here; the layer items lay a checkerboard at the sampled columns).
  virtual void FillBackground(int16_t out_row, int16_t out_columns, int32_t source_width, double step, uint32_t* row);
  // Composites count values of the source row from first_column on into row (index 0: first_column).
  virtual void ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) = 0;
  // The pixel map for that size, laid out in the picture's frame (its height and width decide the
  // reduction, its colour state the display conversion); rendered again only for another size.
  // None for a size or picture without extent, or when memory is short (alert 11 when the
  // blocks cannot be had). The map stays the thumbnail's.
  TbxPixMap** GetPixmap(int16_t size, canvas* picture);

  // The maximum size in pixels the pixel map was rendered for; 0 before.
  int32_t size = 0;
  TbxPixMap** pixmap = nullptr;  // owned
};
