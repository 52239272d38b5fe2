// One content item of the contents manager: a file it keeps open for the run, with where it lies,
// or a data file that it finds for its readers in the user's folder.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"

class TQZFile;
struct TbxFileRef;

class BrisalContents {
 public:
  // -1 while the item's file is not open.
  int16_t GetRefNum() const { return ref_num_; }
  int16_t GetVolume() const { return volume_; }
  uint32_t GetDirID() const { return dir_id_; }

  void Opened(int16_t ref_num, int16_t volume, uint32_t dir_id) {
    ref_num_ = ref_num;
    volume_ = volume;
    dir_id_ = dir_id;
  }
  // Writes what changed and closes the file.
  void Close();
  // Another open file takes the item's place; the one it held is closed.
  void SetRefNum(int16_t ref_num) {
    if (ref_num_ != -1 && ref_num_ != ref_num) Close();
    ref_num_ = ref_num;
  }

  // The content folder the item belongs to (a folder path ending with the separator).
  void SetFolder(const TQZStringUTF8& folder) { folder_ = folder; }
  const TQZStringUTF8& Folder() const { return folder_; }
  // Finds the item's file of that name. Mode 0: where it lies in the content folder. Mode 3: the
  // user's copy in the user's folder, copied from the content folder's default when the user has
  // none yet. 0 when the file (a folder when is_folder) is there; -43 when it is not, any other
  // mode included; -120 when the user's folder cannot be had. The location is the folder
  // searched, whatever the result. (Items that create a missing resource file of their own type
  // come with the content libraries.)
  int16_t Resolve(const TQZStringUTF8& name, int16_t mode, bool is_folder);
  const TQZStringUTF8& Location() const { return location_; }
  bool IsFolder() const { return is_folder_; }
  // The content folder becomes the folder that holds the named file among the program's
  // resources (for files that lie with the language resources); unchanged when none is found.
  void SetFolderFromResource(const TQZStringUTF8& name);
  // A reference to the named file in the item's location: 0, -43 before the item was resolved,
  // else the layer's error (the file must exist).
  int16_t MakeFileRef(TbxFileRef* out, const TQZStringUTF8& name) const;
  // The program's own resource file, made current again after an item opened a file of its own.
  int16_t GetMainRefNum() const;
  // The contents manager's file of the user's folder, whose full path the user's copies go under.
  TQZFile* GetUserFolderFile() const;

 private:
  int16_t ref_num_ = -1;
  int16_t volume_ = 0;
  uint32_t dir_id_ = 0;
  TQZStringUTF8 folder_;
  TQZStringUTF8 location_;
  bool is_folder_ = false;
};
