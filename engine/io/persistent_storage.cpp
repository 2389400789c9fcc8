#include "engine/io/persistent_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdlib>

// Module.spStorage is set up by the page before the game starts (app/web/storage.js).
// clang-format off
EM_JS(void, sp_storage_flush, (), {
    if (Module.spStorage) Module.spStorage.flush();
});

EM_JS(char*, sp_storage_refusal, (), {
    var why = (Module.spStorage && Module.spStorage.refusal) || "";
    var bytes = lengthBytesUTF8(why) + 1;
    var text = _malloc(bytes);
    stringToUTF8(why, text, bytes);
    return text;
});
// clang-format on
#endif

namespace Engine {

#ifdef __EMSCRIPTEN__
void PersistentStorage::Flush() {
    sp_storage_flush();
}

std::string PersistentStorage::Refusal() {
    char* text = sp_storage_refusal();
    std::string why = text ? text : "";
    std::free(text);
    return why;
}
#else
void PersistentStorage::Flush() {}

std::string PersistentStorage::Refusal() {
    return {};
}
#endif

}  // namespace Engine
