// "AI Path Suite" and "AI Path Style Suite" as the host provides them: a path is a shape of the
// layer stack (the style entries take a group too, for its name). The plug-ins' page
// coordinates turn the vertical axis upwards on a 792-point page; the shape's point records
// keep it pointing down.
#pragma once

#include <cstdint>

#include "plugins/suites/art_suites.h"

// The most points a path may have through the suite.
constexpr int16_t kMostPathSegments = 8190;
constexpr int32_t kPluginErrorSegments = static_cast<int32_t>(0x5345474D);  // 'SEGM'

void fill_path_suite(PathSuite& suite);
void fill_path_style_suite(PathStyleSuite& suite);

// A plug-in colour as the shape's 0x00RRGGBB pixel; a kind other than grey or four-colour is
// reported and gives black.
uint32_t AIColor_to_Pixel(const AIColor& colour);
// The pixel as a four-colour value without black.
AIColor pixel_to_aicolor(uint32_t pixel);

// The style every get starts from.
const KmwPathStyle* initial_path_style();

int32_t kmwGetPathSegmentCount(KmwArtHandle path, int16_t* count);
int32_t kmwSetPathSegmentCount(KmwArtHandle path, int16_t count);
int32_t kmwGetPathSegments(KmwArtHandle path, int16_t first, int16_t count, KmwPathSegment* segments);
int32_t kmwSetPathSegments(KmwArtHandle path, int16_t first, int16_t count, const KmwPathSegment* segments);
int32_t kmwGetPathClosed(KmwArtHandle path, uint8_t* closed);
int32_t kmwSetPathClosed(KmwArtHandle path, uint8_t closed);
int32_t kmwGetPathStyle(KmwArtHandle path, KmwPathStyle* style);
int32_t kmwSetPathStyle(KmwArtHandle path, const KmwPathStyle* style);
int32_t kmwGetInitialPathStyle(KmwPathStyle* style);
