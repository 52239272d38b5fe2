/*
 * Makes ICC profiles in memory with lcms2 and edits their bytes by hand. The makers build a
 * profile and pass it to finish, which adds the description and version, serialises it and closes
 * the lcms2 handle. The editing functions then work on plain bytes: some patch header fields at
 * fixed offsets, and with_description_element lays the whole tag table out again around an element
 * such as those from mluc_element or desc_element. Multi-byte numbers are written big-endian, as
 * ICC requires.
 */
#include "icm_test_profiles.h"

#include <lcms2.h>

#include <fstream>
#include <stdexcept>

namespace icmtest {

namespace {

void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// cmsWriteTag stores its own duplicate, so the text can be freed at once.
void set_description(cmsHPROFILE p, const std::wstring& description) {
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetWide(text, "en", "US", description.c_str());
  cmsWriteTag(p, cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
}

// The first call, without a buffer, only asks for the length. The profile is closed here, so p
// must not be used by the caller afterwards.
Bytes save(cmsHPROFILE p) {
  cmsUInt32Number n = 0;
  if (!cmsSaveProfileToMem(p, nullptr, &n)) throw std::runtime_error("profile not saved");
  Bytes bytes(n);
  cmsSaveProfileToMem(p, bytes.data(), &n);
  cmsCloseProfile(p);
  return bytes;
}

// The version must be set before saving, because lcms2 chooses the description's element type by
// it when it writes the profile.
Bytes finish(cmsHPROFILE p, const std::wstring& description, double version = 4.3) {
  set_description(p, description);
  cmsSetProfileVersion(p, version);
  return save(p);
}

// Samplers of the CMYK profile's tables, through sRGB.
struct CmykTables {
  cmsHTRANSFORM lab_to_rgb = nullptr;
  cmsHTRANSFORM rgb_to_lab = nullptr;
};

// Called for each node of the table with ink amounts from 0 to 65535. Full cyan without black
// gives RGB (0, 1, 1); full black gives (0, 0, 0) whatever the other inks are.
int cmyk_to_lab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  auto* t = static_cast<CmykTables*>(cargo);
  double rgb[3];
  const double k = in[3] / 65535.0;
  for (int i = 0; i < 3; ++i) rgb[i] = (1.0 - in[i] / 65535.0) * (1.0 - k);
  cmsCIELab lab;
  cmsDoTransform(t->rgb_to_lab, rgb, &lab, 1);
  cmsFloat2LabEncoded(out, &lab);
  // A non-zero result tells lcms2 to go on to the next node.
  return 1;
}

// The inverse of cmyk_to_lab's ink formula. RGB (0.5, 0.25, 0) has m = 0.5, so K is 0.5 and C, M,
// Y are 0, 0.5 and 1; multiplying back gives the same RGB.
int lab_to_cmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  auto* t = static_cast<CmykTables*>(cargo);
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  double rgb[3];
  cmsDoTransform(t->lab_to_rgb, &lab, rgb, 1);
  double m = 0;
  for (double& c : rgb) {
    // Lab nodes outside sRGB can come back below 0 or above 1. Unclamped, they would push the ink
    // amounts out of the 16-bit range.
    c = c < 0 ? 0 : c > 1 ? 1 : c;
    m = std::max(m, c);
  }
  const double k = 1.0 - m;
  for (int i = 0; i < 3; ++i) {
    // Pure black has m = 0, where the division has no meaning; it is printed with black ink alone.
    const double v = m > 0 ? (m - rgb[i]) / m : 0.0;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 32768.
    out[i] = static_cast<cmsUInt16Number>(v * 65535.0 + 0.5);
  }
  out[3] = static_cast<cmsUInt16Number>(k * 65535.0 + 0.5);
  return 1;
}

}  // namespace

Bytes srgb_profile(const std::wstring& description, double version) {
  return finish(cmsCreate_sRGBProfile(), description, version);
}

