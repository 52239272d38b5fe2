// The model behind the Layers palette: the thumbnails of the current document and of the layers
// it lists (promises this object keeps the pictures of), the key of the current layer, and one
// visibility value per listed item for the eye badges, all published under names the palette's
// controls bind to; and the palette's two click responders. A thumbnail is rendered when a
// control first asks for it; once a second the document's and the current layer's thumbnails are
// made again when something changed, never while a brush stroke is painted. Interface thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/DataSource.h"
#include "Framework/Events.h"
#include "Framework/Win/InterfaceTimers.h"
#include "QZStringUTF8.h"
#include "palettes/NativePicturePromise.h"

class cruiser;
class Layers;
class canvas;

// Selects the layer of the clicked thumbnail.
class SelectLayerEventResponder final : public Vantyr::Brisal::Framework::EventResponder {
 public:
  SelectLayerEventResponder(const std::string& name, Layers* owner) : EventResponder(name), owner_(owner) {}
  void OnClick(Vantyr::Brisal::Framework::IEventSender* sender, int32_t data) override;

 private:
  Layers* owner_;
};

// Shows or hides the layer of the clicked eye badge.
class ClickVisibilityBadge final : public Vantyr::Brisal::Framework::EventResponder {
 public:
  ClickVisibilityBadge(const std::string& name, Layers* owner) : EventResponder(name), owner_(owner) {}
  void OnClick(Vantyr::Brisal::Framework::IEventSender* sender, int32_t data) override;

 private:
  Layers* owner_;
};

class Layers final : public NativePicturePromiseKeeper, public Vantyr::Brisal::Framework::ITimerClient {
 public:
  using VisibilitySource = Vantyr::Brisal::Framework::DataSource<bool>;
  using PromiseSource = Vantyr::Brisal::Framework::DataSource<std::vector<NativePicturePromise>>;
  using KeySource = Vantyr::Brisal::Framework::DataSource<TQZStringUTF8>;

  struct ItemEntry {
    cruiser* item = nullptr;                // not owned
    VisibilitySource* visibility = nullptr;  // one per key for the whole run (see AddItem)
  };

  static Layers& Instance();
  // The list again from the current document: its promise first, then one per listed layer (a
  // closed group as itself, an open one as its members); nothing changes without a document or
  // while a selection made here is under way.
  void Rebuild();
  void AddItem(cruiser* item);
  void SetCurrentLayerKey(cruiser* item);
  void MarkThumbnailsChanged(cruiser* item);
  void OnTimer() override;
  // The tool-tip of a key: the string table's text of "category_key", a key without an
  // underscore as it stands.
  std::wstring GetKeyText(const std::wstring& key) override;
  // The picture laid over locked layers' thumbnails; null while it cannot be read.
  NativePicture* GetLockPicture();
  VisibilitySource* FindVisibilitySource(const std::wstring& key);
  void SetItemVisible(cruiser* item, bool visible);
  void ToggleVisibilityByKey(const std::wstring& key);
  void SelectByKey(const std::wstring& key);
  // Empties the list and the items (at shutdown); the object stays.
  static void ReleaseAll();
  // A document going: when it is the one listed, the list and the items go with it, so that no
  // promise or click reaches its layers afterwards (nor a new document at the same address).
  static void ReleaseDocument(const canvas* document);

  PromiseSource& ThumbnailSource() { return thumbnailSource; }
  KeySource& CurrentLayerSource() { return currentLayerSource; }
  const std::map<std::wstring, ItemEntry>& Items() const { return items; }

  bool rebuildEnabled = true;
  bool thumbnailsChanged = false;
  // Set by the brush tools from pen-down to pen-up: the thumbnails wait.
  bool refreshSuspended = false;

 protected:
  NativePicture* CreatePicture(const std::wstring& key) override;

 private:
  Layers();
  ~Layers() override;

  PromiseSource thumbnailSource;
  KeySource currentLayerSource;
  SelectLayerEventResponder selectResponder;
  ClickVisibilityBadge visibilityResponder;
  std::map<std::wstring, ItemEntry> items;
  // Every key's visibility source, kept for the run: a badge made for an earlier list may still
  // be bound to it, and a key listed again takes its old source back instead of a new one.
  std::map<std::wstring, std::unique_ptr<VisibilitySource>> visibilitySources;
  std::unique_ptr<Vantyr::Brisal::Framework::Timer> refreshTimer;
  NativePicture* lockPicture = nullptr;
  // The document of the last rebuild: the items point into it, and only while it is the current
  // document does an operation follow them.
  const canvas* listedDocument = nullptr;
  const ItemEntry* find_listed(const std::wstring& key) const;
  // The listed item's thumbnail was forgotten by the document's thumbnail cache since it was made.
  bool thumbnail_forgotten(const std::wstring& key) const;
};
