// The names the interface toolkit and the program's interface code share: responder names,
// notification names and data-source names, defined once so that a sender and a receiver, or a
// source and a binding, always use the same text. Constant-initialised, so a static source of any
// file registers under its full name whatever order the files are initialised in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantyr::Brisal::Framework {

// Responders: the prefix of an event attribute that names a responder, then the names under
// which responders register (some are reserved: no responder registers under them).

inline constexpr char kEventResponderPrefix[] = "event-responder:";
inline constexpr char kCurrentColorClick[] = "current-color-click";
inline constexpr char kPaperTextureClick[] = "paper-texture-click";
inline constexpr char kFillColorClick[] = "fill-color-click";
inline constexpr char kFillGradientClick[] = "fill-gradient-click";
inline constexpr char kBrushNozzleClick[] = "brush-nozzle-click";
inline constexpr char kBrushPatternClick[] = "brush-pattern-click";
inline constexpr char kBrushSelectorClick[] = "brush-selector-click";
inline constexpr char kMediaSettingsClick[] = "media-settings-click";
inline constexpr char kVisibilityBadgeClick[] = "visibility-badge-click";
inline constexpr char kOnSketchbookSaveLocation[] = "onSketchbookSaveLocation";
inline constexpr char kOnSketchbookNavigatePage[] = "onSketchbookNavigatePage";
inline constexpr char kOnSelectLayer[] = "onSelectLayer";

// Notifications (a name and a map of text parameters); "drawer-toggle" and "drawer-drag" are
// also the keys of their one parameter.
inline constexpr char kApplicationLoaded[] = "application-loaded";
inline constexpr char kMainFrameResize[] = "main-frame-resize";
inline constexpr char kMainFrameResizeComplete[] = "main-frame-resize-complete";
inline constexpr char kGroupLoaded[] = "group-loaded";
inline constexpr char kDrawerResize[] = "drawer-resize";
inline constexpr char kDrawerToggle[] = "drawer-toggle";
inline constexpr char kDrawerDrag[] = "drawer-drag";
inline constexpr char kShowModal[] = "show-modal";
inline constexpr char kCloseModal[] = "close-modal";
inline constexpr char kShowHideScrollbars[] = "show-hide-scrollbars";
inline constexpr char kPointInside[] = "point-inside";

// Data sources.
inline constexpr char kBrushTrackerSource[] = "brush-tracker-source";
inline constexpr char kBrushFavoritesSource[] = "brush-favorites-source";
inline constexpr char kTextFontSource[] = "text-font-source";
inline constexpr char kTabModeSource[] = "tab-mode-source";
inline constexpr char kPaletteModeVisibleSource[] = "palette-mode-visible";
inline constexpr char kEraserModeSource[] = "eraser-mode-source";
inline constexpr char kRubberStampModeSource[] = "rubber-stamp-mode-source";
inline constexpr char kBrushSubstitutionRadiusSource[] = "brush-substitution-radius";
inline constexpr char kBrushSubstitutionOpacitySource[] = "brush-substitution-opacity";
inline constexpr char kCurrentVariantPictureSource[] = "current-variant-picture";
inline constexpr char kCurrentVariantNameSource[] = "current-variant-name";
inline constexpr char kPaperTexturePictureSource[] = "paper-texture-picture";
inline constexpr char kCurrentTexturePreviewSource[] = "current-texture-preview";
inline constexpr char kTextureImageSource[] = "texture-image-source";
inline constexpr char kCurrentColorPictureSource[] = "current-color-picture";
inline constexpr char kCurrentGrainBrushSource[] = "current-grain-brush";
inline constexpr char kCurrentNozzleBrushSource[] = "current-nozzle-brush";
inline constexpr char kCurrentPatternBrushSource[] = "current-pattern-brush";
inline constexpr char kCurrentBrushSource[] = "current-brush";
inline constexpr char kCurrentFillColorSource[] = "current-fill-color";
inline constexpr char kCurrentFillGradientSource[] = "current-fill-gradient";
inline constexpr char kCurrentFillColorPictureSource[] = "current-fill-color-picture";
inline constexpr char kCurrentFillGradientPictureSource[] = "current-fill-gradient-picture";
inline constexpr char kCurrentBrushNozzlePictureSource[] = "current-brush-nozzle-picture";
inline constexpr char kCurrentBrushPatternPictureSource[] = "current-brush-pattern-picture";
inline constexpr char kDockedPalettesWidthSource[] = "docked-palettes-width";
inline constexpr char kDockedPalettesHeightSource[] = "docked-palettes-height";
inline constexpr char kBackgroundWindowSource[] = "background-window-source";
inline constexpr char kDrawerOpenCloseButtonTooltipSource[] = "drawer-open-close-button-tooltip";
inline constexpr char kPalettesOpenCloseButtonTooltipSource[] =
    "palettes-open-close-button-tooltip";
inline constexpr char kEnableUndoSource[] = "enable-undo";
inline constexpr char kEnableRedoSource[] = "enable-redo";
inline constexpr char kDrawerOpenButtonVisibleSource[] = "drawer-open-button-visible";
inline constexpr char kDrawerCloseButtonVisibleSource[] = "drawer-close-button-visible";
inline constexpr char kDrawerActiveButtonVisibleSource[] = "drawer-active-button-visible";
inline constexpr char kCurrentColorSource[] = "current-color";
inline constexpr char kAnyBrushToolActiveSource[] = "any-brush-tool-active";
inline constexpr char kAnyBrushToolUsingGrainActiveSource[] = "any-brush-tool-using-grain-active";
inline constexpr char kJpegFileTypeSelectedSource[] = "JPEG-file-type-selected";
inline constexpr char kEnableCutSource[] = "enable-cut";
inline constexpr char kEnableCopySource[] = "enable-copy";
inline constexpr char kEnablePasteSource[] = "enable-paste";
inline constexpr char kDropperToolActiveSource[] = "dropper-tool-active";
inline constexpr char kSketchbookThumbnailsImageSource[] = "sketchbook-thumbnails-image-source";
inline constexpr char kCurrentSketchbookPageSource[] = "current-sketchbook-page";
inline constexpr char kMoreThanOneSketchbookPageSource[] = "more-than-one-sketchbook-page";
inline constexpr char kLayersThumbnailSource[] = "layers-thumbnail-source";
inline constexpr char kCurrentLayerSource[] = "current-layer";

// The prefix of an attribute value that names a data source, for narrow and for wide attribute
// text.
inline constexpr char kDataSourcePrefix[] = "data-source:";
inline constexpr wchar_t kDataSourcePrefixW[] = L"data-source:";
inline constexpr size_t kEventResponderPrefixLength = sizeof kEventResponderPrefix - 1;
inline constexpr size_t kDataSourcePrefixLength = sizeof kDataSourcePrefix - 1;

// A coordinate or size of a framework object that was not given; also the point a drag area
// passes to tell its target that the drag has left.
inline constexpr int32_t unset = INT32_MIN;

}  // namespace Vantyr::Brisal::Framework
