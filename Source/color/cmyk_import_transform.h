// The conversion that CMYK images of other programs are read through: rows of packed ink amounts
// (cyan in the top byte, then magenta, yellow, black; 255 full ink) into canvas pixels.
#pragma once

#include <cstdint>
#include <string>

class CMDocument;

class CmykImportTransform {
 public:
  // The document's name, for what colour management says about it.
  void set_document_name(const std::wstring& name) { document_name_ = name; }
  // Readies the conversion for the document; the embedded profile, when there is one, is kept
  // with it. False when the open is to stop.
  bool prepare(CMDocument* document, const uint8_t* profile, int32_t profile_length, bool reference,
               bool interactive);
  // n packed values into 0x00RRGGBB pixels; out may be in.
  void convert_row(const uint32_t* packed, uint32_t* out, int32_t n) const;

 private:
  std::wstring document_name_;
};
