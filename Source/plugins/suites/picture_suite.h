// "KMW Picture Suite": the pixels of the program's pictures for plug-ins, plane by plane and run
// by run, the composite of a document below a dynamic layer, and the documents, undo steps and
// views around them.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

class canvas;
class cruiser_plugin;
class picture;
struct FixedPoint;
struct TbxWindowRecord;

// Plane codes of the suite.
constexpr int32_t kPictureSuiteColour = 0;
// If a picture lacks this plane, a run returns an error, a single pixel reads as 0 and a rectangle
// is left untouched.
constexpr int32_t kPictureSuiteSecond = 1;
// Only rectangle calls reach a mask, and it is the current document's mask channel, not one of the
// picture passed in.
constexpr int32_t kPictureSuiteMask = 2;
// An optional plane: kmwCreateWetPlane adds it, and row reads give zeros while it is missing.
constexpr int32_t kPictureSuiteWet = 3;
constexpr int32_t kPictureSuiteDepth = 4;
// Read-only, and addressed in the picture's coordinates. It is also the upper bound in the range
// checks, so a code added above it would be treated as unknown until they change.
constexpr int32_t kPictureSuiteDocument = 5;

// A rectangle of pixels the plug-in owns: (bottom - top) rows of (right - left) values.
struct KmwPixelMap {
  // kmwGetSourceRect clips this rect in place; the other rectangle calls leave it as given.
  ShortRect rect;
  // The suite's functions do not read these bytes, but they hold a place in the layout: without
  // them pixels would move.
  uint8_t unused[5] = {};
  // Must have room for the whole rect before a read; null is refused.
  uint32_t* pixels = nullptr;
};

// A compiled plug-in finds each function by its place in this struct, so members must keep their
// order and signatures. The functions return 0 or an error code.
struct PictureSuite {
  int32_t (*kmwGetDocument)(canvas** out);
  int32_t (*kmwGetTargetPicture)(picture** out);
  int32_t (*kmwGetDocumentPort)(TbxWindowRecord** out);
  int32_t (*kmwCheckLayer)(cruiser_plugin* layer, picture** out);
  int32_t (*kmwGetLayerSource)(cruiser_plugin* layer, picture** out);
  int32_t (*kmwMarkDocumentChanged)();
  // To be called before the pixels in rect are changed, and after kmwBeginUndo, without which
  // colour tiles are not saved.
  int32_t (*kmwSaveTilesForUndo)(const ShortRect* rect, picture* p, int16_t plane);
  int32_t (*kmwGetPlaneDepth)(int32_t ignored, int32_t plane, uint8_t* depth);
  int32_t (*kmwGetPictureSize)(picture* p, int16_t* height, int16_t* width);
  int32_t (*kmwCreateWetPlane)(picture* p, uint8_t flag);
  int32_t (*kmwDisposeWetPlane)(picture* p);
  int32_t (*kmwGetPlaneRect)(picture* p, int32_t plane, KmwPixelMap* map);
  int32_t (*kmwPutPlaneRect)(picture* p, int32_t plane, const KmwPixelMap* map);
  // Single pixels take the horizontal position first, while the run calls take the row first.
  int32_t (*kmwGetPlanePixel)(picture* p, int32_t plane, uint32_t* value, int16_t h, int16_t v);
  int32_t (*kmwSamplePlanePixel)(picture* p, int32_t plane, uint32_t* value, int32_t h, int32_t v);
  int32_t (*kmwGetPlaneRow)(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count, uint32_t* buffer);
  int32_t (*kmwPutPlaneRow)(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count,
                            const uint32_t* buffer);
  // The run starts at row and goes down through count rows of one column.
  int32_t (*kmwGetPlaneColumn)(picture* p, int16_t plane, int16_t row, int16_t column, int16_t count,
                               uint32_t* buffer);
  int32_t (*kmwPutPlaneColumn)(picture* p, int16_t plane, int16_t row, int16_t column, int16_t count,
                               const uint32_t* buffer);
  int32_t (*kmwGetSourceRect)(cruiser_plugin* layer, KmwPixelMap* map);
  // Rect, row and column positions are relative to the layer when one is given; the two composite
  // pixel calls take document positions instead.
  int32_t (*kmwGetCompositeRect)(cruiser_plugin* layer, KmwPixelMap* map);
  int32_t (*kmwGetCompositeRow)(cruiser_plugin* layer, int16_t row, int16_t column, int16_t count, uint32_t* buffer);
  int32_t (*kmwGetCompositeColumn)(cruiser_plugin* layer, int16_t row, int16_t column, int16_t count,
                                   uint32_t* buffer);
  int32_t (*kmwGetCompositePixel)(cruiser_plugin* layer, uint32_t* value, int16_t h, int16_t v);
  int32_t (*kmwSampleCompositePixel)(cruiser_plugin* layer, uint32_t* value, int32_t h, int32_t v);
  int32_t (*kmwGetPaperColor)(uint32_t* colour);
  int32_t (*kmwWindowToDocPoint)(canvas* document, const ShortPoint* in, ShortPoint* out);
  int32_t (*kmwWindowToDocFixedPoint)(canvas* document, const FixedPoint* in, FixedPoint* out);
  int32_t (*kmwDocToWindowPoint)(canvas* document, const ShortPoint* in, ShortPoint* out);
  int32_t (*kmwDocToWindowFixedPoint)(canvas* document, const FixedPoint* in, FixedPoint* out);
  // pair receives the document point at the centre of the view, horizontal first, and value the
  // zoom.
  int32_t (*kmwGetVisibleDocRect)(canvas* document, ShortRect* rect, int32_t pair[2], int32_t* value);
  int32_t (*kmwUndo)();
  int32_t (*kmwRedo)();
  // Opens the step that later kmwSaveTilesForUndo calls belong to. Passing null turns the saving
  // of colour tiles off again.
  int32_t (*kmwBeginUndo)(picture* p);
  // The names the live-layer editors know these by: the document window's drawing port, a
  // layer's second picture and its work plane, the interpolated image beneath a layer at a 16.16
  // document position, and points between the window and the document.
  int32_t (*kmwGetEditAreaWindow)(TbxWindowRecord** out);
  int32_t (*kmwGetFloaterSourcePicture)(cruiser_plugin* layer, picture** out);
  int32_t (*kmwCreateFloaterWorkPlane)(picture* p, uint8_t flag);
  int32_t (*kmwSampleBackdropPixel)(cruiser_plugin* layer, uint32_t* value, int32_t h, int32_t v);
  int32_t (*kmwWindowPointToDocument)(canvas* document, const ShortPoint* in, ShortPoint* out);
  int32_t (*kmwDocumentPointToWindow)(canvas* document, const ShortPoint* in, ShortPoint* out);
};

