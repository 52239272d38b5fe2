// How a foreign-format reader converts the rows of a CMYK image into the new document's
// profile: Prepare decides the CMYK profile the pixels are in (the file's own, the default
// CMYK profile or the user's answer, as the settings say) and builds the transform; each row
// then goes through ConvertRow. One converter lives for one reading of one file.
#pragma once

#include <cstdint>
#include <string>

class ICMDocument;
class ICMProfile;
class ICMTransform;

class CmykImportConverter {
 public:
  explicit CmykImportConverter(const std::wstring& documentName);
  ~CmykImportConverter();
  CmykImportConverter(const CmykImportConverter&) = delete;
  CmykImportConverter& operator=(const CmykImportConverter&) = delete;

  // False when the import is to be abandoned (refused by the settings, cancelled, or no
  // transform could be built); cancelled then tells the artist's Cancel from the others.
  bool Prepare(ICMDocument* document, const void* data, uint32_t size, bool placing, bool interactive);
  // One row of CMYK pixels (cyan in the top byte) into xRGB pixels. Rows are at most 32767
  // pixels; a negative count converts nothing and fails. With the engine that reverses bytes the
  // source row is left reversed.
  bool ConvertRow(uint32_t* source_row, uint32_t* destination_row, int16_t count);

  ICMProfile* source = nullptr;
  ICMTransform* transform = nullptr;
  std::wstring documentName;
  // The artist cancelled the question about the pixels' CMYK profile: nothing is wrong with the
  // file, the artist chose not to open it.
  bool cancelled = false;
};
