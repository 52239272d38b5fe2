// The splash screen shown while the program starts: the branded picture "splash.png" with four
// glory shots (pictures of the welcome folder's "GloryShots", cut to one source rectangle and
// scaled into four destinations) showing through wherever the picture is transparent, and the
// start-up messages, the version and the copyright drawn over it. At most one exists; it stays up
// from splash_open until splash_close, without a timer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "branding/branded_window.h"

constexpr int kGloryShotCount = 4;

struct GloryRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

class CSplashScreen : public CBrandedWindow {
 public:
  ~CSplashScreen() override = default;
  bool Run(bool show) override;
  void LoadImage() override;
  void GetFileName(int16_t kind, unsigned char* out) override;
  void ReadLayoutNode(XmlDocument& document, BrandedTextItem* items) override;

  // The candidates: full paths of the ".jpg" files directly inside the glory-shot folder.
  std::vector<std::string> CollectGloryShots() const;
  // True when the user's content folder holds the file of content kind 1: the shots are then
  // chosen at random.
  bool HasUserResourceFile() const;
  // False when a fixed index is not below the number of candidates.
  bool PickFixedGloryShots(const std::vector<std::string>& candidates, std::vector<std::string>& chosen) const;
  // Four different candidates, or none when there are fewer than four. random gives 0 to 32767.
  static void PickRandomGloryShots(std::vector<std::string> candidates, std::vector<std::string>& chosen,
                                   int (*random)());

  const GloryRect& Source() const { return source_; }
  const GloryRect& Destination(int order) const { return destinations_[order]; }
  uint16_t FixedIndex(int order) const { return fixed_indices_[order]; }
  const std::vector<std::string>& ChosenShots() const { return chosen_; }

 private:
  void ComposeGloryShots();

  GloryRect source_;
  GloryRect destinations_[kGloryShotCount];
  uint16_t fixed_indices_[kGloryShotCount] = {};
  std::vector<std::string> chosen_;
};

// Makes, prepares and shows the splash screen; false (and none kept) when it cannot be shown.
bool splash_open();
// Nothing when no splash screen is up; an empty text leaves that message as it is.
void splash_set_status_text(const std::wstring& major, const std::wstring& minor);
// Closes and destroys the splash screen when one is up.
void splash_close();
CSplashScreen* splash_screen();
