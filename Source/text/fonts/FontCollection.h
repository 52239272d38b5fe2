// The program's set of font objects: one CFont for each usable font the core library lists,
// found by name. The collection owns its fonts.
#pragma once

#include <memory>
#include <vector>

#include "text/fonts/CFont.h"

class TFontList;
class TQZString;

class FontCollection {
 public:
  FontCollection(TFontList* core_fonts, CScanConverterBase* scan_converter);

  // A font for every core font of type 0 or 1: an empty collection is filled sorted by name,
  // a filled one takes the fonts it lacks at its end.
  void AddInstalledFonts();
  // By name, letter case aside; a name the core list resolves to a substitute gives that
  // substitute's font. Null when the core list has nothing.
  CFont* FindFont(const TQZString& name);
  // The font wrapping the core font, made when there is none yet; null without a core font.
  CFont* FontOf(TQZFont* core_font);

  size_t Count() const { return fonts_.size(); }
  CFont* At(size_t i) const { return i < fonts_.size() ? fonts_[i].get() : nullptr; }

 private:
  CFont* Append(TQZFont* core_font);
  CFont* Wrapping(const TQZFont* core_font) const;

  TFontList* core_fonts_;
  CScanConverterBase* scan_converter_;
  std::vector<std::unique_ptr<CFont>> fonts_;
};

// The program-wide collection, filled with the installed fonts on first use; its fonts draw
// through the program's scan converter as it is when they draw.
FontCollection& font_collection();

// The code page of a Windows character set and the script of a code page, each from its table
// (first match wins); 0 when the value is not in the table.
int32_t code_page_of_charset(int32_t charset);
int16_t script_of_code_page(int32_t code_page);
