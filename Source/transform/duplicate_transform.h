// The transform the shapes' Duplicate applies to each copy, kept for the run: its matrices hold
// scale, rotation and slant, its destination the horizontal and vertical offsets; and the
// conversion between a matrix and its scales, angle and slant.
#pragma once

#include <cstdint>

#include "document/tree/LayerTransformValues.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kSetDuplicateTransformOpcode = 228;
constexpr int32_t kFixedPi = 205888;

// Scales (1.0 is 100 %), then angle and slant in 16.16 radians.
struct TransformDecomposition {
  int32_t h_scale = 0x10000;
  int32_t v_scale = 0x10000;
  int32_t angle = 0;
  int32_t slant = 0;
};

// Source (0, 0), both matrices the identity and offsets of 100 pixels at start.
LayerTransformValues& duplicate_transform();
void decompose_transform(const LayerTransformValues& t, TransformDecomposition& out);
// The forward matrix from the parts; the backward one recomputed unless the matrix is singular.
void compose_transform(const TransformDecomposition& parts, LayerTransformValues& t);
void get_duplicate_transform_parameters(const LayerTransformValues& t, TransformDecomposition& out);
void set_duplicate_transform_parameters(const TransformDecomposition& parts, LayerTransformValues& t);
// point := forward · (point - source) + destination, in place (16.16).
void transform_point(const LayerTransformValues& t, int32_t point[2]);
// Degrees as the dialogs and scripts give them, in 16.16 radians.
int32_t degrees_to_fixed_radians(double degrees);

// Offsets in pixels, scales 16.16, slant and angle in degrees.
void record_set_duplicate_transform(double h_offset, double v_offset, int32_t h_scale, int32_t v_scale, double slant,
                                    double angle);
bool set_duplicate_transform_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
