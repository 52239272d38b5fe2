// The host's vector-art suites as a file-format plug-in sees them: art objects (groups, compound
// paths, paths) of the current document, their segments and paint, groups, the view centre, the
// document's paths and the progress display. An art handle names one object of the document;
// artwork coordinates keep x and turn y upwards.
#pragma once

#include <cstdint>

#include "plugins/suites/path_style_records.h"
#include "tbx_basics.h"

using KmwArtHandle = void*;
using KmwLayerHandle = void*;

// Art types.
constexpr int16_t kArtOther = 0;
constexpr int16_t kArtGroup = 1;
constexpr int16_t kArtPath = 2;
constexpr int16_t kArtCompoundPath = 3;

// Paint orders: where new or moved art goes relative to the reference.
constexpr int16_t kPlaceAbove = 1;
constexpr int16_t kPlaceBelow = 2;
constexpr int16_t kPlaceInsideOnTop = 3;
constexpr int16_t kPlaceInsideOnBottom = 4;
constexpr int16_t kPlaceAboveAll = 5;

struct KmwFixedPoint {
  Fixed h = 0, v = 0;
};

struct ArtSuite {
  int32_t (*kmwNewArt)(int16_t type, int16_t paint_order, KmwArtHandle reference, KmwArtHandle* art);
  int32_t (*kmwDisposeArt)(KmwArtHandle art);
  int32_t (*kmwReorderArt)(KmwArtHandle art, int16_t paint_order, KmwArtHandle reference);
  int32_t (*kmwDuplicateArt)(KmwArtHandle art, int16_t paint_order, KmwArtHandle reference, KmwArtHandle* copy);
  int32_t (*kmwGetFirstArtOfLayer)(KmwLayerHandle layer, KmwArtHandle* art);
  int32_t (*kmwGetLayerOfArt)(KmwArtHandle art, KmwLayerHandle* layer);
  int32_t (*kmwGetArtType)(KmwArtHandle art, int16_t* type);
  int32_t (*kmwGetArtUserAttr)(KmwArtHandle art, int32_t mask, int32_t* value);
  int32_t (*kmwSetArtUserAttr)(KmwArtHandle art, int32_t mask, int32_t value);
  int32_t (*kmwGetArtParent)(KmwArtHandle art, KmwArtHandle* parent);
  int32_t (*kmwGetArtFirstChild)(KmwArtHandle art, KmwArtHandle* child);
  int32_t (*kmwGetArtSibling)(KmwArtHandle art, KmwArtHandle* sibling);
  int32_t (*kmwGetArtPriorSibling)(KmwArtHandle art, KmwArtHandle* sibling);
  int32_t (*kmwGetArtBounds)(KmwArtHandle art, KmwFixedRect* bounds);
  int32_t (*kmwGetArtCenterPointVisible)(KmwArtHandle art, uint8_t* visible);
  int32_t (*kmwSetArtCenterPointVisible)(KmwArtHandle art, uint8_t visible);
};

struct PathSuite {
  int32_t (*kmwGetPathSegmentCount)(KmwArtHandle path, int16_t* count);
  int32_t (*kmwSetPathSegmentCount)(KmwArtHandle path, int16_t count);
  int32_t (*kmwGetPathSegments)(KmwArtHandle path, int16_t first, int16_t count, KmwPathSegment* segments);
  int32_t (*kmwSetPathSegments)(KmwArtHandle path, int16_t first, int16_t count, const KmwPathSegment* segments);
  int32_t (*kmwGetPathClosed)(KmwArtHandle path, uint8_t* closed);
  int32_t (*kmwSetPathClosed)(KmwArtHandle path, uint8_t closed);
  int32_t (*kmwGetPathGuide)(KmwArtHandle path, uint8_t* guide);
  int32_t (*kmwSetPathGuide)(KmwArtHandle path, uint8_t guide);
  int32_t (*kmwGetPathSegmentSelected)(KmwArtHandle path, int16_t index, uint8_t* selected);
  int32_t (*kmwReversePathSegments)(KmwArtHandle path);
};

struct PathStyleSuite {
  int32_t (*kmwGetPathStyle)(KmwArtHandle path, KmwPathStyle* style);
  int32_t (*kmwSetPathStyle)(KmwArtHandle path, const KmwPathStyle* style);
  int32_t (*kmwGetInitialPathStyle)(KmwPathStyle* style);
};

// The group attribute is whether the group clips.
struct GroupSuite {
  int32_t (*kmwGetGroupAttribute)(KmwArtHandle group, uint8_t* clipped);
  int32_t (*kmwSetGroupAttribute)(KmwArtHandle group, uint8_t clipped);
};

