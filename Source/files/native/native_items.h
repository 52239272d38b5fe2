// How the native reader and writer see the items of a document: which planes a picture has,
// its mask channels in list order, the layer-parameter record of an item, a layer mask's packed
// attributes, the reference and plug-in follow-ups.
#pragma once

#include <cstdint>
#include <vector>

#include "files/native/native_records.h"

class cruiser;
class cruiser_plugin;
class layer;
class picture;
class shape;
struct LayerMask;
struct MaskChannel;

constexpr bool is_image_kind(int16_t kind) { return kind == 0 || kind == 4 || kind == 5; }

// A member is present when its database exists and is valid.
bool member_present(const picture& p, int16_t member);
// The wet-paint plane is kept when it holds paint that is not dry (or, for a watercolour layer,
// the suspended pigment it keeps in that member).
bool wet_plane_written(const picture& p);
std::vector<MaskChannel*> mask_channels_of(const picture& p);
MaskRecordFields mask_record_of(const MaskChannel& m);
void apply_mask_record(MaskChannel& m, const MaskRecordFields& f);

// The feather is applied once it is at least 1/65536 of a pixel.
bool feather_switch_on(const cruiser& item);
// A plug-in layer keeps its source layer (written after it) when flag bit 0 or 1 is set.
bool plugin_source_follows(const cruiser_plugin& p);
// The untouched source picture of a reference layer (a free transform in progress, or a placed
// image's full-size level), or null.
picture* reference_source_of(cruiser* item);
// A shape group's member shapes, members of members included, in the order their records follow
// the group's own; a member's resources carry its place in this list plus one as their id.
std::vector<shape*> member_shapes_in_record_order(const shape& group);

IparFields image_ipar_of(const picture& p);
IparFields group_ipar_of(const cruiser& item);
// The fill value, flag A and enabled of a layer mask, as the section's header holds them.
int32_t layer_mask_value(const LayerMask& m);
