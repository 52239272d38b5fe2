/*
 * Checks how brush records of the old layout become a BrushVariantRecord: reading the fields,
 * adding or repairing values by version, copying the name and plug-in blocks, and swapping the
 * stored byte order. fixture() builds the same field values for whichever version is asked for, as
 * 16.16 fixed point before version 6 and as floats from then on. converted() runs the full
 * conversion over a sample_record(), so a field the conversion leaves alone still shows the
 * sample's value. Differences between the versions' tests therefore come from the version and from
 * the few bytes each test changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "brush_files_fixture.h"
#include "brushes/legacy/legacy_variant.h"
#include "tbx_memory.h"

namespace {

using brushtest::sample_record;

// A legacy record in memory order, built field by field at the offsets of the stored layout.
struct LegacyBytes {
  // Parentheses give a buffer of kLegacyVariantBytes zeros; braces would make a list of the two
  // numbers.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kLegacyVariantBytes, 0);
  template <typename T>
  LegacyBytes& put(int offset, T value) {
    // Copied bytewise because many offsets, such as 0x0a and 0x52, are not aligned for a four-byte
    // value. The bytes land in the machine's own order, and nothing checks that the offset lies
    // inside the buffer.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return *this;
  }
  LegacyBytes& i8(int offset, int8_t v) { return put(offset, v); }
  LegacyBytes& i16(int offset, int16_t v) { return put(offset, v); }
  LegacyBytes& u16(int offset, uint16_t v) { return put(offset, v); }
  LegacyBytes& u32(int offset, uint32_t v) { return put(offset, v); }
  // 16.16 fixed point, rounded to the nearest step: 1.25 is stored as 81920. Values must stay
  // below 32768 in size to fit.
  LegacyBytes& fixed(int offset, double v) { return put(offset, static_cast<int32_t>(std::lround(v * 65536.0))); }
  LegacyBytes& f32(int offset, float v) { return put(offset, v); }
  // A real field of either kind, as the version says.
  LegacyBytes& real(int offset, double v, int16_t version) { return version >= 6 ? f32(offset, float(v)) : fixed(offset, v); }
};

// The fields every fixture carries, in the form of its version.
LegacyBytes fixture(int16_t version) {
  LegacyBytes b;
  // The version is stored in the record as well as deciding the form of the reals; the two must
  // agree, or the conversion reads floats as fixed point or the reverse.
  b.i16(0x72, version);
  b.real(0x02, 5.0, version);   // min-radius-fraction (a size before version 6)
  b.real(0x06, 20.0, version);  // radius
  b.real(0x0a, 1.25, version);  // radius-log
  b.real(0x0e, 0.5, version);   // base-angle
  b.real(0x12, 0.75, version);  // thinness
  b.real(0x52, 0.125, version); // factor
  b.real(0x56, 0.25, version);
  b.real(0x5a, 3.0, version);
  b.real(0x5e, 0.5, version);
  b.real(0x78, 0.375, version);  // grain
  b.real(0x7c, 0.2, version);    // advance
  b.real(0x8a, 0.0625, version); // h-jitter
  b.real(0x8e, 0.125, version);
  b.real(0x92, 0.25, version);
  b.real(0xb6, 0.625, version);  // opacity
  b.real(0xca, 30.0, version);   // contact-angle
  b.i16(0x36, 3).i16(0x6a, 2).i16(0x74, 7).i16(0x76, 0x21).i16(0x6c, 4);
  // The animator numbers lie on both sides of 5, where the old numbering shifts: version 3 keeps 4
  // and turns 5, 6 and 7 into 6, 7 and 8.
  b.i8(0x97, 4).i8(0xa1, 6).i8(0xb5, 2).i8(0xbd, 5).i8(0xc7, 7).i8(0xaf, 3);
  b.u16(0xb0, 0x4000).u16(0xb2, 0x8000);  // resat (65535 - v) / 65536, bleed v / 65536
  // A signed byte of -1 shows whether the field is widened with its sign; read as unsigned it
  // would become 255.
  b.i8(0xa0, -1).i8(0xae, 2);
  b.u32(0x62, 0x80000001u).u32(0x66, 0x40000000u);
  b.i8(0xc8, 0x5);  // Rank1Invert and Rank3Invert
  b.i16(0x1c2, 0x1);
  // Values where no field of the version lies: they must not be taken.
  if (version < 6) b.u32(0x16, 0xDEADBEEF).u32(0x1e, 0xDEADBEEF).u32(0x42, 0xDEADBEEF).u32(0x1aa, 0xDEADBEEF);
  return b;
}

BrushVariantRecord converted(const LegacyBytes& b, const char* name = "Old Chalk") {
  // Starts from the sample rather than zeros, so tests can tell a field set to zero from one not
  // touched.
  BrushVariantRecord r = sample_record();
  // A refused conversion is recorded as a failure but does not stop the test; the record is
  // returned all the same.
  EXPECT_TRUE(from_legacy_variant(r, b.bytes.data(), static_cast<int32_t>(b.bytes.size()), tbxtest::PStr(name).bytes));
  return r;
}

TEST(LegacyVariant, FieldsComeFromTheirOffsetsInTheVersionsForm) {
  for (int16_t version : {3, 6}) {
    BrushVariantRecord r = sample_record();
    // This step reads fields and does nothing more: version 3 is still 3 afterwards, and the later
    // defaults and renumbering come only with from_legacy_variant.
    convert_legacy_variant_fields(fixture(version).bytes.data(), r);
    EXPECT_EQ(r.version_number, version);
    EXPECT_FLOAT_EQ(r.radius, 20.0f);
    EXPECT_FLOAT_EQ(r.thinness, 0.75f);
    EXPECT_FLOAT_EQ(r.opacity, 0.625f);
    EXPECT_FLOAT_EQ(r.contact_angle, 30.0f);
    // The stored value runs the other way: 0x4000 gives 49151 / 65536, about 0.75.
    EXPECT_FLOAT_EQ(r.resat, (65535 - 0x4000) / 65536.0f);
    EXPECT_FLOAT_EQ(r.bleed, 0.5f);
    EXPECT_EQ(r.brush_source, -1);  // widened with its sign
    EXPECT_EQ(r.profile, 3);
    // The 0x21 comes from the word at 0x76; the 0x5 from the byte at 0xc8 arrives 16 bits higher,
    // as 0x50000.
    EXPECT_EQ(r.behavior_flags, 0x21u | 0x50000u);
    EXPECT_EQ(r.brush_control_flags, 0x80000001u);
    EXPECT_EQ(r.pen_control_flags, 0x1u);
    EXPECT_EQ(r.rank1_animator, 7);
    if (version < 6) {
      // The fixture put 0xDEADBEEF at this field's later offset, so reading it for an old version
      // would be noticed.
      EXPECT_EQ(r.spread, sample_record().spread);  // left alone
    }
  }
}

TEST(LegacyVariant, VersionThreeGetsTheLaterDefaultsWhateverItsBytesSay) {
  const BrushVariantRecord r = converted(fixture(3));
  // Older records come out as version 6, while the version 10 test expects its number to stay.
  EXPECT_EQ(r.version_number, 6);
  EXPECT_FLOAT_EQ(r.spread, 0.68f);
  EXPECT_FLOAT_EQ(r.flow, 400.0f);
  EXPECT_FLOAT_EQ(r.feature_size, 1.0f);
  EXPECT_FLOAT_EQ(r.plow, 1.0f);
  // 5.0 / 20.0, the stored size over the stored radius.
  EXPECT_FLOAT_EQ(r.min_radius_fraction, 0.25f);  // a size then, a fraction of the radius now
  EXPECT_EQ(r.stroke_type, 0);
  EXPECT_EQ(r.dab_type, 0);
  EXPECT_EQ(r.behavior_flags, 0x21u);  // only the bits the old layout knew
  EXPECT_EQ(r.radius_animator, 4);
  EXPECT_EQ(r.grain_animator, 7);  // a source was inserted at 5
  EXPECT_EQ(r.angle_animator, 6);
  EXPECT_EQ(r.rank1_animator, 8);
  EXPECT_EQ(r.z_drawing_type, 1);
  EXPECT_EQ(r.liquid_ink_type, 1);
  EXPECT_FLOAT_EQ(r.wetness, 38.0f);
  EXPECT_EQ(r.oil_profile, 8);
  EXPECT_FLOAT_EQ(r.dm_length, 3.0f);
  EXPECT_FLOAT_EQ(r.velocity_bias, 1.0f);
  EXPECT_FLOAT_EQ(r.h_jitter, 0.0625f);
  EXPECT_EQ(r.dab_flags & 0x60u, 0u);
}

TEST(LegacyVariant, VersionZeroRenumbersItsMethodsAndTakesOpacityFromGrain) {
  LegacyBytes b = fixture(0);
  b.i16(0x76, 0x0);  // grain bit clear
  BrushVariantRecord r = converted(b);
  // Without the grain bit 7 becomes 9, while 3 becomes 1 below, so the renumbering is not a fixed
  // shift.
  EXPECT_EQ(r.pen_type, 9);
  // 0.375 is the grain at 0x78; the 0.625 stored at the opacity offset is ignored for this
  // version.
  EXPECT_FLOAT_EQ(r.opacity, 0.375f);
  EXPECT_EQ(r.opacity_animator, 7);  // the grain animator's 6, moved up at 5
  b.i16(0x76, 0x1).i16(0x74, 2);     // grain bit: 2 + 4 = 6, kept
  EXPECT_EQ(converted(b).pen_type, 6);
  b.i16(0x74, 3).i16(0x76, 0x0);
  EXPECT_EQ(converted(b).pen_type, 1);
}

TEST(LegacyVariant, VersionFiveDerivesItsDabTypeAndStrokeType) {
  LegacyBytes b = fixture(5);
  // 0x20 selects the dab type and is then gone from the flags, which leaves 0x8.
  b.i16(0x00, 0x8 | 0x20);
  BrushVariantRecord r = converted(b);
  EXPECT_EQ(r.dab_type, 2);
  EXPECT_EQ(r.dab_flags, 0x8u);
  b = fixture(4);
  b.i16(0x00, 0x10).i16(0x76, 0x2);
  r = converted(b);
  EXPECT_EQ(r.stroke_type, 3);
  EXPECT_EQ(r.clone_type, 0);
  // The changes add up: 0x2 is still set at 0x76 here, which gives stroke type 2. Clearing it
  // below, with 0xaa still 1, gives 1.
  b.i16(0x00, 0).i8(0xaa, 1);
  EXPECT_EQ(converted(b).stroke_type, 2);
  b.i16(0x76, 0);
  EXPECT_EQ(converted(b).stroke_type, 1);
}

TEST(LegacyVariant, VersionSixKeepsItsFloatsAndMovesItsWetMethods) {
  LegacyBytes b = fixture(6);
  b.f32(0x16, 0.3f).f32(0x1e, 12.0f).f32(0x6e, 0.4f).f32(0x1aa, 0.5f).i16(0x74, 23).i8(0xbc, 1);
  const BrushVariantRecord r = converted(b);
  EXPECT_EQ(r.version_number, 6);
  EXPECT_FLOAT_EQ(r.spread, 0.3f);
  EXPECT_FLOAT_EQ(r.flow, 12.0f);
  EXPECT_FLOAT_EQ(r.plow, 0.5f);
  // The same 5.0 that version 3 divides by the radius is taken as it stands from version 6 on.
  EXPECT_FLOAT_EQ(r.min_radius_fraction, 5.0f);  // no longer divided
  EXPECT_EQ(r.dab_flags & 0x60u, 0x60u);
  EXPECT_EQ(r.pen_type, 36);
  // One stored value, at 0x6e, feeds both direction fields.
  EXPECT_FLOAT_EQ(r.direction_size, 0.4f);
  EXPECT_FLOAT_EQ(r.direction_volume, 0.4f);
  EXPECT_EQ(r.delayed_diffuse, 1);
  // Three quarters of a turn in radians, 270 degrees.
  EXPECT_FLOAT_EQ(r.diffuse_direction, 4.712389f);
  EXPECT_FLOAT_EQ(r.oil_load, 0.35f);
  EXPECT_FLOAT_EQ(r.max_feature_map, 20.0f);
  EXPECT_FLOAT_EQ(r.h_jitter, 0.0625f);  // a float from version 6 on, not 16.16
}

TEST(LegacyVariant, VersionTenIsOnlyRepaired) {
  LegacyBytes b = fixture(10);
  // The same 11 goes into two animators because their upper limits differ: one is reset to 1, the
  // other keeps it.
  b.f32(0xa6, 4.0f).f32(0xa2, 0.5f).i8(0xbc, 3).i8(0xc6, 2).i8(0xaf, 11).i8(0xc7, 11).i8(0x97, 12);
  BrushVariantRecord r = converted(b);
  EXPECT_EQ(r.version_number, 10);
  EXPECT_FLOAT_EQ(r.depth, 1.0f);
  EXPECT_FLOAT_EQ(r.smoothing, 1.0f);
  EXPECT_FLOAT_EQ(r.plow, 1.0f);
  EXPECT_EQ(r.z_drawing_type, 1);
  EXPECT_EQ(r.z_drawing_mask, 1);
  EXPECT_EQ(r.graduation_animator, 1);  // 11 is beyond its range
  EXPECT_EQ(r.rank1_animator, 11);      // not beyond this one
  EXPECT_EQ(r.radius_animator, 12);     // not repaired at all
  EXPECT_FLOAT_EQ(r.wetness, sample_record().wetness);  // no later field to add
  EXPECT_FLOAT_EQ(r.factor, 0.125f);
  // A stored factor of zero is replaced by 0.25, where the 0.125 above was kept.
  b.f32(0x52, 0.0f);
  r = converted(b);
  EXPECT_FLOAT_EQ(r.factor, 0.25f);
  EXPECT_FLOAT_EQ(r.rand_rad, 0.5f);
  EXPECT_FLOAT_EQ(r.speckle_scale, 5.0f);
  EXPECT_FLOAT_EQ(r.scale_size, 0.0f);
}

TEST(LegacyVariant, VersionsSevenToNineAddOnlyWhatCameLater) {
  LegacyBytes b = fixture(7);
  b.f32(0x6e, 0.5f);
  BrushVariantRecord r = converted(b);
  // For version 7 the value at 0x6e is the direction angle. Version 9 below holds the same bytes
  // there, yet the sample's angle must survive.
  EXPECT_FLOAT_EQ(r.direction_angle, 0.5f);
  EXPECT_FLOAT_EQ(r.boost, 0.0f);
  b = fixture(9);
  b.f32(0x6e, 0.5f);
  r = converted(b);
  EXPECT_FLOAT_EQ(r.direction_angle, sample_record().direction_angle);
  EXPECT_FLOAT_EQ(r.boost, sample_record().boost);
  // Version 9 still lacks this field and gets its default, although boost is already left alone.
  EXPECT_FLOAT_EQ(r.dm_fanness, 0.1f);
}

TEST(LegacyVariant, NameAndPluginBlocksAndNothingBeyond) {
  LegacyBytes b = fixture(6);
  const uint8_t identifier[] = {4, 'G', 'l', 'o', 'w'};
  std::memcpy(b.bytes.data() + kLegacyBrushPluginOffset, identifier, sizeof identifier);
  // Within a plug-in block the code lies 32 bytes in and the private data 36 bytes in, so an
  // identifier has room for its length byte and 31 characters.
  b.u32(kLegacyBrushPluginOffset + 32, 0x474C4F57);
  for (int i = 0; i < 32; ++i) b.bytes[kLegacyBrushPluginOffset + 36 + i] = static_cast<uint8_t>(i + 1);
  b.bytes[kLegacyFloaterPluginOffset] = 31;
  BrushVariantRecord r = converted(b, "Renamed");
  // The name is the one passed in, not one read from the record's bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.variant_name + 1), r.variant_name[0]), "Renamed");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.identifier + 1), r.identifier[0]), "Glow");
  EXPECT_EQ(r.res_type, 0x474C4F57u);
  EXPECT_EQ(r.private_data[31], 32);
  // The old block holds 32 private bytes and the record 44, so the conversion has nothing to put
  // in the rest.
  EXPECT_EQ(r.private_data[32], sample_record().private_data[32]);  // the last 12 bytes stay
  EXPECT_EQ(r.pf_identifier[0], 31);

  BrushVariantRecord untouched = sample_record();
  // One byte too few is enough for a refusal, and it must come before the first write: the
  // comparison below covers the whole record.
  EXPECT_FALSE(from_legacy_variant(untouched, b.bytes.data(), kLegacyVariantBytes - 1, tbxtest::PStr("x").bytes));
  const BrushVariantRecord before = sample_record();
  EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0);
}

TEST(LegacyVariant, TheStoredFormIsBigEndian) {
  LegacyBytes native = fixture(5);
  native.u32(kLegacyBrushPluginOffset + 32, 0x41424344);
  std::vector<uint8_t> stored = native.bytes;
  // Each number is swapped at its own width, so swapping again restores the original bytes, as
  // checked further down.
  swap_legacy_variant_bytes(stored.data(), static_cast<int32_t>(stored.size()));
  EXPECT_EQ(stored[0x72], 0);
  EXPECT_EQ(stored[0x73], 5);
  EXPECT_EQ(stored[0x06], 0);
  EXPECT_EQ(stored[0x07], 20);  // 20.0 in 16.16, highest byte first
  EXPECT_EQ(stored[kLegacyBrushPluginOffset + 32], 'A');
  swap_legacy_variant_bytes(stored.data(), static_cast<int32_t>(stored.size()));
  EXPECT_EQ(stored, native.bytes);
  // Cut right after the version word at 0x72, so the swap has to stop at the length given instead
  // of running through the full layout.
  std::vector<uint8_t> cut(native.bytes.begin(), native.bytes.begin() + 0x74);
  swap_legacy_variant_bytes(cut.data(), static_cast<int32_t>(cut.size()));  // nothing beyond touched
  EXPECT_EQ(cut[0x73], 5);
}

TEST(LegacyVariant, ALoadedResourceConvertsTheSameWay) {
  const LegacyBytes b = fixture(3);
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(b.bytes.size()));
  ASSERT_NE(h, nullptr);
  // The resource is filled in the machine's byte order, so fill_from_legacy_brush must not be
  // given bytes still in the stored order.
  std::memcpy(*h, b.bytes.data(), b.bytes.size());
  BrushVariantRecord r = sample_record();
  ASSERT_TRUE(fill_from_legacy_brush(r, h, tbxtest::PStr("Old Chalk").bytes));
  // The handle is still the caller's after the conversion, and is released here.
  tbx_free_handle(h);
  const BrushVariantRecord expected = converted(b);
  EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);
}

}  // namespace
