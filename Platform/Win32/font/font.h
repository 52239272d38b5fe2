// Fonts: fontconfig matching and FreeType metrics, glyphs and outlines.
//
// Every face name the program asks for resolves to a font file through fontconfig. The names
// the program uses for "the interface font" (DEFAULT_GUI_FONT's "MS Shell Dlg", the generic sans
// serif, an empty name) and any family that is not installed resolve to one configured face, so
// interface text looks and measures the same on every machine. Fonts are cached by request and
// safe to use from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

// What a caller asks for, in the terms of a logical font record.
struct FontRequest {
  std::string face;      // family name (UTF-8); empty for the interface face
  int32_t height = 0;    // < 0: character (em) height in pixels; > 0: cell height; 0: default
  int32_t weight = 400;  // 100..900, 0 for normal
  bool italic = false;
};

// Line metrics in whole pixels, as a text-metric record reports them.
struct FontMetrics {
  int32_t ascent = 0;            // baseline to the top of the cell
  int32_t descent = 0;           // baseline to the bottom of the cell
  int32_t height = 0;            // ascent + descent
  int32_t internal_leading = 0;  // height minus the em size
  int32_t external_leading = 0;  // extra line gap the designer asks for
  int32_t average_width = 0;
  int32_t max_width = 0;
  int32_t em_pixels = 0;
};

// An 8-bit coverage image of one glyph, placed relative to the pen on the baseline.
struct GlyphImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;     // pen x to the image's left column
  int32_t top = 0;      // baseline up to the image's top row
  int32_t advance = 0;  // pen movement in pixels
  std::vector<uint8_t> coverage;  // width * height, rows top to bottom, 0 = none, 255 = full
};

enum class OutlineVerb { Move, Line, Conic, Cubic };

struct OutlinePoint {
  double x = 0;
  double y = 0;
};

// One step of a glyph outline: Move and Line use p[0]; Conic has control p[0] and end p[1];
// Cubic has controls p[0], p[1] and end p[2].
struct OutlineStep {
  OutlineVerb verb = OutlineVerb::Move;
  OutlinePoint p[3];
};

// A glyph's outline in pixels at the font's size, y growing upwards from the baseline.
struct GlyphOutline {
  std::vector<OutlineStep> steps;
  double advance = 0;
};

// An installed family, for font enumeration.
struct FontFamily {
  std::string name;
  bool fixed_pitch = false;
  bool scalable = true;
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& family() const { return family_; }  // the family actually used
  const std::string& file() const { return file_; }
  int32_t weight() const { return weight_; }
  bool italic() const { return italic_; }
  const FontMetrics& metrics() const { return metrics_; }

  bool has_glyph(char32_t c) const;
  int32_t advance(char32_t c) const;
  // Kerning adjustment between two characters in pixels (0 when the face has none).
  int32_t kerning(char32_t left, char32_t right) const;
  // Sum of advances, without kerning (as text extents on this platform are measured).
  int32_t text_width(const char32_t* text, size_t count) const;
  int32_t text_width(const wchar_t* text, size_t count) const;
  // The cached coverage image of a character (the face's missing glyph when it has none).
  std::shared_ptr<const GlyphImage> glyph(char32_t c) const;
  GlyphOutline outline(char32_t c) const;

 private:
  friend std::shared_ptr<Font> open_font(const FontRequest& request);
  struct Face;
  Font() = default;
  uint32_t glyph_index(char32_t c) const;

  std::unique_ptr<Face> face_;
  std::string family_;
  std::string file_;
  int32_t weight_ = 400;
  bool italic_ = false;
  bool embolden_ = false;
  bool oblique_ = false;
  FontMetrics metrics_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<char32_t, std::shared_ptr<const GlyphImage>> glyphs_;
  mutable std::unordered_map<char32_t, int32_t> advances_;
};

// The font for a request, from the cache when it was opened before; null only when not even
// the configured face can be loaded.
std::shared_ptr<Font> open_font(const FontRequest& request);

// Which family and file a request resolves to, without opening it.
struct FontMatch {
  std::string family;
  std::string file;
  int index = 0;
  bool embolden = false;  // no bold face installed: thicken the outlines
  bool oblique = false;   // no italic face installed: slant the outlines
};
FontMatch match_font(const FontRequest& request);

// The face every interface name and every missing family resolves to.
void set_configured_face(const std::string& family);
std::string configured_face();
// True for the names that stand for the interface face ("MS Shell Dlg", generic sans serif...).
bool is_interface_face_name(const std::string& face);

// Installed families, sorted by name, each once.
std::vector<FontFamily> font_families();

// Drops every cached font (tests that change the configured face).
void clear_font_cache();

}  // namespace plat