Bytes linear_rgb_profile(const std::wstring& description) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  // With sRGB's primaries and a straight curve, converting from sRGB changes practically only the
  // tone curve.
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  // The three channels share one curve, so it is freed once.
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(linear);
  return finish(p, description);
}

Bytes cmyk_printer_profile(const std::wstring& description) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // Borrowed by the samplers through cargo. Sampling finishes inside cmsStageSampleCLut16bit, so
  // the two transforms are no longer needed when they are deleted below.
  CmykTables tables;
  tables.rgb_to_lab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  tables.lab_to_rgb = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);

  // Built on LittleCMS's null output profile: its class, spaces and tables are all set anew.
  cmsHPROFILE p = cmsCreateNULLProfile();
  cmsSetDeviceClass(p, cmsSigOutputClass);
  cmsSetColorSpace(p, cmsSigCmykData);
  cmsSetPCS(p, cmsSigLabData);
  cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());

  cmsPipeline* a_to_b = cmsPipelineAlloc(nullptr, 4, 3);
  // Nine points along each of four inks make 9^4 = 6561 nodes; colours between them are
  // interpolated, so conversions are only approximate.
  cmsStage* forward = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(forward, cmyk_to_lab, &tables, 0);
  // The pipeline owns the stage from here on, which is why only the pipelines are freed.
  cmsPipelineInsertStage(a_to_b, cmsAT_END, forward);
  cmsPipeline* b_to_a = cmsPipelineAlloc(nullptr, 3, 4);
  // Three inputs allow a finer grid: 17^3 = 4913 nodes.
  cmsStage* backward = cmsStageAllocCLut16bit(nullptr, 17, 3, 4, nullptr);
  cmsStageSampleCLut16bit(backward, lab_to_cmyk, &tables, 0);
  cmsPipelineInsertStage(b_to_a, cmsAT_END, backward);
  // The same table serves the perceptual, relative colorimetric and saturation intents, so the
  // choice among them does not change the result.
  for (cmsTagSignature sig : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag}) cmsWriteTag(p, sig, a_to_b);
  for (cmsTagSignature sig : {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag}) cmsWriteTag(p, sig, b_to_a);
  cmsPipelineFree(a_to_b);
  cmsPipelineFree(b_to_a);
  cmsDeleteTransform(tables.rgb_to_lab);
  cmsDeleteTransform(tables.lab_to_rgb);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  // Version 2 stores a table alone (without curves around it) as it is.
  return finish(p, description, 2.1);
}

Bytes gray_profile(const std::wstring& description) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  return finish(p, description);
}

Bytes lab_profile(const std::wstring& description) { return finish(cmsCreateLab4Profile(nullptr), description); }

// The class sits at bytes 12 to 15 of the header. device_class must have at least four characters;
// the profile is taken by value, so the caller's bytes stay as they were.
Bytes with_device_class(Bytes profile, const char* device_class) {
  for (int i = 0; i < 4; ++i) profile[12 + i] = static_cast<uint8_t>(device_class[i]);
  return profile;
}

// The date is six 16-bit numbers from offset 24; minutes and seconds are set to zero.
Bytes with_date(Bytes profile, uint16_t year, uint16_t month, uint16_t day, uint16_t hour) {
  put_be16(&profile[24], year);
  put_be16(&profile[26], month);
  put_be16(&profile[28], day);
  put_be16(&profile[30], hour);
  put_be16(&profile[32], 0);
  put_be16(&profile[34], 0);
  return profile;
}

