/*
 * Feeds the Layers palette from the current canvas and turns its clicks back into layer commands.
 * A rebuild lists the canvas and its layers under their ids, and thumbnails, eye badges and the
 * current-layer mark are matched by those keys. A change only sets a flag; the timer later drops
 * the stale pictures, and CreatePicture makes new ones on request. Item pointers are borrowed from
 * the canvas, so code that follows them goes through find_listed, which refuses them once another
 * canvas is current.
 */
#include "document/layers/layers_provider.h"

#include "Framework/Controls/Badge.h"
#include "Framework/Controls/Button.h"
#include "Framework/Object.h"
#include "Framework/SharedNames.h"
#include "Framework/StringTable.h"
#include "TbxPixMap.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_groups.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "palettes/NativePicture.h"
#include "palettes/ThumbnailCache.h"
#include "win32_strings.h"

namespace fw = Vantyr::Brisal::Framework;

namespace {

constexpr UINT kRefreshMs = 1000;
constexpr int16_t kThumbnailSize = 256;
constexpr float kLockScale = 0.5f, kLockAlpha = 0.5f;

std::wstring key_of(const cruiser* item) { return plat::from_utf8(item->id); }

// In list order: a collapsed group is one item, an expanded group gives its members instead.
void add_listed(Layers& layers, cruiser_group& list) {
  // The list is circular and the group's own node marks its end. For A, an open G holding B and C,
  // then D, the result is A, B, C, D; with G closed it is A, G, D.
  for (ListNode* n = list.children.next; n && n != &list.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group && item->open)
      add_listed(layers, *static_cast<cruiser_group*>(item));
    else
      layers.AddItem(item);
  }
}

// The key a clicked thumbnail or badge carries: the first member of its item's record.
const std::wstring* key_of_sender(fw::IEventSender* sender, bool badge_only) {
  // With badge_only a sender that is a button but no badge yields null, so its click changes no
  // visibility.
  fw::Button* button = badge_only ? dynamic_cast<fw::Badge*>(sender) : dynamic_cast<fw::Button*>(sender);
  const fw::ItemRecord* record = button ? button->GetItem() : nullptr;
  return record ? &record->key : nullptr;
}

}  // namespace

void SelectLayerEventResponder::OnClick(fw::IEventSender* sender, int32_t) {
  if (const std::wstring* key = key_of_sender(sender, false)) owner_->SelectByKey(*key);
}

void ClickVisibilityBadge::OnClick(fw::IEventSender* sender, int32_t) {
  if (const std::wstring* key = key_of_sender(sender, true)) owner_->ToggleVisibilityByKey(*key);
}

Layers::Layers()
    : thumbnailSource(fw::kLayersThumbnailSource, {}, false),
      currentLayerSource(fw::kCurrentLayerSource, TQZStringUTF8(), false),
      selectResponder(fw::kOnSelectLayer, this),
      visibilityResponder(fw::kVisibilityBadgeClick, this),
      refreshTimer(std::make_unique<fw::Timer>(this, kRefreshMs)) {}

Layers::~Layers() { delete lockPicture; }

namespace {
// Never destroyed: its promises and sources may be reached until the program ends.
Layers* the_layers = nullptr;
}  // namespace

Layers& Layers::Instance() {
  if (!the_layers) the_layers = new Layers;
  return *the_layers;
}

void Layers::Rebuild() {
  canvas* c = current_canvas;
  if (!rebuildEnabled || !c) return;
  thumbnailSource.MutableValue().clear();
  items.clear();
  listedDocument = c;
  AddItem(c);
  add_listed(*this, *c);
  thumbnailSource.NotifyListeners();
  // The canvas's key is published first and each selected layer then replaces it, so the last one
  // visited stays current, and the canvas itself when nothing is selected.
  const TQZStringUTF8 document_key(c->id.c_str());
  if (document_key != currentLayerSource.GetValue()) {
    currentLayerSource.MutableValue() = document_key;
    currentLayerSource.NotifyListeners();
  }
  for_each_selected_layer([](cruiser* layer) { Layers::Instance().SetCurrentLayerKey(layer); });
}

void Layers::AddItem(cruiser* item) {
  if (!item) return;
  const std::wstring key = key_of(item);
  const bool visible = (item->flags & kItemHidden) == 0;
  std::unique_ptr<VisibilitySource>& source = visibilitySources[key];
  if (!source) source = std::make_unique<VisibilitySource>(visible);
  else source->SetValue(visible);
  items[key] = ItemEntry{item, source.get()};
  // No notice goes out from here: whoever adds items must notify the listeners afterwards, as
  // Rebuild does once for the whole list.
  thumbnailSource.MutableValue().emplace_back(key, this);
}

void Layers::SetCurrentLayerKey(cruiser* item) {
  if (!item) return;
  const TQZStringUTF8 key(item->id.c_str());
  if (key == currentLayerSource.GetValue()) return;
  currentLayerSource.MutableValue() = key;
  currentLayerSource.NotifyListeners();
}

// The item is ignored. One flag stands for all changes, and the next timer tick works out which
// pictures are stale.
void Layers::MarkThumbnailsChanged(cruiser*) { thumbnailsChanged = true; }

void Layers::OnTimer() {
  // While refreshing is suspended the flag stays set, so the change is picked up by the first tick
  // after the suspension ends.
  if (!thumbnailsChanged || refreshSuspended) return;
  std::vector<NativePicturePromise>& promises = thumbnailSource.MutableValue();
  const std::wstring current = static_cast<std::wstring>(currentLayerSource.GetValue());
  bool current_seen = false;
  for (size_t i = 0; i < promises.size(); ++i) {
    // Entry 0 is the canvas's own promise, which Rebuild adds first; its picture is dropped on any
    // change.
    bool refresh = i == 0;
    if (!refresh && !current_seen && promises[i].Key() == current) refresh = current_seen = true;
    // A command can change a layer that is not current (a drop, a merge, an undo): the thumbnail
    // cache has forgotten its thumbnail then, and its picture here is just as old.
    if (!refresh) refresh = thumbnail_forgotten(promises[i].Key());
    if (refresh) promises[i].DropPicture();
  }
  thumbnailSource.NotifyListeners();
  thumbnailsChanged = false;
}

