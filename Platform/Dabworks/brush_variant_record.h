// Every parameter of a brush variant in one flat record. The host hands the engine the address
// of its current record and copies records whole, so the field order and widths are a fixed
// interface; the members carry the brush-definition attribute names with '-' written as '_'.
#pragma once

#include <cstdint>
#include <type_traits>

// Keeps a brush variant as plain values at fixed offsets and names the numbers that select its
// behaviour. The parameter table finds a field by its byte offset and kind, and
// sanitise_brush_record brings the values into range in place. BuiltDab::build then reads the dab
// type, radius, thinness, angle and profile, and for a static bristle the hair fields too, so the
// values should be in range before it runs. The enumerations and flags in the brush namespace have
// the widths of the fields they describe, and the two dab-type tests sort a record by the kind of
// layer it paints.
struct BrushVariantRecord {
  int16_t version_number;
  int16_t reserved_word;                 // a word neither the host nor the engine reads
  uint8_t variant_name[64];              // length byte, at most 63 characters
  // BuiltDab::build returns null for a value below 0 or above kLastClassicDabType, and for
  // kDabCaptured without a bitmap of positive size.
  int32_t dab_type;
  uint32_t dab_flags;
  int16_t brush_source;
  int16_t stroke_type;
  int16_t pen_type;                      // the method
  int16_t liquid_ink_type;
  uint32_t behavior_flags;
  uint32_t pen_control_flags;
  // Stamping a radius below one pixel uses a radius of 1 and scales the paint by the radius
  // squared, so 0.5 lays a one-pixel dab at a quarter strength.
  float radius;
  float min_radius_fraction;
  float radius_log;
  float base_angle;                      // radians
  float delta_angle;
  float min_angle;
  // Ratio of a round dab's second half axis to its first: radius 20 with thinness 0.25 gives half
  // axes of 20 and 5. The stamp keeps each half axis at half a pixel or more.
  float thinness;
  float min_x_squeeze;
  float min_y_squeeze;
  float max_x_squeeze;
  float max_y_squeeze;
  float squeeze_log;
  float transition_start;
  float transition_finish;
  float spread;
  float feature_size;
  float min_feature_size;
  // A lone byte ahead of a float leaves padding after it, so two records with equal fields can
  // still differ as raw bytes; compare them with Differs.
  uint8_t use_feature_map;
  float min_feature_map;
  float max_feature_map;
  float min_feature_rad;
  float max_feature_rad;
  int32_t profile;
  int32_t oil_profile;
  float wet_fringe;
  // Thickens static bristle hairs: the hair radius is radius * 0.06 * speckle_scale * scale_size *
  // (0.5 + factor), at least 0.6. With radius 50, both scales 1 and factor 0.5 it is 3 pixels,
  // which gives 166 hairs.
  float factor;
  // Pulls each static bristle hair towards the centre by a random share of its distance, up to
  // half of it at 1.
  float rand_rad;
  float speckle_scale;
  float scale_size;
  float bristle_fraction;
  float random_size;
  float bristle_random_size;
  float opacity;
  float grain;
  float min_grain;
  float max_grain;
  int16_t z_drawing_type;
  uint16_t z_drawing_mask;
  float depth;
  float smoothing;
  float plow;
  uint8_t wet;
  uint8_t diffuse_accurate;
  int16_t post_diffuse;
  float smoothness;
  float volume;
  float min_volume;
  float random_volume;
  float bristle_random_volume;
  float wetness;
  float pickup;
  float dry_rate;
  float evaporation_threshold;
  float diffusion_amount;
  float capillary_factor;
  float grain_soak_in;
  float diffuse_direction;               // radians
  float diffuse_direction_amount;
  uint8_t delayed_diffuse;
  float oil_load;
  float oil_viscosity;
  float oil_blend;
  float oil_bristling;
  float oil_clumpiness;
  float oil_wetness;
  float oil_trailoff;
  uint8_t oil_subtractive;
  uint8_t oil_dirty_mode;
  float boost;
  float advance;
  float min_advance;
  float direction;
  uint8_t continuous_time_deposition;
  float flow;
  float min_flow;
  float jitter;
  float damping;
  int16_t ncubicintermediates;
  int16_t njitter;
  uint8_t jitter_strokes;
  uint8_t pressure_radius;
  float contact_angle;
  float bristle_scale;
  float turn;
  int16_t color_variability_type;
  float h_jitter;
  float s_jitter;
  float v_jitter;
  uint32_t foreground_color;             // 0x00RRGGBB
  uint32_t background_color;
  uint8_t clone_sample;
  int16_t clone_jitter_amount;
  int16_t clone_jitter_time_threshold;
  uint8_t clone_type;
  uint8_t clone_flags;
  float resat;
  float bleed;
  float resat_taper_dist;
  uint8_t tapering_resat;
  int8_t radius_animator;
  int8_t angle_animator;
  int8_t feature_size_animator;
  int8_t flow_animator;
  int8_t jitter_animator;
  int8_t opacity_animator;
  int8_t grain_animator;
  int8_t graduation_animator;
  int8_t bleed_animator;
  int8_t resat_animator;
  int8_t depth_animator;
  int8_t rank1_animator;
  int8_t rank2_animator;
  int8_t rank3_animator;
  int8_t volume_animator;
  float mouse_pressure;
  float mouse_tilt;
  float mouse_bearing;
  float mouse_wheel;
  float velocity_bias;
  uint8_t pf_identifier[32];
  uint32_t pf_res_type;
  uint8_t pf_private_data[44];
  uint8_t identifier[32];
  uint32_t res_type;
  uint8_t private_data[44];
  uint32_t brush_control_flags;
  uint32_t brush_control_flags2;
  float dm_fanness;
  float dm_roundness;
  float dm_profile;
  float dm_length;
  float dm_rigidity;
  float dm_friction;
  float dm_height_min;
  float direction_angle;
  float direction_bleed;
  float direction_color;
  float direction_depth;
  float direction_feature;
  float direction_flow;
  float direction_grain;
  float direction_jitter;
  float direction_opacity;
  float direction_rank;
  float direction_resaturation;
  float direction_size;
  float direction_volume;
  int16_t substitution_table;
  int16_t substitution_index;
  // A whole-record copy duplicates this address and not what it points to, so a copy taken during
  // reading shares the parser.
  void* xml_parser;                      // set only while a definition is being read

