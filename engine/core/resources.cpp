/*
 * Resolves names to two kinds of shared object: data assets parsed from text files and template
 * objects made by registered builders. An asset request goes from the cache to the loader of its
 * type, then to the file, and only a successful result is cached. Templates take a similar path
 * but are held by weak handles, because the world owns the objects and may destroy them first.
 * Registrations outlive both caches.
 */
#include "engine/core/resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/string_map.h"
#include "engine/core/world.h"

namespace Engine {
namespace {
struct ResourceState {
    std::filesystem::path root = "resources";
    // The key is the address of a static that exists once per asset type, so two types can share a
    // name without sharing an entry.
    std::map<const void*, std::function<std::shared_ptr<void>(const std::string&)>> loaders;
    std::map<std::pair<const void*, std::string>, std::shared_ptr<void>, std::less<>> assets;
    StringMap<Resources::TemplateBuilder> builders;  // one per picture of a large catalogue
    std::map<std::string, ObjectRef<GameObject>, std::less<>> templates;
};

// One per process: loaders, assets and template builders stay registered from one Runtime to
// the next.
ResourceState& resourceState() {
    static ResourceState s;
    return s;
}

// Purely a check of the name, part by part: "a..b" passes, while "a/../b" is refused even though
// it would resolve inside the root.
bool StaysInsideRoot(std::string_view name) {
    if (name.empty()) return false;
    const std::filesystem::path path{std::string(name)};
    if (path.is_absolute() || path.has_root_name()) return false;
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return true;
}
}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    // The cache is the sole owner of its assets, so pointers from Load or Add end here, including
    // assets that were added without a file.
    resourceState().root = std::move(root);
    resourceState().assets.clear();
}

const std::filesystem::path& Resources::Root() {
    return resourceState().root;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (!StaysInsideRoot(name)) return std::nullopt;
    std::ifstream in(resourceState().root / (std::string(name) + ".json"), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

void Resources::SetLoader(const void* type, ErasedParser parse) {
    resourceState().loaders[type] = std::move(parse);
}

void* Resources::LoadErased(const void* type, std::string_view name) {
    ResourceState& s = resourceState();
    auto cached = s.assets.find(std::make_pair(type, std::string(name)));
    if (cached != s.assets.end()) return cached->second.get();
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::Error("Resources: no loader registered for the type of '" + std::string(name) + "'");
        return nullptr;
    }
    std::optional<std::string> text = LoadText(name);
    // Failures are not cached, so the next request reads and parses the file again.
    if (!text) return nullptr;
    std::shared_ptr<void> asset;
    try {
        asset = loader->second(*text);
    } catch (const std::exception& e) {
        Log::Error("Resources: parsing '" + std::string(name) + "' threw: " + e.what());
    }
    if (!asset) return nullptr;
    // Taken before the move below, which leaves asset empty.
    void* raw = asset.get();
    s.assets[std::make_pair(type, std::string(name))] = std::move(asset);
    return raw;
}

void* Resources::AddErased(const void* type, std::string name, std::shared_ptr<void> asset) {
    void* raw = asset.get();
    // An asset already held under this type and name is released, which invalidates pointers to
    // it.
    resourceState().assets[std::make_pair(type, std::move(name))] = std::move(asset);
    return raw;
}

void Resources::RegisterTemplate(std::string name, TemplateBuilder builder) {
    // Without this, LoadTemplate would keep answering with the object from the earlier builder.
    resourceState().templates.erase(name);
    resourceState().builders[std::move(name)] = std::move(builder);
}

GameObject* Resources::LoadTemplate(std::string_view name) {
    ResourceState& s = resourceState();
    auto built = s.templates.find(name);
    if (built != s.templates.end()) {
        // A handle whose object was destroyed falls through, and the template is built anew.
        if (GameObject* object = built->second.Get()) return object;
    }
    auto builder = s.builders.find(name);
    if (builder == s.builders.end() || !builder->second) return nullptr;
    GameObject& holder = World::Get().Holder();
    GameObject* root = nullptr;
    try {
        root = builder->second(&holder);
    } catch (const std::exception& e) {
        Log::Error("Building template '" + std::string(name) + "' threw: " + e.what());
    }
    if (!root) return nullptr;
    // A builder may ignore the holder it was given; this moves such a root under it.
    if (root->Root() != &holder) root->SetParent(&holder, false);
    s.templates[std::string(name)] = ObjectRef<GameObject>(root);
    return root;
}

void Resources::ClearCache() {
    resourceState().assets.clear();
    ForgetTemplates();
}

void Resources::ForgetTemplates() {
    // Objects destroyed earlier, as after a world reset, read as null here.
    for (auto& [name, ref] : resourceState().templates) DestroyImmediate(ref.Get());
    resourceState().templates.clear();
}

}  // namespace Engine
