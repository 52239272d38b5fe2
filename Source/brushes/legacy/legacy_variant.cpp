/*
 * Turns a fixed-layout legacy record into a current brush record. A table of offsets and forms
 * drives both the byte swap and the field conversion, so the two cannot disagree about a field's
 * place. The bytes must be in native order before from_legacy_variant sees them. It converts the
 * fields, sets the name, binds the plug-in number and runs the version steps, which rely on the
 * version number and values the conversion has just written. The plug-in blocks are copied last.
 */
#include "brushes/legacy/legacy_variant.h"

#include <algorithm>
#include <cstring>

#include "brush_parameters.h"
#include "brushes/definition/record_fields.h"
#include "paint/brush_plugins.h"
#include "tbx_memory.h"

namespace {

// A form settles two things: how convert_legacy_variant_fields reads the bytes and how many of
// them swap_legacy_variant_bytes reverses. A new form therefore needs a case in both switches.
enum class Legacy : uint8_t {
  kInt8,        // one byte, widened with its sign
  kUInt8,       // one byte, widened without
  kInt16,       // widened with its sign
  kWord32,      // copied as it is
  kFixed,       // 16.16 below version 6, a float from 6 on
  kFloatFrom6,  // a float, present from version 6 on
  kResat,       // unsigned 16 bits: (65535 - value) / 65536
  kBleed,       // unsigned 16 bits: value / 65536
  kRankFlags,   // bits 0 to 3 are behaviour bits 16 to 19
  // The two unused forms have entries only for the swap, so that these bytes change order along
  // with the rest.
  kUnused16,    // held by the record, read by nothing
  kUnused32,
};

// The attribute is the name looked up in the current record's fields. It is null just for the
// unused forms, which the conversion skips before any lookup.
struct LegacyField {
  uint16_t offset;
  Legacy form;
  const char* attribute;
};

// "behavior-flags" stands here twice: 0x76 gives the word itself and 0xc8 four more bits of it.
// Bytes between the entries are neither converted nor swapped.
constexpr LegacyField kFields[] = {
    {0x00, Legacy::kInt16, "dab-flags"},
    {0x02, Legacy::kFixed, "min-radius-fraction"},
    {0x06, Legacy::kFixed, "radius"},
    {0x0a, Legacy::kFixed, "radius-log"},
    {0x0e, Legacy::kFixed, "base-angle"},
    {0x12, Legacy::kFixed, "thinness"},
    {0x16, Legacy::kFloatFrom6, "spread"},
    {0x1e, Legacy::kFloatFrom6, "flow"},
    {0x22, Legacy::kFloatFrom6, "min-flow"},
    {0x26, Legacy::kFloatFrom6, "mouse-pressure"},
    {0x2a, Legacy::kFloatFrom6, "mouse-tilt"},
    {0x2e, Legacy::kFloatFrom6, "mouse-bearing"},
    {0x32, Legacy::kFloatFrom6, "mouse-wheel"},
    {0x36, Legacy::kInt16, "profile"},
    {0x38, Legacy::kUnused16, nullptr},
    {0x3a, Legacy::kUnused32, nullptr},
    {0x3e, Legacy::kUnused16, nullptr},
    {0x40, Legacy::kUnused16, nullptr},
    {0x42, Legacy::kFloatFrom6, "feature-size"},
    {0x46, Legacy::kFloatFrom6, "damping"},
    {0x4a, Legacy::kFixed, "delta-angle"},
    {0x4e, Legacy::kFixed, "min-angle"},
    {0x52, Legacy::kFixed, "factor"},
    {0x56, Legacy::kFixed, "rand-rad"},
    {0x5a, Legacy::kFixed, "speckle-scale"},
    {0x5e, Legacy::kFixed, "scale-size"},
    {0x62, Legacy::kWord32, "brush-control-flags"},
    {0x66, Legacy::kWord32, "brush-control-flags2"},
    {0x6a, Legacy::kInt16, "dab-type"},
    {0x6c, Legacy::kInt16, "ncubicintermediates"},
    {0x6e, Legacy::kFixed, "direction"},
    {0x72, Legacy::kInt16, "version-number"},
    {0x74, Legacy::kInt16, "pen-type"},
    {0x76, Legacy::kInt16, "behavior-flags"},
    {0x78, Legacy::kFixed, "grain"},
    {0x7c, Legacy::kFixed, "advance"},
    {0x80, Legacy::kFixed, "min-advance"},
    {0x84, Legacy::kFixed, "jitter"},
    {0x8a, Legacy::kFixed, "h-jitter"},
    {0x8e, Legacy::kFixed, "s-jitter"},
    {0x92, Legacy::kFixed, "v-jitter"},
    {0x96, Legacy::kInt8, "feature-size-animator"},
    {0x97, Legacy::kInt8, "radius-animator"},
    {0x98, Legacy::kInt8, "flow-animator"},
    {0x99, Legacy::kInt8, "jitter-animator"},
    {0x9a, Legacy::kInt16, "clone-jitter-amount"},
    {0x9c, Legacy::kInt16, "clone-jitter-time-threshold"},
    {0x9e, Legacy::kInt8, "clone-sample"},
    {0xa0, Legacy::kInt8, "brush-source"},
    {0xa1, Legacy::kInt8, "grain-animator"},
    {0xa2, Legacy::kFloatFrom6, "smoothing"},
    {0xa6, Legacy::kFloatFrom6, "depth"},
    {0xaa, Legacy::kInt8, "jitter-strokes"},
    {0xac, Legacy::kInt16, "njitter"},
    {0xae, Legacy::kInt8, "color-variability-type"},
    {0xaf, Legacy::kInt8, "graduation-animator"},
    {0xb0, Legacy::kResat, "resat"},
    {0xb2, Legacy::kBleed, "bleed"},
    {0xb4, Legacy::kInt8, "continuous-time-deposition"},
    {0xb5, Legacy::kInt8, "opacity-animator"},
    {0xb6, Legacy::kFixed, "opacity"},
    {0xba, Legacy::kInt8, "wet"},
    {0xbb, Legacy::kInt8, "pressure-radius"},
    {0xbc, Legacy::kInt8, "z-drawing-type"},
    {0xbd, Legacy::kInt8, "angle-animator"},
    {0xbe, Legacy::kFixed, "wet-fringe"},
    {0xc2, Legacy::kInt16, "post-diffuse"},
    {0xc4, Legacy::kInt8, "tapering-resat"},
    {0xc6, Legacy::kUInt8, "z-drawing-mask"},
    {0xc7, Legacy::kInt8, "rank1-animator"},
    {0xc8, Legacy::kRankFlags, "behavior-flags"},
    {0xc9, Legacy::kInt8, "rank2-animator"},
    {0xca, Legacy::kFixed, "contact-angle"},
    {0xce, Legacy::kUInt8, "clone-type"},
    {0xcf, Legacy::kInt8, "bleed-animator"},
    {0xd0, Legacy::kUInt8, "clone-flags"},
    {0xd1, Legacy::kInt8, "resat-animator"},
    {0xd2, Legacy::kFixed, "bristle-scale"},
    {0xd6, Legacy::kFixed, "turn"},
    {0xda, Legacy::kFixed, "resat-taper-dist"},
    {0xde, Legacy::kInt8, "depth-animator"},
    {0xdf, Legacy::kInt8, "rank3-animator"},
    {0xe0, Legacy::kInt16, "stroke-type"},
    {0x1aa, Legacy::kFloatFrom6, "plow"},
    {0x1c2, Legacy::kInt16, "pen-control-flags"},
};

// Many four-byte fields lie at offsets that are not multiples of four, such as 0x02, so the value
// is copied out instead of read through a cast pointer. There is no bounds check here: the caller
// must have made sure of the record's length.
template <typename T>
T at(const uint8_t* bytes, int32_t offset) {
  T v;
  std::memcpy(&v, bytes + offset, sizeof v);
  return v;
}

// A double holds any 32-bit integer and any float exactly, so one setter can serve flag words and
// reals alike.
void set(BrushVariantRecord& r, const char* attribute, double value) {
  set_field_number(r, record_field(attribute), value);
}

// The expression sources and the "None" they fall back to.
constexpr int8_t kNone = 1;

// Step 5 inserted a source at 5: those above 4 move up by one.
void make_room_at_five(int8_t& source) {
  // 4 stays 4, 5 becomes 6. A second pass over the same source would move it again, so each source
  // may go through here once in an upgrade.
  if (source > 4) ++source;
}

void repair_source(int8_t& source, int8_t last) {
  if (source < 1 || source > last) source = kNone;
}

// Written as a negated inside test so that a NaN, for which both comparisons are false, counts as
// outside.
bool outside(float v, float low, float high) { return !(v >= low && v <= high); }

constexpr float kThreeHalvesPi = 4.712389f;

// Spreads the single direction setting over the separate weights. A record that came through the
// version 5 step has direction 0 by then, so all its weights become 0.
void set_direction_weights(BrushVariantRecord& r) {
  for (float* w : {&r.direction_angle, &r.direction_bleed, &r.direction_color, &r.direction_depth,
                   &r.direction_feature, &r.direction_flow, &r.direction_grain, &r.direction_jitter,
                   &r.direction_opacity, &r.direction_rank, &r.direction_resaturation, &r.direction_size,
                   &r.direction_volume})
    *w = r.direction;
}

// The block is 32 + 4 + 32 = 68 bytes, and the identifier and data buffers must each take 32. The
// length byte is copied as found; from_legacy_variant limits it afterwards.
void copy_plugin_block(const uint8_t* block, uint8_t* identifier, uint32_t* code, uint8_t* data) {
  std::memcpy(identifier, block, kLegacyPluginNameBytes);
  std::memcpy(code, block + kLegacyPluginNameBytes, sizeof *code);
  std::memcpy(data, block + kLegacyPluginNameBytes + 4, kLegacyPluginDataBytes);
}

}  // namespace

