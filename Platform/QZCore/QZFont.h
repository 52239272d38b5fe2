// Installed fonts (TFontList) and the core font object (TQZFont) over FreeType: glyph outlines
// walked through the program's callbacks, in font units, and kerning.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QZString.h"
#include "TOutlinePoint.h"
#include "TQZCharacterMetrics.h"

using TQZOutlineMoveProc = int32_t (*)(const TOutlinePoint& point, int32_t flag, void* state);
using TQZOutlineLineProc = int32_t (*)(const TOutlinePoint& end, void* state);
using TQZOutlineQuadraticProc = int32_t (*)(const TOutlinePoint& control, const TOutlinePoint& end,
                                            void* state);
using TQZOutlineCubicProc = int32_t (*)(const TOutlinePoint& control1, const TOutlinePoint& control2,
                                        const TOutlinePoint& end, void* state);
using TQZOutlineCloseProc = int32_t (*)(void* state);

class TQZFont {
 public:
  enum FontType : int32_t { kTrueType = 0, kType1 = 1, kOther = 2 };

  TQZFont(TQZString name, std::string file, int32_t faceIndex, int32_t fontType, int32_t charset);
  virtual ~TQZFont();

  const TQZString& Name() const { return fName; }
  // The family the face belongs to and its style within it; a face made without them is the
  // only, regular style of a family of its own name.
  const TQZString& FamilyName() const { return fFamily; }
  const TQZString& StyleName() const { return fStyle; }
  void SetFamilyAndStyle(TQZString family, TQZString style);
  int32_t FontType() const { return fFontType; }
  int32_t WindowsCharset() const { return fCharset; }
  const std::string& File() const { return fFile; }
  int32_t FaceIndex() const { return fFaceIndex; }
  // 0 when the face cannot be loaded.
  int32_t UnitsPerEm();
  bool NoKerning();

  static void SetCallBacks(TQZFont* font, TQZOutlineMoveProc move, TQZOutlineLineProc line,
                           TQZOutlineQuadraticProc quadratic, TQZOutlineCubicProc cubic,
                           TQZOutlineCloseProc close);
  // Walks the outline of the glyph of code (in the portable set; on a Japanese system codes of
  // 256 and up are double-byte system codes) in font units, y up. 0 when walked; the first
  // failing callback's result stops the walk and is answered; kQZErrParam without a face or
  // callbacks.
  static int32_t BuildOutline(TQZFont* font, uint16_t code, TQZCharacterMetrics* metrics, void* state);
  // Kerning between two codes in font units (0 when the font has none).
  static int32_t FindKerning(TQZFont* font, uint16_t first, uint16_t second);

  // The Unicode character of a portable-set code (see BuildOutline).
  static char32_t CodeToUnicode(uint16_t code);

 private:
  struct Face;
  Face* LoadFace();  // under fMutex

  TQZString fName;
  TQZString fFamily;
  TQZString fStyle;
  std::string fFile;
  int32_t fFaceIndex;
  int32_t fFontType;
  int32_t fCharset;
  std::mutex fMutex;
  std::unique_ptr<Face> fFace;
  bool fLoadFailed = false;
  TQZOutlineMoveProc fMove = nullptr;
  TQZOutlineLineProc fLine = nullptr;
  TQZOutlineQuadraticProc fQuadratic = nullptr;
  TQZOutlineCubicProc fCubic = nullptr;
  TQZOutlineCloseProc fClose = nullptr;
};

class TFontList {
 public:
  // The installed fonts, sorted by name; made on first use.
  static TFontList* GetFontList();

  size_t Count() const { return fFonts.size(); }
  TQZFont* At(size_t i) const { return i < fFonts.size() ? fFonts[i].get() : nullptr; }

  // By name (letter case ignored); a name the list lacks is matched to the closest installed
  // font, which then comes back under its own name. fontType -1 = any; style, size and flags
  // are accepted for the callers' sake and do not narrow the search. False when nothing fits.
  bool FindFont(const TQZString& name, int32_t fontType, int32_t style, int32_t size,
                TQZFont** font, int32_t flags);

 private:
  TFontList();
  TQZFont* FindByFile(const std::string& file, int32_t index) const;

  std::vector<std::unique_ptr<TQZFont>> fFonts;
};
