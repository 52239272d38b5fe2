/*
 * Turns layout XML into element objects and sends program-wide notifications to the top-level
 * ones. The expat callbacks carry each start tag through StartItem and CreateItem, which make,
 * read and bind an object, and each end tag to EndItem, which finishes one and steps back to its
 * parent. The place in the tree lives in currentParent_, latest_ and insideRoot_, shared by the
 * callbacks and both load methods, so only one parse may run at a time. LoadFolder keeps its
 * objects in collected_, while LoadFile hands a single tree to its caller.
 */
#include "Framework/ItemFactory.h"

#include <cstdio>

#include "app/files/file_references.h"
#include "app/files/resource_files.h"
#include "app/values/program_checks.h"
#include "content/contents_manager.h"
#include "content/xml_parsing.h"
#include "files/file_paths.h"
#include "Framework/Object.h"
#include "Framework/SharedNames.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework {

namespace {

// Constant-initialised to null, so a static initialiser in another file may call Instance()
// whatever the order of initialisation.
constinit ItemFactory* g_factory = nullptr;

constexpr char kOsAttribute[] = "os";
constexpr char kEnableKeyAttribute[] = "enable-key";
constexpr char kThisSystem[] = "win";
constexpr char kLayoutExtension[] = "xml";

// The value of an attribute that counts as given; empty counts as absent.
const std::string* given(const AttributeMap& map, const char* name) {
  auto it = map.find(name);
  return it == map.end() || it->second.empty() ? nullptr : &it->second;
}

IFrameworkObject* top_most(IFrameworkObject* object) {
  while (object && object->GetParent()) object = object->GetParent();
  return object;
}

}  // namespace

ItemFactory* ItemFactory::Instance() {
  if (!g_factory) g_factory = new ItemFactory();
  return g_factory;
}

void ItemFactory::Delete() {
  // The pointer is cleared only after the delete: an element destructor that calls Instance()
  // still gets this factory rather than a new one.
  delete g_factory;
  g_factory = nullptr;
}

ItemFactory::~ItemFactory() {
  ObjectList objects;
  objects.swap(collected_);
  for (IFrameworkObject* object : objects) delete object;
  // The creators are static objects of their classes' files.
}

IObjectCreator* ItemFactory::Register(const std::string& name, IObjectCreator* creator) {
  creators_[name] = creator;
  return creator;
}

IObjectCreator* ItemFactory::CreatorFor(const std::string& name) const {
  auto it = creators_.find(name);
  return it == creators_.end() ? nullptr : it->second;
}

std::vector<std::string> ItemFactory::RegisteredNames() const {
  std::vector<std::string> names;
  for (const auto& [name, creator] : creators_)
    if (creator) names.push_back(name);
  return names;
}

IFrameworkObject* ItemFactory::CreateObject(const std::string& name, IFrameworkObject* parent) {
  IObjectCreator* creator = CreatorFor(name);
  return creator ? creator->Create(parent) : nullptr;
}

IFrameworkObject* ItemFactory::CreateItem(const std::string& name, IFrameworkObject* parent,
                                          AttributeMap& attributes) {
  // Both gates stand before the creation, since a constructed object has already joined its
  // parent. An element with os="mac" is left out; one with os="win" or an empty os passes.
  if (const std::string* os = given(attributes, kOsAttribute); os && *os != kThisSystem) return nullptr;
  if (const std::string* key = given(attributes, kEnableKeyAttribute); key && !registry_switch_on(key->c_str()))
    return nullptr;
  IFrameworkObject* object = CreateObject(name, parent);
  if (!object) return nullptr;
  object->ReadAttributes(attributes);
  return object;
}

IFrameworkObject* ItemFactory::StartItem(const XML_Char* name, const XML_Char** attributes) {
  AttributeMap map;
  collect_xml_attributes(attributes, &map);
  IFrameworkObject* object = CreateItem(name, currentParent_, map);
  if (!object) return nullptr;
  // A null parent marks a top-level object, so this test has to come before currentParent_ moves
  // to the new object.
  if (!currentParent_) {
    if (collect_)
      collected_.push_back(object);
    else
      fileTopLevel_.push_back(object);
  }
  currentParent_ = latest_ = object;
  object->ApplyDefaultSize();
  object->Bind();
  return object;
}

void ItemFactory::EndItem(const XML_Char* name) {
  if (!insideRoot_ && std::string(name) != kRootElement) return;
  // latest_ stays set until the next start tag, so end tags in a row each finish one level. With B
  // inside A and both made, B's end tag finishes B and returns to A, then A's end tag finishes A
  // and leaves no parent. Had B not been made, latest_ would be null at its end tag and A would
  // stay current.
  if (!latest_) return;
  if (!currentParent_) return;
  IFrameworkObject* finished = currentParent_;
  finished->FinishLoad();
  currentParent_ = finished->GetParent();
}