void convert_legacy_variant_fields(const uint8_t* legacy, BrushVariantRecord& r) {
  // The version is read straight from the bytes before the loop, because it decides how the reals
  // are to be read. Below 6, the fields of form kFloatFrom6 are left alone here, and the version 5
  // step of the upgrade then gives every one of them a value.
  const bool floats = at<int16_t>(legacy, kLegacyVariantVersionOffset) >= kLegacyFloatVersion;
  for (const LegacyField& f : kFields) {
    switch (f.form) {
      case Legacy::kInt8: set(r, f.attribute, at<int8_t>(legacy, f.offset)); break;
      case Legacy::kUInt8: set(r, f.attribute, at<uint8_t>(legacy, f.offset)); break;
      case Legacy::kInt16: set(r, f.attribute, at<int16_t>(legacy, f.offset)); break;
      case Legacy::kWord32: set(r, f.attribute, at<uint32_t>(legacy, f.offset)); break;
      // The stored number runs the other way from the setting: 65535 gives 0, and 32767 gives
      // 32768 / 65536 = 0.5. Bleed, below, is not reversed: 32768 gives 0.5.
      case Legacy::kResat: set(r, f.attribute, (65535.0 - at<uint16_t>(legacy, f.offset)) / 65536.0); break;
      case Legacy::kBleed: set(r, f.attribute, at<uint16_t>(legacy, f.offset) / 65536.0); break;
      case Legacy::kRankFlags: break;  // after the flags word itself
      case Legacy::kFixed:
        // The same four bytes have two readings. In an older record 0x00018000 is 98304 / 65536 =
        // 1.5.
        if (floats) set(r, f.attribute, at<float>(legacy, f.offset));
        else set(r, f.attribute, at<int32_t>(legacy, f.offset) * (1.0 / 65536.0));
        break;
      case Legacy::kFloatFrom6:
        if (floats) set(r, f.attribute, at<float>(legacy, f.offset));
        break;
      case Legacy::kUnused16:
      case Legacy::kUnused32: break;
    }
  }
  // Setting "behavior-flags" replaces the whole word, so these bits can only be added once that is
  // done. A pass of its own keeps this independent of the table's order. A byte of 0x05 sets bits
  // 16 and 18.
  for (const LegacyField& f : kFields)
    if (f.form == Legacy::kRankFlags) r.behavior_flags |= static_cast<uint32_t>(legacy[f.offset] & 0xF) << 16;
}

