// "KMW Plugin Floater Suite": how a dynamic-layer plug-in registers its layer kinds, makes its
// layers and works on them (their data, rectangles, pixels, undo steps and stored presets).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

class canvas;
class cruiser_plugin;
class TQZStringUTF8;

// The floater flags a plug-in gives a new layer.
constexpr uint32_t kFloaterFromCurrentLayer = 0x1;
constexpr uint32_t kFloaterOwnSource = 0x2;
constexpr uint32_t kFloaterLive = 0x4;
constexpr uint32_t kFloaterFixedSize = 0x8;
constexpr uint32_t kFloaterHoldsPlugin = 0x80;

constexpr int32_t kFloaterNameUnits = 128;
constexpr int32_t kFloaterIdentifierBytes = 32;

// What a plug-in registers a layer kind with.
struct KmwFloaterInfo {
  uint32_t file_type = 0;
  char16_t name[kFloaterNameUnits] = {};
  unsigned char identifier[kFloaterIdentifierBytes] = {};  // length-prefixed, at most 31
  TbxHandle icon = nullptr;
};

// The pixels a plug-in hands over or asks for: rows of columns 32-bit values.
struct KmwPixelBuffer {
  uint8_t valid = 0;
  int16_t rows = 0;
  int16_t columns = 0;
  uint32_t* pixels = nullptr;
};

// An undo step a plug-in records for a layer: the data handle undo restores, the rectangle
// redrawn and the step's name (at most 255 characters).
struct KmwFloaterUndo {
  cruiser_plugin* layer = nullptr;
  uint32_t value = 0;
  TbxHandle data = nullptr;
  ShortRect rect;
  const char* label = nullptr;
  uint8_t flag = 0;
};

// A layer area saved into the current undo record.
struct KmwUndoArea {
  cruiser_plugin* layer = nullptr;
  class picture* saved = nullptr;
  ShortRect rect;
  uint8_t options[8] = {};
};

struct FloaterSuite {
  int32_t (*kmwNewFloater)(uint32_t value, cruiser_plugin** out, const TQZStringUTF8* base_name, uint32_t flags,
                           int16_t height, int16_t width, TbxHandle data);
  int32_t (*kmwAddFloater)(uint32_t value, const KmwFloaterInfo* info, uint32_t item_flags);
  int32_t (*kmwSetFloaterData)(cruiser_plugin* layer, TbxHandle data, const char* label);
  int32_t (*kmwGetFloaterData)(cruiser_plugin* layer, TbxHandle* data);
  int32_t (*kmwSetFloaterRect)(cruiser_plugin* layer, const ShortRect* rect);
  int32_t (*kmwGetFloaterRect)(cruiser_plugin* layer, ShortRect* rect);
  int32_t (*kmwPutFloaterPixels)(cruiser_plugin* layer, const KmwPixelBuffer* buffer);
  int32_t (*kmwUpdateFloater)(cruiser_plugin* layer, const ShortRect* rect);
  int32_t (*kmwGetSourcePixels)(cruiser_plugin* layer, const ShortRect* rect, KmwPixelBuffer* buffer);
  int32_t (*kmwResizeCanvas)(cruiser_plugin* layer, const ShortRect* margins);
  int32_t (*kmwGetFloaterSize)(cruiser_plugin* layer, ShortRect* rect);
  int32_t (*kmwGetFloaterBounds)(cruiser_plugin* layer, ShortRect* rect);
  int32_t (*kmwIsCurrentFloater)(const unsigned char* identifier);
  int32_t (*kmwSetFloaterParams)(cruiser_plugin* layer, TbxHandle params);
  int32_t (*kmwGetFloaterParams)(cruiser_plugin* layer, TbxHandle* params);
  int32_t (*kmwAddFloaterUndo)(const KmwFloaterUndo* record);
  int32_t (*kmwSaveFloaterArea)(const KmwUndoArea* area, uint32_t* out);
  int32_t (*kmwProcessFloaterTiles)(void* saved_area, int16_t plane, const ShortRect* rect);
  int32_t (*kmwStoreData)(const unsigned char* name, TbxHandle data);
  int32_t (*kmwLoadData)(const unsigned char* name, TbxHandle* data);
  int32_t (*kmwGetFloaterDocument)(cruiser_plugin* layer, canvas** out);
  // The live layers that redraw part of themselves while their own editor runs: a rectangle in
  // layer coordinates (null: the whole layer) updated and redrawn in the document window.
  int32_t (*kmwInvalidateFloaterRect)(cruiser_plugin* layer, const ShortRect* rect);
};

void fill_floater_suite(FloaterSuite& suite);

// 0 when the handle is a dynamic layer in the current document's layer tree, else 'PARM'.
// Shows nothing; it never reads through a handle it has not found in the tree.
int32_t validate_plugin_layer(const cruiser_plugin* layer);

int32_t kmwNewFloater(uint32_t value, cruiser_plugin** out, const TQZStringUTF8* base_name, uint32_t flags,
                      int16_t height, int16_t width, TbxHandle data);
int32_t kmwAddFloater(uint32_t value, const KmwFloaterInfo* info, uint32_t item_flags);
int32_t kmwSetFloaterData(cruiser_plugin* layer, TbxHandle data, const char* label);
int32_t kmwGetFloaterData(cruiser_plugin* layer, TbxHandle* data);
int32_t kmwSetFloaterRect(cruiser_plugin* layer, const ShortRect* rect);
int32_t kmwGetFloaterRect(cruiser_plugin* layer, ShortRect* rect);
int32_t kmwPutFloaterPixels(cruiser_plugin* layer, const KmwPixelBuffer* buffer);
int32_t kmwUpdateFloater(cruiser_plugin* layer, const ShortRect* rect);
int32_t kmwGetSourcePixels(cruiser_plugin* layer, const ShortRect* rect, KmwPixelBuffer* buffer);
int32_t kmwResizeCanvas(cruiser_plugin* layer, const ShortRect* margins);
int32_t kmwGetFloaterSize(cruiser_plugin* layer, ShortRect* rect);
int32_t kmwGetFloaterBounds(cruiser_plugin* layer, ShortRect* rect);
int32_t kmwIsCurrentFloater(const unsigned char* identifier);
int32_t kmwSetFloaterParams(cruiser_plugin* layer, TbxHandle params);
int32_t kmwGetFloaterParams(cruiser_plugin* layer, TbxHandle* params);
int32_t kmwAddFloaterUndo(const KmwFloaterUndo* record);
int32_t kmwSaveFloaterArea(const KmwUndoArea* area, uint32_t* out);
int32_t kmwProcessFloaterTiles(void* saved_area, int16_t plane, const ShortRect* rect);
int32_t kmwStoreData(const unsigned char* name, TbxHandle data);
int32_t kmwLoadData(const unsigned char* name, TbxHandle* data);
int32_t kmwGetFloaterDocument(cruiser_plugin* layer, canvas** out);

// The resource file stored presets go to (the one current when the host started).
void set_floater_preset_file(int16_t file);