void item_factory_start_element(void* user_data, const XML_Char* name, const XML_Char** attributes) {
  auto* factory = static_cast<ItemFactory*>(user_data);
  if (!factory || !name) return;
  // Cleared at every start tag, so that an element that makes nothing leaves null here for its end
  // tag to see.
  factory->latest_ = nullptr;
  // The root only opens the gate and makes no object; elements met before it are ignored.
  if (!factory->insideRoot_) {
    if (std::string(name) == ItemFactory::kRootElement) factory->insideRoot_ = true;
    return;
  }
  factory->StartItem(name, attributes);
}

void item_factory_end_element(void* user_data, const XML_Char* name) {
  auto* factory = static_cast<ItemFactory*>(user_data);
  if (!factory || !name) return;
  factory->EndItem(name);
}

bool ItemFactory::Parse(const TQZStringUTF8& path) {
  parsing_ = true;
  const bool parsed = parse_xml_file(nullptr, path, item_factory_start_element, item_factory_end_element, this);
  parsing_ = false;
  return parsed;
}

IFrameworkObject* ItemFactory::LoadFile(const TQZStringUTF8& path) {
  // A handler that starts a parse of its own would trample the loader's one set of state.
  BRISAL_CHECK(!parsing_, nullptr);
  currentParent_ = nullptr;
  latest_ = nullptr;
  collect_ = false;
  insideRoot_ = false;
  fileTopLevel_.clear();
  const bool parsed = Parse(path);
  ObjectList made;
  made.swap(fileTopLevel_);
  // latest_ may lie deep in its tree, so the climb finds the top. When a file made several
  // top-level objects, only the tree holding the last made object is returned, and the others are
  // deleted below.
  IFrameworkObject* result = parsed && latest_ ? top_most(latest_) : nullptr;
  // Nobody else holds what a file that cannot be used made.
  for (IFrameworkObject* object : made)
    if (object != result) delete object;
  latest_ = nullptr;
  currentParent_ = nullptr;
  return result;
}

void ItemFactory::LoadFolder(const TQZStringUTF8& folder) {
  BRISAL_CHECK(!parsing_);
  TQZFileIterator* iterator = TQZFileIterator::Create(folder, nullptr, false);
  if (!iterator) return;
  TQZFile* file = nullptr;
  if (TQZFile::Create(&file, 0, 0) != 0 || !file) {
    iterator->Dispose();
    return;
  }
  // The paths are gathered first, so the file object and the iterator are disposed of before any
  // layout is parsed.
  std::vector<TQZStringUTF8> paths;
  for (iterator->First(file); iterator->More(); iterator->Next(file)) {
    if (file->IsFolder()) continue;
    if (!file->GetExtension().IsEqualNotCaseSensitive(TQZStringUTF8(kLayoutExtension))) continue;
    paths.push_back(file->GetFullPath());
  }
  file->Dispose();
  iterator->Dispose();
  for (const TQZStringUTF8& path : paths) {
    collect_ = true;
    currentParent_ = nullptr;
    insideRoot_ = false;
    Parse(path);
  }
  // A file that broke off inside an element leaves no parent behind that the objects it made,
  // collected now, could outlive.
  currentParent_ = nullptr;
  latest_ = nullptr;
}

void ItemFactory::NotifyAllWithData(const std::string& name, const NotificationData& data) {
  ItemFactory* factory = Instance();
  // By index: an object may collect, and notifications may rebuild the collected list.
  for (size_t i = 0; i < factory->collected_.size(); ++i)
    if (auto* object = dynamic_cast<Object*>(factory->collected_[i])) object->HandleNotification(name, data);
  if (name == kApplicationLoaded) SetFocus(TWIN_QZGlobals::ghMainFrame);
}

void ItemFactory::NotifyAll(const std::string& name) { NotifyAllWithData(name, NotificationData()); }

void ItemFactory::DestroyAll() {
  ItemFactory* factory = Instance();
  ObjectList objects;
  // The list is emptied before the first delete, so an element destructor that looks at it finds
  // no deleted entries.
  objects.swap(factory->collected_);
  for (IFrameworkObject* object : objects) delete object;
}

void load_ui_layouts_from(const TQZStringUTF8& folder) { ItemFactory::Instance()->LoadFolder(folder); }

void load_ui_layouts() {
  TbxFileRef folder;
  ContentsManager::Instance()->GetFolderRef(&folder, kInterfaceContentFolder);
  if (!file_ref_exists(&folder)) return;
  TQZStringUTF8 path;
  if (!path_from_file_ref(path, folder)) return;
  load_ui_layouts_from(path);
}

void load_ui_layouts_and_notify() {
  load_ui_layouts();
  // Sent even when no layout was loaded, so the main frame is given the focus in that case too.
  ItemFactory::NotifyAll(kApplicationLoaded);
}

}  // namespace Vantyr::Brisal::Framework