void upgrade_variant_record(BrushVariantRecord& r) {
  // A reference, so raising v also raises the record's own version. It is not raised past 6: a
  // second call on an upgraded record would run the later steps again and put their defaults over
  // its settings.
  int16_t& v = r.version_number;
  if (v == 6) {
    // Meant for records that arrive as version 6. One raised to 6 further down does not come
    // through here, and has these same bits cleared instead.
    r.dab_flags |= 0x60;
  } else {
    if (v == 0) {
      // Version 0 keeps part of the pen type in behaviour bit 0, which adds 4 before the
      // renumbering. Type 3 with the bit set is 7 and becomes 9; without it, 3 becomes 1. Sums
      // outside 1 to 8 are kept as they are.
      int16_t m = static_cast<int16_t>(r.pen_type + ((r.behavior_flags & 0x1) ? 4 : 0));
      static constexpr int16_t kRenumbered[9] = {0, 2, 3, 1, 1, 5, 6, 9, 8};
      if (m >= 1 && m <= 8) m = kRenumbered[m];
      r.pen_type = m;
      v = 1;
    }
    // This also takes in records just raised from 0 to 1. Opacity follows grain here, replacing
    // what the conversion read from the opacity fields.
    if (v < 3) {
      r.opacity_animator = r.grain_animator;
      r.opacity = r.grain;
    }
  }
  // A zero factor marks the whole group as unset, so the four values are replaced together,
  // whatever the version.
  if (r.factor == 0.0f) {
    r.factor = 0.25f;
    r.rand_rad = 0.5f;
    r.speckle_scale = 5.0f;
    r.scale_size = 0.0f;
  }
  if (v < 5) {
    // The first match wins: with dab flag 0x10 set the type is 3, even if behaviour bit 0x2 is set
    // too. Version 5 records keep the stroke type they carry.
    r.stroke_type = (r.dab_flags & 0x10) ? 3 : (r.behavior_flags & 0x2) ? 2 : r.jitter_strokes ? 1 : 0;
    r.clone_type = 0;
    v = 5;
  }
  // Everything below 6 passes through this step. Among the rest it turns the minimum radius into a
  // fraction of the radius: a minimum of 2 with a radius of 8 becomes 0.25.
  if (v == 5) {
    const uint32_t old_dab_flags = r.dab_flags;
    // Keeps bits 0, 1, 2, 4 and 5. The rank bits 16 to 19 added by the conversion go as well, so
    // they last only in records of version 6 or later.
    r.behavior_flags &= 0x37;
    r.dab_flags &= ~0x60u;
    r.feature_size_animator = kNone;
    r.flow_animator = kNone;
    r.spread = 0.68f;
    r.flow = 400.0f;
    r.min_flow = 0.0f;
    r.mouse_pressure = 1.0f;
    r.mouse_tilt = 0.0f;
    r.mouse_bearing = 0.0f;
    r.mouse_wheel = 1.0f;
    r.feature_size = 1.0f;
    r.damping = 0.5f;
    // Tested in the order 0x1, 0x8, 0x4, so flags of 0xC give type 2, not 3.
    r.dab_type = (old_dab_flags & 0x1) ? 1 : (old_dab_flags & 0x8) ? 2 : (old_dab_flags & 0x4) ? 3 : 0;
    r.brush_source = 0;
    r.color_variability_type = 0;
    r.continuous_time_deposition = 0;
    // A record without a radius keeps its fraction rather than becoming infinite.
    if (r.radius != 0.0f) r.min_radius_fraction /= r.radius;
    r.ncubicintermediates = 0;
    r.direction = 0.0f;
    r.smoothing = 1.0f;
    r.depth = 1.0f;
    r.plow = 1.0f;
    r.z_drawing_type = 1;
    r.z_drawing_mask = 1;
    // The feature size and flow sources are absent because they were set to None just above, and
    // the volume source is moved in the next step. A source of 7 becomes 8.
    for (int8_t BrushVariantRecord::*source :
         {&BrushVariantRecord::radius_animator, &BrushVariantRecord::jitter_animator,
          &BrushVariantRecord::grain_animator, &BrushVariantRecord::graduation_animator,
          &BrushVariantRecord::opacity_animator, &BrushVariantRecord::angle_animator,
          &BrushVariantRecord::rank1_animator, &BrushVariantRecord::rank2_animator,
          &BrushVariantRecord::bleed_animator, &BrushVariantRecord::resat_animator,
          &BrushVariantRecord::depth_animator, &BrushVariantRecord::rank3_animator})
      make_room_at_five(r.*source);
    v = 6;
  }
  // Steps 6 to 9 fall through: each later layout added the fields of the steps after it.
  bool oils = false;
  bool hard_media = false;
  // The starting version picks the point of entry: 6, which includes records raised to it above,
  // takes all the defaults, 7 the direction weights, oil and hard media, 8 oil and hard media, 9
  // hard media alone. Any other version takes none of them.
  if (v == 6) {
    r.liquid_ink_type = 1;
    r.volume = 1.2f;
    r.min_volume = 1.0f;
    r.min_feature_size = 1.0f;
    r.smoothness = 1.42f;
    r.random_size = 0.3f;
    r.random_volume = 0.3f;
    r.bristle_random_size = 0.7f;
    r.bristle_random_volume = 0.6f;
    r.bristle_fraction = 0.42f;
    make_room_at_five(r.volume_animator);
    r.wetness = 38.0f;
    r.pickup = 0.0f;
    r.dry_rate = 0.03f;
    r.evaporation_threshold = 0.53f;
    r.diffusion_amount = 0.87f;
    r.capillary_factor = 0.005f;
    r.grain_soak_in = 0.0f;
    r.diffuse_direction = kThreeHalvesPi;
    r.diffuse_direction_amount = 0.0f;
    r.diffuse_accurate = 1;
    // Types 22, 23 and 24 become 35, 36 and 37.
    if (r.pen_type >= 22 && r.pen_type <= 24) r.pen_type = static_cast<int16_t>(r.pen_type + 13);
    set_direction_weights(r);
    r.delayed_diffuse = 1;
    oils = true;
  } else if (v == 7) {
    set_direction_weights(r);
    r.delayed_diffuse = 1;
    oils = true;
  } else if (v == 8) {
    oils = true;
  } else if (v == 9) {
    hard_media = true;
  }
  if (oils) {
    r.oil_load = 0.35f;
    r.oil_viscosity = 0.2f;
    r.oil_blend = 0.25f;
    r.oil_bristling = 1.0f;
    r.oil_clumpiness = 0.25f;
    r.oil_wetness = 0.5f;
    r.oil_trailoff = 0.5f;
    r.oil_subtractive = 0;
    r.oil_dirty_mode = 0;
    r.boost = 0.0f;
    r.oil_profile = 8;
    // A record too old for the oil fields is also too old for the ones below, so the oil step
    // always leads on to the next.
    hard_media = true;
  }
  if (hard_media) {
    r.dm_fanness = 0.1f;
    r.dm_roundness = 1.0f;
    r.dm_profile = 1.0f;
    r.dm_length = 3.0f;
    r.dm_rigidity = 0.5f;
    r.dm_friction = 0.5f;
    r.dm_height_min = 0.5f;
    r.use_feature_map = 0;
    r.min_feature_map = 0.0f;
    r.max_feature_map = 20.0f;
    r.min_feature_rad = 1.0f;
    r.max_feature_rad = 100.0f;
    r.min_x_squeeze = r.min_y_squeeze = r.max_x_squeeze = r.max_y_squeeze = 1.0f;
    r.squeeze_log = 2.0f;
    r.min_grain = 0.0f;
    r.max_grain = 1.0f;
    r.velocity_bias = 1.0f;
  }
  // These settings are judged as a group: a smoothing of 2.5 also resets a depth and a plow that
  // were in range.
  if (outside(r.smoothing, 0, 2) || outside(r.depth, 0, 3) || r.z_drawing_type < 1 || r.z_drawing_type > 5 ||
      outside(r.plow, 0, 1)) {
    r.smoothing = r.depth = r.plow = 1.0f;
    r.z_drawing_type = 1;
    r.z_drawing_mask = 1;
  }
  // This has to follow the move at five. A source of 10 in a version 5 record is 11 by now: past
  // the end for these, so it becomes None, but still valid for the rank sources below.
  for (int8_t* s : {&r.graduation_animator, &r.angle_animator, &r.bleed_animator, &r.resat_animator,
                    &r.depth_animator, &r.feature_size_animator, &r.flow_animator})
    repair_source(*s, 10);
  for (int8_t* s : {&r.rank1_animator, &r.rank2_animator, &r.rank3_animator}) repair_source(*s, 11);
}