bool Layers::thumbnail_forgotten(const std::wstring& key) const {
  const ItemEntry* entry = find_listed(key);
  if (!entry || entry->item->kind == kind_group) return false;  // a group has no thumbnail
  // Not null here, because find_listed answers an entry only when the listed document exists and
  // is the current canvas.
  const canvas* c = current_canvas;
  return c->thumbnails && c->thumbnails->IsMissing(entry->item, kThumbnailSize);
}

std::wstring Layers::GetKeyText(const std::wstring& key) {
  return StringTable::Instance()->LookupSplit(key, '_');
}

const Layers::ItemEntry* Layers::find_listed(const std::wstring& key) const {
  if (!listedDocument || listedDocument != current_canvas) return nullptr;
  auto it = items.find(key);
  return it == items.end() || !it->second.item ? nullptr : &it->second;
}

NativePicture* Layers::CreatePicture(const std::wstring& key) {
  canvas* c = current_canvas;
  if (!c || !c->thumbnails) return nullptr;
  cruiser* item = nullptr;
  // The canvas's own key is answered without the list, so its thumbnail can be made even while the
  // items belong to another canvas.
  if (key == key_of(c)) {
    item = c;
  } else {
    const ItemEntry* entry = find_listed(key);
    if (!entry) return nullptr;
    item = entry->item;
  }
  TbxPixMap** thumbnail = c->thumbnails->GetLayerThumbnail(item, kThumbnailSize);
  if (!thumbnail || !*thumbnail) return nullptr;
  const TbxPixMap& map = **thumbnail;
  const int32_t width = map.bounds.right - map.bounds.left, height = map.bounds.bottom - map.bounds.top;
  // Only the low 14 bits of rowBytes count as the row length: 0x8400 gives 0x0400, or 1024 bytes,
  // and 256 such rows make 262144.
  const uint32_t bytes = static_cast<uint32_t>(height) * (map.rowBytes & 0x3FFF);
  NativePicture* made = NativePicture::CreateFromBytes(map.baseAddr, bytes, width, height);
  if (made && item != c && (item->flags & kItemLocked))
    if (NativePicture* lock = GetLockPicture()) made->DrawCentered(lock, kLockScale, kLockAlpha);
  return made;
}

NativePicture* Layers::GetLockPicture() {
  // A failed load leaves the pointer null, so the next locked thumbnail tries again; once loaded,
  // the one picture is shared until the destructor deletes it.
  if (!lockPicture) {
    const std::wstring path = fw::ui_image_path(L"LayersPalette/Lock.png");
    if (!path.empty()) lockPicture = NativePicture::CreateFromPath(TQZStringUTF8(plat::to_utf8(path).c_str()), 0, true);
  }
  return lockPicture;
}

Layers::VisibilitySource* Layers::FindVisibilitySource(const std::wstring& key) {
  const ItemEntry* entry = find_listed(key);
  return entry ? entry->visibility : nullptr;
}

void Layers::SetItemVisible(cruiser* item, bool visible) {
  if (!item) return;
  auto it = items.find(key_of(item));
  if (it == items.end() || !it->second.visibility || it->second.visibility->GetValue() == visible) return;
  it->second.visibility->SetValue(visible);
}

void Layers::ToggleVisibilityByKey(const std::wstring& key) {
  const ItemEntry* entry = find_listed(key);
  if (!entry) return;
  cruiser* item = entry->item;
  // The argument is the wanted state, so a hidden item passes true and gets shown.
  set_item_shown(item, (item->flags & kItemHidden) != 0);
  // Clicking a group's badge leaves the current layer alone; an item of another kind also becomes
  // current.
  if (item->kind != kind_group) make_layer_current_in_front_canvas(item);
}

void Layers::SelectByKey(const std::wstring& key) {
  canvas* c = current_canvas;
  if (!c) return;
  if (const ItemEntry* entry = find_listed(key)) {
    // The selection refreshes the palette, whose rebuild would free the key being read.
    cruiser* item = entry->item;
    // Both writes of this flag must be reached: leaving between them would keep Rebuild doing
    // nothing from then on.
    rebuildEnabled = false;
    if (item == c) deselect_all_layers(c);
    else select_layer(c, item, false, false, true);
    rebuildEnabled = true;
  }
  // Reached for an unlisted key too, which is then published as current. If the selection has
  // already published this key, the comparison ends the call without a second notice.
  const TQZStringUTF8 value(plat::to_utf8(key).c_str());
  if (value == currentLayerSource.GetValue()) return;
  currentLayerSource.MutableValue() = value;
  currentLayerSource.NotifyListeners();
}

// Reads the pointer instead of calling Instance, so that shutdown does not create the object just
// to empty it. The visibility sources stay, and listeners are not told.
void Layers::ReleaseAll() {
  if (!the_layers) return;
  the_layers->thumbnailSource.MutableValue().clear();
  the_layers->items.clear();
  the_layers->listedDocument = nullptr;
}

// The document is compared by address only and never read. ReleaseAll sends no notice, so the
// listeners are told here that the list is now empty.
void Layers::ReleaseDocument(const canvas* document) {
  if (!the_layers || !document || the_layers->listedDocument != document) return;
  ReleaseAll();
  the_layers->thumbnailSource.NotifyListeners();
}
