/*
 * Pins the exact text of the shared name constants and shows that a static data source named by
 * one of them can be looked up in the registry. The first test copies the constants into lists and
 * compares them, position by position, with literals written out in full. The second relies on
 * work done before any test runs: the constructor of the static source has already registered it,
 * so the test only has to find it by the literal name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/DataSource.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/SharedNames.h"

using namespace Vantyr::Brisal::Framework;

namespace {

// A static source of this file, named by a shared constant: it registers under the full name
// before the first test runs, whatever order the program's files are initialised in.
DataSource<bool> g_static_source(kBrushFavoritesSource, false, false);

}  // namespace

// The literals are repeated here on purpose. A test that compared a constant with itself would
// pass after any edit, whereas this one fails when a character changes on one side only. To add a
// name, put the constant and its text at the same position in the two lists, because the
// comparison goes by index and also fails when the lengths differ.
TEST(SharedNames, EveryTextIsExactlyAsTheLayoutsWriteIt) {
  // Copying into std::string makes the comparison one of contents; comparing raw character
  // pointers would only compare addresses.
  const std::vector<std::string> responders = {
      kEventResponderPrefix, kCurrentColorClick,        kPaperTextureClick,
      kFillColorClick,       kFillGradientClick,        kBrushNozzleClick,
      kBrushPatternClick,    kBrushSelectorClick,       kMediaSettingsClick,
      kVisibilityBadgeClick, kOnSketchbookSaveLocation, kOnSketchbookNavigatePage,
      kOnSelectLayer};
  // The spelling is not uniform: most of these texts are lower case with hyphens, but the last
  // three are written in camel case, such as onSelectLayer. The first entry is a prefix rather
  // than a name, and its closing colon is part of the text.
  EXPECT_EQ(responders, (std::vector<std::string>{
                            "event-responder:", "current-color-click", "paper-texture-click",
                            "fill-color-click", "fill-gradient-click", "brush-nozzle-click",
                            "brush-pattern-click", "brush-selector-click", "media-settings-click",
                            "visibility-badge-click", "onSketchbookSaveLocation",
                            "onSketchbookNavigatePage", "onSelectLayer"}));
  // Several of these texts begin alike, as main-frame-resize and main-frame-resize-complete do. A
  // swapped pair of constants still fails here, since each text is expected at one fixed position.
  const std::vector<std::string> notifications = {
      kApplicationLoaded,  kMainFrameResize, kMainFrameResizeComplete,
      kGroupLoaded,        kDrawerResize,    kDrawerToggle,
      kDrawerDrag,         kShowModal,       kCloseModal,
      kShowHideScrollbars, kPointInside};
  // A mismatch prints both lists whole, so look for the first position at which they differ.
  EXPECT_EQ(notifications,
            (std::vector<std::string>{"application-loaded", "main-frame-resize",
                                      "main-frame-resize-complete", "group-loaded", "drawer-resize",
                                      "drawer-toggle", "drawer-drag", "show-modal", "close-modal",
                                      "show-hide-scrollbars", "point-inside"}));
  // The text cannot be worked out from the constant's name. kTabModeSource keeps its ending and
  // reads tab-mode-source, while kPaletteModeVisibleSource drops it and reads
  // palette-mode-visible. Renaming by pattern would therefore change texts that other places spell
  // out by hand.
  const std::vector<std::string> sources = {kBrushTrackerSource,
                                            kBrushFavoritesSource,
                                            kTextFontSource,
                                            kTabModeSource,
                                            kPaletteModeVisibleSource,
                                            kEraserModeSource,
                                            kRubberStampModeSource,
                                            kBrushSubstitutionRadiusSource,
                                            kBrushSubstitutionOpacitySource,
                                            kCurrentVariantPictureSource,
                                            kCurrentVariantNameSource,
                                            kPaperTexturePictureSource,
                                            kCurrentTexturePreviewSource,
                                            kTextureImageSource,
                                            kCurrentColorPictureSource,
                                            kCurrentGrainBrushSource,
                                            kCurrentNozzleBrushSource,
                                            kCurrentPatternBrushSource,
                                            kCurrentBrushSource,
                                            kCurrentFillColorSource,
                                            kCurrentFillGradientSource,
                                            kCurrentFillColorPictureSource,
                                            kCurrentFillGradientPictureSource,
                                            kCurrentBrushNozzlePictureSource,
                                            kCurrentBrushPatternPictureSource,
                                            kDockedPalettesWidthSource,
                                            kDockedPalettesHeightSource,
                                            kBackgroundWindowSource,
                                            kDrawerOpenCloseButtonTooltipSource,
                                            kPalettesOpenCloseButtonTooltipSource,
                                            kEnableUndoSource,
                                            kEnableRedoSource,
                                            kDrawerOpenButtonVisibleSource,
                                            kDrawerCloseButtonVisibleSource,
                                            kDrawerActiveButtonVisibleSource,
                                            kCurrentColorSource,
                                            kAnyBrushToolActiveSource,
                                            kAnyBrushToolUsingGrainActiveSource,
                                            kJpegFileTypeSelectedSource,
                                            kEnableCutSource,
                                            kEnableCopySource,
                                            kEnablePasteSource,
                                            kDropperToolActiveSource,
                                            kSketchbookThumbnailsImageSource,
                                            kCurrentSketchbookPageSource,
                                            kMoreThanOneSketchbookPageSource,
                                            kLayersThumbnailSource,
                                            kCurrentLayerSource};
  // Case counts as well: JPEG-file-type-selected starts with capitals, unlike its neighbours.
  // Pairs such as current-fill-color and current-fill-color-picture are two separate names, and
  // neither stands in for the other.
  EXPECT_EQ(sources, (std::vector<std::string>{"brush-tracker-source",
                                               "brush-favorites-source",
                                               "text-font-source",
                                               "tab-mode-source",
                                               "palette-mode-visible",
                                               "eraser-mode-source",
                                               "rubber-stamp-mode-source",
                                               "brush-substitution-radius",
                                               "brush-substitution-opacity",
                                               "current-variant-picture",
                                               "current-variant-name",
                                               "paper-texture-picture",
                                               "current-texture-preview",
                                               "texture-image-source",
                                               "current-color-picture",
                                               "current-grain-brush",
                                               "current-nozzle-brush",
                                               "current-pattern-brush",
                                               "current-brush",
                                               "current-fill-color",
                                               "current-fill-gradient",
                                               "current-fill-color-picture",
                                               "current-fill-gradient-picture",
                                               "current-brush-nozzle-picture",
                                               "current-brush-pattern-picture",
                                               "docked-palettes-width",
                                               "docked-palettes-height",
                                               "background-window-source",
                                               "drawer-open-close-button-tooltip",
                                               "palettes-open-close-button-tooltip",
                                               "enable-undo",
                                               "enable-redo",
                                               "drawer-open-button-visible",
                                               "drawer-close-button-visible",
                                               "drawer-active-button-visible",
                                               "current-color",
                                               "any-brush-tool-active",
                                               "any-brush-tool-using-grain-active",
                                               "JPEG-file-type-selected",
                                               "enable-cut",
                                               "enable-copy",
                                               "enable-paste",
                                               "dropper-tool-active",
                                               "sketchbook-thumbnails-image-source",
                                               "current-sketchbook-page",
                                               "more-than-one-sketchbook-page",
                                               "layers-thumbnail-source",
                                               "current-layer"}));
  // The colon belongs to the prefix, so a reference is the prefix followed directly by the name,
  // as in data-source:brush-favorites-source. The registry itself is asked for the name without
  // the prefix, as the test below does.
  EXPECT_EQ(std::string(kDataSourcePrefix), "data-source:");
  // The wide constant is a separate text that must be kept equal to the narrow one; changing one
  // of them alone fails one of these two checks.
  EXPECT_EQ(std::wstring(kDataSourcePrefixW), L"data-source:");
}

// The source is built during static initialisation, when the constants of another source file
// might not be set up yet if they needed code to run. Finding it under the full literal shows that
// its constructor already saw the finished text. A test in the same process that shuts the
// registry down must reopen the closed sources, or this lookup would get nullptr when it runs
// later.
TEST(SharedNames, AStaticSourceNamedByAConstantIsFoundUnderItsFullName) {
  // Comparing addresses shows that the name leads to this very object, not to another source
  // registered under the same text, which would have taken the name over.
  EXPECT_EQ(DataSourceRegistry::Instance()->Find("brush-favorites-source"), &g_static_source);
  // An empty name finds nothing, so a source that had been built with an unfinished name could not
  // be reached this way either.
  EXPECT_EQ(DataSourceRegistry::Instance()->Find(""), nullptr);
}