// The document shows plug-ins a single layer.
struct LayerSuite {
  int32_t (*kmwCountLayers)(int32_t* count);
  int32_t (*kmwGetNthLayer)(int32_t n, KmwLayerHandle* layer);
  int32_t (*kmwGetCurrentLayer)(KmwLayerHandle* layer);
  int32_t (*kmwSetCurrentLayer)(KmwLayerHandle layer);
  int32_t (*kmwGetFirstLayer)(KmwLayerHandle* layer);
  int32_t (*kmwGetNextLayer)(KmwLayerHandle layer, KmwLayerHandle* next);
  int32_t (*kmwInsertLayer)(KmwLayerHandle layer, int16_t paint_order, KmwLayerHandle* made);
  int32_t (*kmwDeleteLayer)(KmwLayerHandle layer);
  int32_t (*kmwGetLayerTitle)(KmwLayerHandle layer, unsigned char* title);
  int32_t (*kmwSetLayerTitle)(KmwLayerHandle layer, const unsigned char* title);
  int32_t (*kmwGetLayerColor)(KmwLayerHandle layer, void* colour);
  int32_t (*kmwSetLayerColor)(KmwLayerHandle layer, const void* colour);
  int32_t (*kmwGetLayerVisible)(KmwLayerHandle layer, uint8_t* visible);
  int32_t (*kmwSetLayerVisible)(KmwLayerHandle layer, uint8_t visible);
  int32_t (*kmwGetLayerPreview)(KmwLayerHandle layer, uint8_t* preview);
  int32_t (*kmwSetLayerPreview)(KmwLayerHandle layer, uint8_t preview);
  // Two slots the host never gives a meaning.
  int32_t (*unused16)();
  int32_t (*unused17)();
  int32_t (*kmwGetLayerPrinted)(KmwLayerHandle layer, uint8_t* printed);
  int32_t (*kmwSetLayerPrinted)(KmwLayerHandle layer, uint8_t printed);
  int32_t (*kmwGetLayerDimPlacedImages)(KmwLayerHandle layer, uint8_t* dimmed);
  int32_t (*kmwSetLayerDimPlacedImages)(KmwLayerHandle layer, uint8_t dimmed);
};

// What a matching-art request asks for; the host hands out every path whatever it asks.
struct KmwMatchingArtSpec {
  int16_t type = kArtPath;
  int32_t which_attributes = 0;
  int32_t attributes = 0;
};

// The result is a handle of count shape addresses, the caller's to free; null with a count of 0
// when nothing matched.
struct MatchingArtSuite {
  int32_t (*kmwGetSelectedArt)(TbxHandle* matches, int32_t* count);
  int32_t (*kmwGetMatchingArt)(const KmwMatchingArtSpec* specs, int16_t spec_count, TbxHandle* matches,
                               int32_t* count);
};

struct DocumentViewSuite {
  int32_t (*kmwGetDocumentViewBounds)(KmwFixedRect* bounds);
  int32_t (*kmwGetDocumentViewCenter)(KmwFixedPoint* centre);
  int32_t (*kmwSetDocumentViewCenter)(const KmwFixedPoint* centre);
  int32_t (*kmwGetDocumentViewZoom)(Fixed* zoom);
  int32_t (*kmwSetDocumentViewZoom)(Fixed zoom);
  int32_t (*kmwGetDocumentViewPort)(void** port);
  int32_t (*kmwGetDocumentViewBitmap)(void** bitmap);
  int32_t (*kmwArtworkPointToViewPoint)(const KmwFixedPoint* artwork, KmwFixedPoint* view);
  int32_t (*kmwViewPointToArtworkPoint)(const KmwFixedPoint* view, KmwFixedPoint* artwork);
};

struct UserSuite {
  // Nonzero once the user asked to stop (Escape, or Control with period).
  uint8_t (*kmwUserAborted)();
  int32_t (*kmwUpdateProgress)(int32_t current, int32_t total);
  int32_t (*kmwSetProgressText)(const unsigned char* text);
  int32_t (*kmwCloseProgress)();
  int32_t (*kmwFixedToText)(Fixed value, int16_t unused, unsigned char* text);
  int32_t (*kmwTextToFixed)(const unsigned char* text, Fixed* value);
  int32_t (*kmwFixedToTextEx)(Fixed value, int16_t length_prefixed, unsigned char* text);
  int32_t (*kmwTextToFixedEx)(const unsigned char* text, Fixed* value);
  int32_t (*kmwFixedToPointText)(Fixed value, unsigned char* text);
  int32_t (*kmwPointTextToFixed)(const unsigned char* text, Fixed* value);
  int32_t (*kmwGetPointUnitText)(int16_t unit, unsigned char* text);
};

// The suites one artwork read or write goes through.
struct ArtworkSuites {
  const ArtSuite* art = nullptr;
  const PathSuite* path = nullptr;
  const PathStyleSuite* path_style = nullptr;
  const GroupSuite* group = nullptr;
  const LayerSuite* layer = nullptr;
  const MatchingArtSuite* matching_art = nullptr;
  const DocumentViewSuite* document_view = nullptr;
  const UserSuite* user = nullptr;
};