void fill_picture_suite(PictureSuite& suite);

// These can also be called directly by the program; the remaining entries are local to the source
// file and are reached only through the table.
int32_t kmwGetDocument(canvas** out);
int32_t kmwGetTargetPicture(picture** out);
int32_t kmwCheckLayer(cruiser_plugin* layer, picture** out);
int32_t kmwGetLayerSource(cruiser_plugin* layer, picture** out);
int32_t kmwGetPictureSize(picture* p, int16_t* height, int16_t* width);
int32_t kmwGetPlanePixel(picture* p, int32_t plane, uint32_t* value, int16_t h, int16_t v);
int32_t kmwGetPlaneRow(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count, uint32_t* buffer);
int32_t kmwPutPlaneRow(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count, const uint32_t* buffer);
int32_t kmwGetPlaneRect(picture* p, int32_t plane, KmwPixelMap* map);
int32_t kmwPutPlaneRect(picture* p, int32_t plane, const KmwPixelMap* map);
int32_t kmwGetSourceRect(cruiser_plugin* layer, KmwPixelMap* map);
int32_t kmwGetCompositeRect(cruiser_plugin* layer, KmwPixelMap* map);
int32_t kmwGetCompositeRow(cruiser_plugin* layer, int16_t row, int16_t column, int16_t count, uint32_t* buffer);
int32_t kmwGetCompositeColumn(cruiser_plugin* layer, int16_t row, int16_t column, int16_t count, uint32_t* buffer);
// Unlike the two calls above, h and v count from the document's corner even when a layer is given.
int32_t kmwGetCompositePixel(cruiser_plugin* layer, uint32_t* value, int16_t h, int16_t v);
int32_t kmwCreateWetPlane(picture* p, uint8_t flag);
int32_t kmwDisposeWetPlane(picture* p);
int32_t kmwUndo();
int32_t kmwRedo();
int32_t kmwBeginUndo(picture* p);
