// The host's operations under the names the plug-ins compiled into the program call them by, each through
// the suite entry that does the work. Where the plug-ins rely on more than the entry gives (a
// pixel read off the picture takes its nearest edge) it is done here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "document/tree/canvas.h"
#include "plugins/suites/art_material_suite.h"
#include "plugins/suites/block_suite.h"
#include "plugins/suites/floater_suite.h"
#include "plugins/suites/kmw_user_suite.h"
#include "plugins/suites/picture_suite.h"

// The request of the art material suite's rectangle reads.
using ArtMaterialRequest = KmwMaterialRect;

inline int32_t kmwCreatePluginFloater(const FloaterSuite* s, uint32_t value, cruiser_plugin** out,
                                      const TQZStringUTF8* name, uint32_t flags, int16_t rows, int16_t columns,
                                      TbxHandle data) {
  return s->kmwNewFloater(value, out, name, flags, rows, columns, data);
}
// Registers one dynamic-layer kind of the plug-in being started; later selectors for the kind
// carry the kind number in the message's first word.
inline int32_t kmwRegisterPluginFloater(const FloaterSuite* s, uint32_t kind, const KmwFloaterInfo* registration,
                                        uint32_t flags) {
  return s->kmwAddFloater(kind, registration, flags);
}
inline int32_t kmwInvalidateFloaterRect(const FloaterSuite* s, cruiser_plugin* layer, const ShortRect* rect) {
  return s->kmwUpdateFloater(layer, rect);
}
inline int32_t kmwResizeFloaterMargins(const FloaterSuite* s, cruiser_plugin* layer, const ShortRect* margins) {
  return s->kmwResizeCanvas(layer, margins);
}
inline int32_t kmwPushUndoRecord(const FloaterSuite* s, const KmwFloaterUndo* record) {
  return s->kmwAddFloaterUndo(record);
}
inline int32_t kmwLoadPluginPreset(const FloaterSuite* s, const unsigned char* name, TbxHandle* data) {
  return s->kmwLoadData(name, data);
}
inline int32_t kmwSavePluginPreset(const FloaterSuite* s, const unsigned char* name, TbxHandle data) {
  return s->kmwStoreData(name, data);
}

inline int32_t kmwGetFloaterPicture(const PictureSuite* s, cruiser_plugin* layer, picture** out) {
  return s->kmwCheckLayer(layer, out);
}
inline int32_t kmwGetFloaterSourcePicture(const PictureSuite* s, cruiser_plugin* layer, picture** out) {
  return s->kmwGetLayerSource(layer, out);
}
inline int32_t kmwGetBackdropRow(const PictureSuite* s, cruiser_plugin* layer, int16_t row, int16_t column,
                                 int16_t count, uint32_t* buffer) {
  return s->kmwGetCompositeRow(layer, row, column, count, buffer);
}
inline int32_t kmwCreateFloaterWorkPlane(const PictureSuite* s, picture* p, uint8_t flag) {
  return s->kmwCreateWetPlane(p, flag);
}
inline int32_t kmwDisposeFloaterWorkPlane(const PictureSuite* s, picture* p) { return s->kmwDisposeWetPlane(p); }
// One value of a plane; a column or row off the picture is moved to its nearest edge.
inline int32_t kmwGetPixel(const PictureSuite* s, picture* p, int32_t plane, uint32_t* value, int32_t h, int32_t v) {
  int16_t rows = 0, columns = 0;
  s->kmwGetPictureSize(p, &rows, &columns);
  return s->kmwGetPlanePixel(p, plane, value, static_cast<int16_t>(std::clamp(h, 0, std::max(0, columns - 1))),
                             static_cast<int16_t>(std::clamp(v, 0, std::max(0, rows - 1))));
}

inline int32_t kmwReserveMemory(const BlockSuite* s, int32_t size) { return s->kmwPrepareMemory(size); }

inline int32_t kmwGetArtPictureRect(const ArtMaterialSuite* s, ArtMaterialRequest* request) {
  return s->kmwGetNozzleRect(request);
}
inline int32_t kmwGetArtPictureSize(const ArtMaterialSuite* s, int16_t* rows, int16_t* columns) {
  return s->kmwGetNozzleSize(rows, columns);
}
inline int32_t kmwGetCloneLuminanceRect(const ArtMaterialSuite* s, ArtMaterialRequest* request) {
  return s->kmwGetCloneSourceLumRect(request);
}