  // True when the names or any parameter differ, floating-point parameters counting as equal
  // within 0.00001 (texts compare by their length-prefixed characters).
  bool Differs(const BrushVariantRecord& other) const;
};

// A member such as std::string, or a virtual method, would stop the build here. Field order and
// widths are not tested by this and must be kept by hand.
static_assert(std::is_trivially_copyable_v<BrushVariantRecord>,
              "brush records travel as whole-byte copies");

// Values of the record's enumerations and flag sets that the engine acts on.
namespace brush {

// Circular and eraser dabs get the same round coverage from BuiltDab; static bristle and captured
// dabs are sampled from a bitmap.
enum DabType : int32_t {
  kDabCircular = 0,
  kDabSinglePixel = 1,
  kDabStaticBristle = 2,
  kDabCaptured = 3,
  kDabEraser = 4,
  kDabLiquidInkFirst = 14,
  kDabLiquidInkLast = 18,
  kDabWaterColourFirst = 19,
  kDabWaterColourLast = 23,
  kDabTypeCount = 27,
};

// The liquid-ink dab types deposit into a liquid-ink layer's planes.
inline bool is_liquid_ink_dab(int32_t dab_type) { return dab_type >= kDabLiquidInkFirst && dab_type <= kDabLiquidInkLast; }
// The watercolour dab types deposit into a watercolour layer's planes.
inline bool is_water_colour_dab(int32_t dab_type) {
  // Both ends count: 19 and 23 pass, 18 is still liquid ink and 24 is neither.
  return dab_type >= kDabWaterColourFirst && dab_type <= kDabWaterColourLast;
}

enum StrokeType : int16_t {
  kStrokeSingle = 0,
  kStrokeMulti = 1,
  kStrokeRake = 2,
  kStrokeImageHose = 3,
  kStrokePluginFirst = 10,
};

enum Method : int16_t {
  kMethodFlatOverwrite = 1,
  kMethodOpacity = 2,
  kMethodSubtractive = 3,
  kMethodGrainFlatOpacity = 4,
  kMethodCloneOpacity = 11,
  kMethodCloneFlatOverwrite = 13,
  kMethodEraser = 15,
  kMethodFrisket = 28,
  kMethodFlatFrisket = 29,
  kMethodLast = 39,
  kMethodPluginFirst = 100,
};

// Numbering starts at 1, so a zeroed byte is not kExprNone.
enum ExpressionSource : int8_t {
  kExprNone = 1,
  kExprVelocity = 2,
  kExprDirection = 3,
  kExprPressure = 4,
  kExprWheel = 5,
  kExprTilt = 6,
  kExprBearing = 7,
  kExprRotation = 8,
  kExprClone = 9,
  kExprRandom = 10,
  kExprSequential = 11,
};

// profile_value draws the cubic curve for any number without a case of its own, 0 included. Most
// curves fall towards the rim, but kProfileWaterColor rises from 0.6 at the centre towards 1.
enum Profile : int32_t {
  kProfileCusp = 1,
  kProfileCubic = 2,
  kProfileLinear = 3,
  kProfileRounded = 4,
  kProfileWaterColor = 5,
  kProfileTrapezoid = 6,
  kProfilePencil = 7,
  kProfileSoftRound = 8,
  kProfilePointedRake = 9,
  kProfileFlatRake = 10,
  kProfileFlat = 11,
  kProfileChisel = 12,
  kProfileWedge = 13,
  // Shares its value with kProfileWedge, so a switch cannot have a case for both; move it when a
  // profile is added at the end.
  kProfileLast = 13,
};

// Each behaviour is a single bit, so they combine with OR and are tested with AND: grain with
// inverted opacity is 0x101.
constexpr uint32_t kBehaviorGrain = 0x1;
constexpr uint32_t kBehaviorBristleModel = 0x2;
constexpr uint32_t kBehaviorRandomGrainLookup = 0x4;
constexpr uint32_t kBehaviorSizeInvert = 0x8;
constexpr uint32_t kBehaviorRandomCloneLookup = 0x10;
constexpr uint32_t kBehaviorFullEdge = 0x20;
constexpr uint32_t kBehaviorTwoDimensionalWell = 0x40;
constexpr uint32_t kBehaviorJitterInvert = 0x80;
constexpr uint32_t kBehaviorOpacityInvert = 0x100;
constexpr uint32_t kBehaviorGrainInvert = 0x200;
constexpr uint32_t kBehaviorColorInvert = 0x400;
constexpr uint32_t kBehaviorAngleInvert = 0x800;
constexpr uint32_t kBehaviorResaturationInvert = 0x1000;
constexpr uint32_t kBehaviorBleedInvert = 0x2000;
constexpr uint32_t kBehaviorFeatureSizeInvert = 0x4000;
constexpr uint32_t kBehaviorFlowInvert = 0x8000;
constexpr uint32_t kBehaviorDepthInvert = 0x10000;
constexpr uint32_t kBehaviorRank1Invert = 0x20000;
constexpr uint32_t kBehaviorRank2Invert = 0x40000;
constexpr uint32_t kBehaviorRank3Invert = 0x80000;
constexpr uint32_t kBehaviorVolumeInvert = 0x100000;   // has no name in brush definitions
constexpr uint32_t kBehaviorMultiColorBrush = 0x200000;
constexpr uint32_t kBehaviorDeformableBrush = 0x400000;

constexpr uint16_t kZDrawColor = 0x1;
constexpr uint16_t kZDrawDepth = 0x2;

constexpr uint16_t kZDrawInvert = 0x4;
constexpr uint16_t kZDrawSubtract = 0x8;

constexpr uint8_t kCloneObeySourceSelection = 0x01;
constexpr uint8_t kCloneCopySourceSelection = 0x02;
constexpr uint8_t kClone4PtTiling = 0x04;

constexpr uint32_t kPenControlPluginBrush = 0x100;

// Upper bound of what BuiltDab::build accepts. Raising it alone would let new types through to be
// stamped as plain round shapes, since they would have no bitmap.
constexpr int32_t kLastClassicDabType = kDabEraser;

}  // namespace brush
