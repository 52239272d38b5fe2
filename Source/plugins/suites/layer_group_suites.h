// The thin suites vector-art plug-ins ask for: "AI Layer Suite" shows the document as one
// layer, "AI Group Suite" answers that no group clips and accepts the opposite, and "AI Matching
// Art Suite" hands out the document's vector shapes.
#pragma once

#include <cstdint>

#include "plugins/suites/art_suites.h"

void fill_layer_suite(LayerSuite& suite);
void fill_group_suite(GroupSuite& suite);
void fill_matching_art_suite(MatchingArtSuite& suite);

int32_t kmwGetSelectedArt(TbxHandle* matches, int32_t* count);
int32_t kmwGetMatchingArt(const KmwMatchingArtSpec* specs, int16_t spec_count, TbxHandle* matches, int32_t* count);
