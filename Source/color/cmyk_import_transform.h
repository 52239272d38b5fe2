// The conversion that CMYK images of other programs are read through: rows of packed ink amounts
// (cyan in the top byte, then magenta, yellow, black; 255 full ink) into canvas pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMDocument;
class CmykImportConverter;

class CmykImportTransform {
 public:
  CmykImportTransform();
  ~CmykImportTransform();
  CmykImportTransform(const CmykImportTransform&) = delete;
  CmykImportTransform& operator=(const CmykImportTransform&) = delete;

  // The document's name, for what colour management says about it.
  void set_document_name(const std::wstring& name) { document_name_ = name; }
  // Readies the conversion into the document's profile from the CMYK profile the colour settings
  // choose: the embedded one, the default one, or the one the artist picks when asked (only when
  // interactive). False when the open is to stop; cancelled then tells whether the artist
  // cancelled that question.
  bool prepare(CMDocument* document, const uint8_t* profile, int32_t profile_length, bool reference,
               bool interactive);
  bool cancelled() const;
  // n packed values into 0x00RRGGBB pixels; out may be in. Through the prepared transform; without
  // one, by the inks' light alone.
  void convert_row(const uint32_t* packed, uint32_t* out, int32_t n) const;

 private:
  std::wstring document_name_;
  std::unique_ptr<CmykImportConverter> converter_;
  bool cancelled_ = false;
  // The transform may reorder the bytes of what it reads, which the caller's row must not see.
  mutable std::vector<uint32_t> packed_copy_;
};