inline int32_t kmwBeginModalDialog(const KmwUserSuite* s, uint8_t remember_undo) { return s->kmwBeginModal(remember_undo); }
inline int32_t kmwEndModalDialog(const KmwUserSuite* s) { return s->kmwEndModal(); }

inline int32_t kmwSetFloaterActiveRect(const FloaterSuite* s, cruiser_plugin* layer, const ShortRect* rect) {
  return s->kmwSetFloaterRect(layer, rect);
}
inline int32_t kmwGetFloaterActiveRect(const FloaterSuite* s, cruiser_plugin* layer, ShortRect* rect) {
  return s->kmwGetFloaterRect(layer, rect);
}
// The rectangle of canvas pixels the layer's look depends on, in the layer's own coordinates; the
// same rectangle as the active one above, under the name the metaball layer's code gives it.
inline int32_t kmwSetFloaterUpdateRect(const FloaterSuite* s, cruiser_plugin* layer, const ShortRect* rect) {
  return s->kmwSetFloaterRect(layer, rect);
}
inline int32_t kmwGetFloaterUpdateRect(const FloaterSuite* s, cruiser_plugin* layer, ShortRect* rect) {
  return s->kmwGetFloaterRect(layer, rect);
}
// The document picture that holds the layer.
inline int32_t kmwGetFloaterCanvas(const FloaterSuite* s, cruiser_plugin* layer, picture** out) {
  canvas* owner = nullptr;
  const int32_t result = s->kmwGetFloaterDocument(layer, &owner);
  if (out) *out = owner;
  return result;
}
inline int32_t kmwGetCurrentCanvas(const PictureSuite* s, picture** out) {
  canvas* current = nullptr;
  const int32_t result = s->kmwGetDocument(&current);
  if (out) *out = current;
  return result;
}
inline int32_t kmwGetBackdropColumn(const PictureSuite* s, cruiser_plugin* layer, int16_t row, int16_t column,
                                    int16_t count, uint32_t* buffer) {
  return s->kmwGetCompositeColumn(layer, row, column, count, buffer);
}
inline int32_t kmwReadPictureRow(const PictureSuite* s, picture* p, int32_t plane, int16_t row, int16_t column,
                                 int16_t count, uint32_t* buffer) {
  return s->kmwGetPlaneRow(p, plane, row, column, count, buffer);
}
inline int32_t kmwWritePictureRow(const PictureSuite* s, picture* p, int32_t plane, int16_t row, int16_t column,
                                  int16_t count, const uint32_t* buffer) {
  return s->kmwPutPlaneRow(p, plane, row, column, count, buffer);
}
// x and y in 16.16.
inline int32_t kmwSamplePicture(const PictureSuite* s, picture* p, int32_t plane, uint32_t* value, int32_t x,
                                int32_t y) {
  return s->kmwSamplePlanePixel(p, plane, value, x, y);
}
// The image beneath the layer at a 16.16 document point, between its four nearest pixels.
inline int32_t kmwSampleUnderFloater(const PictureSuite* s, cruiser_plugin* layer, uint32_t* pixel, int32_t x,
                                     int32_t y) {
  return s->kmwSampleCompositePixel(layer, pixel, x, y);
}
inline int32_t kmwSaveUndoTiles(const PictureSuite* s, const ShortRect* rect, picture* p, int16_t plane) {
  return s->kmwSaveTilesForUndo(rect, p, plane);
}
inline int32_t block_suite_allocate(const BlockSuite* s, int32_t size, void** block) {
  return s->kmwAllocateBlock(size, block);
}
// A relocatable block of the Toolbox layer, the tile engine asked for room first; 0, or '!MEM'
// (or the memory manager's code) with no handle.
inline int32_t block_suite_allocate_handle(const BlockSuite* s, int32_t size, TbxHandle* handle) {
  return s->kmwNewHandle(size, handle);
}
// 0 when the dialog must end.
inline int32_t kmwHandleBackgroundEvent(const KmwUserSuite* s, const TbxEventRecord* event, TbxDialogPtr dialog,
                                        int16_t* command, int32_t* flags) {
  return s->kmwHandleDialogEventEx(event, dialog, command, flags);
}