// Expects a well-formed profile, since offsets and lengths from its tag table are used as they
// stand.
Bytes with_description_element(const Bytes& profile, const Bytes& element) {
  // Rebuilt by hand: the tag table without 'desc', then the new element at the end.
  const auto be32 = [&](size_t at) {
    return (uint32_t{profile[at]} << 24) | (uint32_t{profile[at + 1]} << 16) | (uint32_t{profile[at + 2]} << 8) |
           uint32_t{profile[at + 3]};
  };
  struct Tag {
    uint32_t sig;
    Bytes data;
  };
  std::vector<Tag> tags;
  const uint32_t count = be32(128);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t e = 132 + size_t{i} * 12;
    const uint32_t sig = be32(e), off = be32(e + 4), len = be32(e + 8);
    if (sig == 0x64657363) continue;
    // Each tag takes its own copy, so tags that shared one block in the source are written out
    // separately.
    tags.push_back({sig, Bytes(profile.begin() + off, profile.begin() + off + len)});
  }
  if (!element.empty()) tags.push_back({0x64657363, element});
  Bytes out(profile.begin(), profile.begin() + 128);
  // Room for the count and the table is made first because the element data follows them: with
  // three tags the data starts at 132 + 36 = 168.
  out.resize(132 + tags.size() * 12);
  put_be32(&out[128], static_cast<uint32_t>(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) {
    while (out.size() % 4) out.push_back(0);
    put_be32(&out[132 + i * 12], tags[i].sig);
    // The offset is taken after padding and before the data is appended. The recorded length
    // leaves padding out: a 10-byte element is followed by the next one 12 bytes on.
    put_be32(&out[132 + i * 12 + 4], static_cast<uint32_t>(out.size()));
    put_be32(&out[132 + i * 12 + 8], static_cast<uint32_t>(tags[i].data.size()));
    out.insert(out.end(), tags[i].data.begin(), tags[i].data.end());
  }
  while (out.size() % 4) out.push_back(0);
  put_be32(&out[0], static_cast<uint32_t>(out.size()));
  for (int i = 84; i < 100; ++i) out[i] = 0;  // the profile ID no longer matches
  return out;
}

Bytes mluc_element(const std::vector<MlucRecord>& records) {
  Bytes out(16 + records.size() * 12, 0);
  out[0] = 'm', out[1] = 'l', out[2] = 'u', out[3] = 'c';
  put_be32(&out[8], static_cast<uint32_t>(records.size()));
  put_be32(&out[12], 12);
  for (size_t i = 0; i < records.size(); ++i) {
    // Points into out, which may move when the text is appended below. It is therefore taken
    // afresh for each record and not used after the text loop starts.
    uint8_t* r = &out[16 + i * 12];
    r[0] = static_cast<uint8_t>(records[i].language[0]);
    r[1] = static_cast<uint8_t>(records[i].language[1]);
    r[2] = static_cast<uint8_t>(records[i].country[0]);
    r[3] = static_cast<uint8_t>(records[i].country[1]);
    put_be32(r + 4, static_cast<uint32_t>(records[i].text.size() * 2));
    // Text offsets count from the start of the element: with two records the first text is at 16 +
    // 24 = 40.
    put_be32(r + 8, static_cast<uint32_t>(out.size()));
    for (char16_t c : records[i].text) {
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c));
    }
  }
  return out;
}

Bytes mluc_element_with_length(const std::u16string& text, uint32_t length_bytes) {
  Bytes out = mluc_element({{"en", "US", text}});
  // Only the first record's length field changes; the text behind it stays whole, so the two can
  // disagree.
  put_be32(&out[16 + 4], length_bytes);
  return out;
}

Bytes desc_element(const std::string& text) {
  // Type, reserved, count, the text with its zero, then the empty Unicode and script parts.
  Bytes out(12 + text.size() + 1 + 4 + 4 + 2 + 1 + 67, 0);
  out[0] = 'd', out[1] = 'e', out[2] = 's', out[3] = 'c';
  // The count includes the terminating zero: "Press" is counted as 6.
  put_be32(&out[8], static_cast<uint32_t>(text.size() + 1));
  for (size_t i = 0; i < text.size(); ++i) out[12 + i] = static_cast<uint8_t>(text[i]);
  return out;
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check after the write also catches a file that could not be opened.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace icmtest
