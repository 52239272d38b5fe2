// The model behind the Layers palette: the items of the current document it lists (the document
// first, then every listed layer), keyed by their identifiers, and whether their thumbnails
// changed since the palette last drew them.
#pragma once

#include <string>
#include <vector>

class cruiser;

class Layers {
 public:
  struct ItemEntry {
    std::wstring key;
    cruiser* item = nullptr;  // not owned
  };

  static Layers& Instance();
  // The list again from the current document; nothing changes without one.
  void Rebuild();
  void AddItem(cruiser* item);
  void MarkThumbnailsChanged(cruiser* item);
  // An item was shown or hidden: its row and thumbnail are drawn again.
  void NoteLayerVisibility(cruiser* item);
  // Empties the list (at shutdown, and when the document goes).
  void ReleaseAll();

  const std::vector<ItemEntry>& items() const { return items_; }

  bool rebuildEnabled = true;
  bool thumbnailsChanged = false;
  // Set by the brush tools from pen-down to pen-up: the thumbnails wait.
  bool refreshSuspended = false;

 private:
  Layers() = default;
  std::vector<ItemEntry> items_;
};
