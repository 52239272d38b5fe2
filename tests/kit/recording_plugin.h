// A plug-in compiled into a test: started through the real plug-in host, it registers the items
// it is given and records every selector the host sends it, with the item it was addressed by.
// While it lives the host holds nothing else; the host is emptied again when it goes.
//
//   testkit::RecordingPlugin plugin({{kPluginItemFloater, L"Glow", "Glow"}});
//   send_plugin_selector(plugin.entry("Glow"), "Plugin Floater Options", &message);
//   EXPECT_EQ(plugin.selectors(), ...);
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"

namespace testkit {

class RecordingPlugin {
 public:
  struct Item {
    // A constructor rather than an aggregate, so that tests name only the leading fields they need.
    Item(int16_t kind = kPluginItemFloater, std::wstring title = {}, std::string identifier = {}, uint32_t flags = 0,
         uint32_t plugin_value = 0, std::wstring category = {})
        : kind(kind), title(std::move(title)), identifier(std::move(identifier)), flags(flags), plugin_value(plugin_value),
          category(std::move(category)) {}
    int16_t kind = kPluginItemFloater;
    std::wstring title;
    std::string identifier;
    uint32_t flags = 0;
    uint32_t plugin_value = 0;
    std::wstring category;  // filters: the submenu they are filed under
  };
  struct Sent {
    std::string selector;
    uint32_t plugin_value = 0;  // names the item the send was addressed by
  };

  // prepare runs on the emptied host before the plug-in starts (to give it menus, say).
  explicit RecordingPlugin(std::vector<Item> items, const std::function<void()>& prepare = {})
      : items_(std::move(items)), object_(&entry_proc) {
    reset_plugin_host();
    if (prepare) prepare();
    active() = this;
    start_integrated_plugin(&object_);
    for (const Sent& s : sent) start_selectors.push_back(s.selector);
    sent.clear();
  }
  ~RecordingPlugin() {
    active() = nullptr;
    reset_plugin_host();
  }
  RecordingPlugin(const RecordingPlugin&) = delete;
  RecordingPlugin& operator=(const RecordingPlugin&) = delete;

  // The registered item of that identifier, in any list; null when the host refused it.
  static PluginEntry* entry(const std::string& identifier) {
    for (PluginItemList* list : {&plugin_list(), &brush_plugin_list()})
      for (PluginEntry* e = list->first; e; e = e->next)
        if (std::string(reinterpret_cast<const char*>(e->identifier + 1), e->identifier[0]) == identifier) return e;
    return nullptr;
  }
  std::vector<std::string> selectors() const {
    std::vector<std::string> out;
    for (const Sent& s : sent) out.push_back(s.selector);
    return out;
  }

  std::vector<Sent> sent;
  // What the plug-in was sent while the host started it.
  std::vector<std::string> start_selectors;
  // Runs for every selector after it is recorded; its answer is the plug-in's result.
  std::function<int32_t(const char* selector, void* message)> answer;

 private:
  static RecordingPlugin*& active() {
    static RecordingPlugin* plugin = nullptr;
    return plugin;
  }
  static int32_t entry_proc(const char* selector, void* message) {
    RecordingPlugin* self = active();
    if (!self) return 0;
    const auto* head = static_cast<const PluginMessage*>(message);
    self->sent.push_back(Sent{selector, head ? head->plugin_value : 0});
    if (std::strcmp(selector, kStartupSelector) == 0) {
      for (const Item& i : self->items_) {
        unsigned char id[kPluginIdentifierBytes] = {};
        id[0] = static_cast<unsigned char>(i.identifier.size());
        std::memcpy(id + 1, i.identifier.data(), i.identifier.size());
        add_plugin_item(0, 0, i.kind, i.category, i.title, id, i.kind, 0, i.plugin_value, i.flags);
      }
      return 0;
    }
    return self->answer ? self->answer(selector, message) : 0;
  }

  std::vector<Item> items_;
  AI_Integrated_Plugin object_;
};

}  // namespace testkit
