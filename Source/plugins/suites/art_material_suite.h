// "KMW Art Material Suite": the painting materials the user has chosen, as pixels for plug-ins:
// rows of the paper grain, the gradient, the nozzle picture, the weave and the clone source, and
// the current and background colours. Everything reads; only the weave session is state.
#pragma once

#include <cstdint>

#include "ShortRect.h"

// A row reader's request: (bottom - top) rows of (right - left) values, row after row with
// nothing between them. Values are 32-bit pixels, except for the paper grain's one byte each.
struct KmwMaterialRect {
  ShortRect rect;
  void* buffer = nullptr;
};

struct ArtMaterialSuite {
  int32_t (*kmwGetPaperGrainRect)(KmwMaterialRect* request);
  int32_t (*kmwGetGradientRect)(KmwMaterialRect* request);
  int32_t (*kmwGetNozzleRect)(KmwMaterialRect* request);
  int32_t (*kmwGetNozzleSize)(int16_t* height, int16_t* width);
  int32_t (*kmwGetWeaveRect)(KmwMaterialRect* request);
  int32_t (*kmwGetCloneSourceRect)(KmwMaterialRect* request);
  int32_t (*kmwGetCloneSourceLumRect)(KmwMaterialRect* request);
  int32_t (*kmwGetCurrentColor)(uint32_t* colour);
  int32_t (*kmwGetBackgroundColor)(uint32_t* colour);
  int32_t (*kmwBeginWeave)(const ShortRect* rect);
  int32_t (*kmwEndWeave)();
};

void fill_art_material_suite(ArtMaterialSuite& suite);

int32_t kmwGetPaperGrainRect(KmwMaterialRect* request);
int32_t kmwGetGradientRect(KmwMaterialRect* request);
int32_t kmwGetNozzleRect(KmwMaterialRect* request);
int32_t kmwGetNozzleSize(int16_t* height, int16_t* width);
int32_t kmwGetWeaveRect(KmwMaterialRect* request);
int32_t kmwGetCloneSourceRect(KmwMaterialRect* request);
int32_t kmwGetCloneSourceLumRect(KmwMaterialRect* request);
int32_t kmwGetCurrentColor(uint32_t* colour);
int32_t kmwGetBackgroundColor(uint32_t* colour);
int32_t kmwBeginWeave(const ShortRect* rect);
int32_t kmwEndWeave();
