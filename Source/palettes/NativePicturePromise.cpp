/*
 * Shares pictures by key through counted uses. A promise asks its keeper at the first GetPicture
 * and then holds one use, which goes back on DropPicture, assignment or destruction. The keeper
 * makes the picture at the first request and deletes it at the last return. A promise calls its
 * keeper even from its destructor, so a keeper must outlive its promises.
 */
#include "palettes/NativePicturePromise.h"

#include "palettes/NativePicture.h"

NativePicture* NativePicturePromiseKeeper::Acquire(const std::wstring& key) {
  Entry& entry = entries_[key];
  // A picture that could not be made is not counted, and the next request tries again.
  if (!entry.picture) entry.picture = CreatePicture(key);
  if (entry.picture) ++entry.uses;
  return entry.picture;
}

void NativePicturePromiseKeeper::Release(const std::wstring& key, NativePicture* picture) {
  if (!picture) return;
  auto it = entries_.find(key);
  // A key without an entry, as after DeleteAllPictures, is ignored, so a picture already gone is
  // not deleted twice.
  if (it == entries_.end() || it->second.picture != picture) return;
  if (it->second.uses > 0) --it->second.uses;
  if (it->second.uses == 0) {
    delete it->second.picture;
    entries_.erase(it);
  }
}

NativePicturePromiseKeeper::~NativePicturePromiseKeeper() { DeleteAllPictures(); }

void NativePicturePromiseKeeper::DeleteAllPictures() {
  while (!entries_.empty()) {
    auto first = entries_.begin();
    delete first->second.picture;
    entries_.erase(first);
  }
}

int32_t NativePicturePromiseKeeper::UseCount(const std::wstring& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? 0 : it->second.uses;
}

EmptyNativePicturePromiseKeeper& empty_native_picture_promise_keeper() {
  // Never destroyed: promises held by static objects give their (absent) pictures back to it
  // at exit, in whatever order the statics go.
  static auto* keeper = new EmptyNativePicturePromiseKeeper;
  return *keeper;
}

NativePicturePromise::NativePicturePromise()
    : key_(L"N/A"), keeper_(&empty_native_picture_promise_keeper()) {}

NativePicturePromise::NativePicturePromise(std::wstring key, NativePicturePromiseKeeper* keeper)
    : key_(std::move(key)), keeper_(keeper ? keeper : &empty_native_picture_promise_keeper()) {}

NativePicturePromise::NativePicturePromise(const NativePicturePromise& other)
    : key_(other.key_), keeper_(other.keeper_) {}

NativePicturePromise& NativePicturePromise::operator=(const NativePicturePromise& other) {
  // The use must go back under the old key and keeper, so this comes before they are overwritten.
  if (picture_) keeper_->Release(key_, picture_);
  picture_ = nullptr;
  key_ = other.key_;
  keeper_ = other.keeper_;
  return *this;
}

NativePicturePromise::~NativePicturePromise() { keeper_->Release(key_, picture_); }

NativePicture* NativePicturePromise::GetPicture() {
  if (!picture_) picture_ = keeper_->Acquire(key_);
  return picture_;
}

void NativePicturePromise::DropPicture() {
  if (picture_) keeper_->Release(key_, picture_);
  picture_ = nullptr;
}