bool from_legacy_variant(BrushVariantRecord& r, const uint8_t* legacy, int32_t size, const unsigned char* name) {
  // The only failure, tested before anything is written, which is what leaves the record
  // unchanged. Past it, all the fixed offsets used below lie inside the bytes.
  if (!legacy || size < kLegacyVariantBytes) return false;
  convert_legacy_variant_fields(legacy, r);
  // The name comes from the caller, not from the name held in the legacy record. It is cut to the
  // room in variant_name, and a null name gives an empty one.
  const size_t name_length = name ? std::min<size_t>(name[0], sizeof r.variant_name - 1) : 0;
  r.variant_name[0] = static_cast<uint8_t>(name_length);
  if (name_length) std::memcpy(r.variant_name + 1, name + 1, name_length);
  const uint8_t* brush_plugin = legacy + kLegacyBrushPluginOffset;
  const uint8_t* floater_plugin = legacy + kLegacyFloaterPluginOffset;
  // The number is bound only when the record says it carries plug-in data and the identifier's
  // length byte is not zero.
  if ((at<uint16_t>(legacy, kLegacyVariantFlagsOffset) & kVariantCarriesBrushPluginData) && brush_plugin[0] != 0) {
    unsigned char identifier[kLegacyPluginNameBytes + 1] = {};
    std::memcpy(identifier, brush_plugin, kLegacyPluginNameBytes);
    // The length is limited in a copy, since the legacy bytes are const. A length byte of 200
    // becomes 31, the most characters that fit behind it in 32 bytes.
    identifier[0] = static_cast<unsigned char>(std::min<int>(identifier[0], kLegacyPluginNameBytes - 1));
    assign_brush_plugin_id(identifier, r);
  }
  upgrade_variant_record(r);
  // The jitters were taken by the field conversion, 16.16 or float by the record's version.
  copy_plugin_block(brush_plugin, r.identifier, &r.res_type, r.private_data);
  // Both blocks are copied whatever the flag tested above says; the flag governs only the binding
  // of the number.
  copy_plugin_block(floater_plugin, r.pf_identifier, &r.pf_res_type, r.pf_private_data);
  for (uint8_t* identifier : {r.identifier, r.pf_identifier})
    identifier[0] = static_cast<uint8_t>(std::min<int>(identifier[0], kLegacyPluginNameBytes - 1));
  return true;
}

