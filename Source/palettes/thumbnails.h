// The kinds of thumbnail: the document's composite, the canvas alone, the layer-stack items over
// a checkerboard (image layers, shapes, texts) and the mask channels as greys. Each holds the
// object it shows, which it does not own.
#pragma once

#include <cstdint>

#include "document/compositing/document_thumbnail.h"
#include "palettes/CThumbnail.h"

class canvas;
class cruiser;
class layer;
class shape;
class text_cruiser;
struct MaskChannel;

class CCanvasThumbnail : public CThumbnail {
 public:
  explicit CCanvasThumbnail(canvas* document) : source(document) {}
  // The canvas's own picture with its wet paint.
  void ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) override;
  canvas* source;
};

class CLayerThumbnailBase : public CThumbnail {
 public:
  explicit CLayerThumbnailBase(cruiser* item) : source(item) {}
  // A checkerboard of 4 by 4 thumbnail pixels (light grey at the top left) at the sampled columns.
  void FillBackground(int16_t out_row, int16_t out_columns, int32_t source_width, double step, uint32_t* row) override;
  // The span clipped to the item's bounds and mapped to its own pixels.
  void ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) override;
  // Composites count values of the item's own row item_row from item_column on into row at index.
  virtual void ReadItemSpan(int16_t source_row, int16_t first_column, int16_t count, int16_t item_row,
                            int16_t item_column, int16_t inside, int16_t index, uint32_t* row) = 0;
  cruiser* source;
};

class CLayerThumbnail : public CLayerThumbnailBase {
 public:
  explicit CLayerThumbnail(cruiser* item) : CLayerThumbnailBase(item) {}
  void ReadItemSpan(int16_t source_row, int16_t first_column, int16_t count, int16_t item_row, int16_t item_column,
                    int16_t inside, int16_t index, uint32_t* row) override;
};

class CShapeThumbnail : public CLayerThumbnailBase {
 public:
  explicit CShapeThumbnail(cruiser* item) : CLayerThumbnailBase(item) {}
  // The fill, then the stroke: each from its cached render, else drawn at full opacity.
  void ReadItemSpan(int16_t source_row, int16_t first_column, int16_t count, int16_t item_row, int16_t item_column,
                    int16_t inside, int16_t index, uint32_t* row) override;
};

class CTextThumbnail : public CLayerThumbnailBase {
 public:
  explicit CTextThumbnail(cruiser* item) : CLayerThumbnailBase(item) {}
  // The text drawn at full opacity with the normal method.
  void ReadItemSpan(int16_t source_row, int16_t first_column, int16_t count, int16_t item_row, int16_t item_column,
                    int16_t inside, int16_t index, uint32_t* row) override;
};

class CMaskThumbnail : public CThumbnail {
 public:
  explicit CMaskThumbnail(const MaskChannel* mask) : source(mask) {}
  const MaskChannel* source;

 protected:
  // The mask's values as greys where it lies (black beyond), the mask's pixel (0, 0) at the
  // canvas position (left, top).
  void ReadMaskRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row, int16_t top, int16_t left);
};

class CLayerMaskThumbnail : public CMaskThumbnail {
 public:
  explicit CLayerMaskThumbnail(const MaskChannel* mask) : CMaskThumbnail(mask) {}
  // Placed at the mask's origin on the canvas.
  void ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) override;
};

class CUserMaskThumbnail : public CMaskThumbnail {
 public:
  explicit CUserMaskThumbnail(const MaskChannel* mask) : CMaskThumbnail(mask) {}
  // Read at the canvas position itself.
  void ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) override;
};
