// The presets file of one preset ID: named sets of the values of the data sources that the
// preset group of that ID binds, saved and applied in one step. Layout: a root "preset-control"
// with the attribute "ID", one "preset" element per preset (attribute "name"), and in each one
// "datasource" element per source (attribute "name", the source's text as its text).
//
// One serializer per file, made on first request and kept for the whole run; the file is read
// once and written at each save and delete, never at exit. Interface thread only.
#pragma once

#include <string>
#include <vector>

#include "Framework/DataSource.h"
#include "Framework/XmlFile.h"

namespace Vantyr::Brisal::Framework {

class PresetsSerializer {
 public:
  // Reads the file; the preset group is the one of the root's "ID". A file that does not exist
  // yet belongs to the preset ID it is made for, and gets that ID when it is first written.
  explicit PresetsSerializer(const std::wstring& path,
                             const std::string& preset_id = std::string());
  virtual ~PresetsSerializer();
  PresetsSerializer(const PresetsSerializer&) = delete;
  PresetsSerializer& operator=(const PresetsSerializer&) = delete;

  // The names of the stored presets in document order (a name held twice is listed twice; a
  // preset without a name is left out).
  void GetPresetNames(std::vector<std::wstring>& names);
  // Stores the current text of every serializable bound source of the group under the name and
  // writes the file. Always 0.
  int SavePreset(std::wstring name);
  // Gives the group's sources their values stored under the name; a stored text that a source
  // cannot take ends the walk there (the members before it keep what they were given). Always 0.
  int ApplyPreset(std::wstring name);
  // Gives one source its value in the current preset, when the preset holds one; a text the
  // source rejects raises VyrPref::Detail::BadConversion. Always 0.
  int ApplyCurrentPresetTo(IDataSource* source, std::string data_source_name);
  // Removes the preset of that name when exactly one has it, and writes the file. Always 0.
  int DeletePreset(std::wstring name);

  const std::wstring& Path() const { return path_; }
  const std::wstring& CurrentPreset() const { return currentPreset_; }
  const std::string& FileId() const { return fileId_; }
  Vyr::XmlFile& Document() { return *document_; }

 private:
  void Write();
  pugi::xml_node Root(bool create);

  Vyr::XmlFile* document_;
  std::wstring path_;
  std::wstring currentPreset_;
  std::string fileId_;
  bool writable_ = true;  // false when an unusable file could not be moved out of the way
};

// The serializer of the preset ID's file ("<ID>.xml" in the user's presets folder).
PresetsSerializer* get_presets_serializer(const std::string& preset_id);

}  // namespace Vantyr::Brisal::Framework
