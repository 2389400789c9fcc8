/*
 * Loads libcurl at run time and fills a table of its functions for the web requests. Curl runs
 * Open on its first call and hands out the same result afterwards, either the complete table or
 * null.
 */
#include "engine/io/curl_library.h"

#include <dlfcn.h>

#include <string>

#include "engine/core/log.h"

namespace Engine {

namespace {

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& fn) {
    // dlsym returns an untyped pointer, and the cast gives it the type of the table's field. A
    // missing symbol leaves the field null and returns false.
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

// Opens the library this build was made against and looks up every entry point.
const CurlApi* Open() {
    // RTLD_NOW binds the library's function references here, so an unresolvable one fails the
    // opening instead of a later request. RTLD_LOCAL keeps its symbols from serving libraries
    // loaded later.
    void* library = dlopen(SP_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        Log::Error(std::string("WEB: cannot open " SP_CURL_LIBRARY ", no web request can be sent: ") +
                   (why ? why : "unknown"));
        return nullptr;
    }
    static CurlApi api;
    // The chain stops at the first missing name. The table may then be partly filled, but the null
    // returned below keeps it from callers.
    const bool all = Resolve(library, "curl_global_init", api.global_init) &&
                     Resolve(library, "curl_multi_init", api.multi_init) &&
                     Resolve(library, "curl_multi_add_handle", api.multi_add_handle) &&
                     Resolve(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
                     Resolve(library, "curl_multi_perform", api.multi_perform) &&
                     Resolve(library, "curl_multi_poll", api.multi_poll) &&
                     Resolve(library, "curl_multi_info_read", api.multi_info_read) &&
                     Resolve(library, "curl_easy_init", api.easy_init) &&
                     Resolve(library, "curl_easy_cleanup", api.easy_cleanup) &&
                     Resolve(library, "curl_easy_setopt", api.easy_setopt) &&
                     Resolve(library, "curl_easy_getinfo", api.easy_getinfo) &&
                     Resolve(library, "curl_easy_strerror", api.easy_strerror) &&
                     Resolve(library, "curl_slist_append", api.slist_append) &&
                     Resolve(library, "curl_slist_free_all", api.slist_free_all);
    if (!all) {
        Log::Error("WEB: " SP_CURL_LIBRARY " lacks an entry point, no web request can be sent");
        return nullptr;
    }
    // The library stays open for the life of the process: handles outlive any one request.
    api.global_init(CURL_GLOBAL_DEFAULT);
    return &api;
}

}  // namespace

const CurlApi* Curl() {
    // The static is initialised once, so a failure is remembered too: later calls return null
    // without another attempt or log line.
    static const CurlApi* api = Open();
    return api;
}

}  // namespace Engine