bool fill_from_legacy_brush(BrushVariantRecord& record, TbxHandle legacy, const unsigned char* variant_name) {
  // Covers both a null handle and a handle whose block is gone. A block that is too short is left
  // to from_legacy_variant to refuse, and no byte order is changed on this way in.
  if (!legacy || !*legacy) return false;
  return from_legacy_variant(record, reinterpret_cast<const uint8_t*>(*legacy), tbx_get_handle_size(legacy),
                             variant_name);
}

void swap_legacy_variant_bytes(uint8_t* legacy, int32_t size) {
  auto swap = [&](int32_t offset, int32_t width) {
    // A field that does not fit whole is left alone, so a short record never gets half a field
    // reversed. With a size of 0x74 the version at 0x72 is still swapped, the pen type at 0x74 is
    // not.
    if (offset < 0 || offset + width > size) return;
    std::reverse(legacy + offset, legacy + offset + width);
  };
  for (const LegacyField& f : kFields) {
    switch (f.form) {
      case Legacy::kInt16:
      case Legacy::kResat:
      case Legacy::kBleed:
      case Legacy::kUnused16: swap(f.offset, 2); break;
      case Legacy::kWord32:
      case Legacy::kFixed:
      case Legacy::kFloatFrom6:
      case Legacy::kUnused32: swap(f.offset, 4); break;
      case Legacy::kInt8:
      case Legacy::kUInt8:
      case Legacy::kRankFlags: break;
    }
  }
  // Of each plug-in block only the four-byte code, at 0x224 and 0x268, is reversed. The
  // identifiers are text, and the plug-in's own settings stay in the order they were stored in.
  swap(kLegacyBrushPluginOffset + kLegacyPluginNameBytes, 4);
  swap(kLegacyFloaterPluginOffset + kLegacyPluginNameBytes, 4);
}
