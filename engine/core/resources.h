#pragma once
// Resources by name. Data assets are JSON files "<root>/<name>.json", parsed by a function
// registered per type and cached, so each (type, name) is one shared instance that lives until
// ClearCache. Templates are registered builders, built once on first load under an inactive
// holder outside the scene; clone them with Instantiate. A missing name answers absent without a
// log line (callers log their own message). Names that would leave the root ("..", absolute
// paths) are missing too. JSON parsing stays in the caller's parse function.
// Thread safety: main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class GameObject;

class Resources {
public:
    template <class T>
    using Parser = std::function<std::unique_ptr<T>(const std::string& text)>;
    using TemplateBuilder = std::function<GameObject*(GameObject* holder)>;

    /// Sets the resources folder (and drops cached data assets).
    static void SetRoot(std::filesystem::path root);
    /// The resources folder.
    static const std::filesystem::path& Root();
    /// Text of "<root>/<name>.json", or absent.
    static std::optional<std::string> LoadText(std::string_view name);

    /// Registers how to parse data assets of type T (nullptr from the parser: unusable asset).
    template <class T>
    static void RegisterLoader(Parser<T> parse) {
        SetLoader(TypeKey<T>(), [parse = std::move(parse)](const std::string& text) {
            return std::shared_ptr<void>(parse(text));
        });
    }
    /// The shared data asset of type T named `name`, or nullptr when missing or unparsable.
    template <class T>
    static T* Load(std::string_view name) {
        return static_cast<T*>(LoadErased(TypeKey<T>(), name));
    }
    /// Makes an asset available under a name without a file (tests, built-in defaults).
    template <class T>
    static T* Add(std::string name, std::unique_ptr<T> asset) {
        return static_cast<T*>(
            AddErased(TypeKey<T>(), std::move(name), std::shared_ptr<void>(std::move(asset))));
    }

    /// Registers the builder of a template; it creates the template's root under `holder` and
    /// returns it.
    static void RegisterTemplate(std::string name, TemplateBuilder builder);
    /// The template object (built on first use, inactive, outside the scene), or nullptr.
    static GameObject* LoadTemplate(std::string_view name);

    /// Drops cached data assets and built templates (registrations and the root stay).
    static void ClearCache();
    /// Drops built templates only (their objects are gone after a world reset).
    static void ForgetTemplates();

private:
    using ErasedParser = std::function<std::shared_ptr<void>(const std::string&)>;
    template <class T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    static void SetLoader(const void* type, ErasedParser parse);
    static void* LoadErased(const void* type, std::string_view name);
    static void* AddErased(const void* type, std::string name, std::shared_ptr<void> asset);
};

}  // namespace Engine
