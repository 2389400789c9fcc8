#pragma once
// libcurl, opened on the first web request rather than at start: it brings about forty libraries
// (TLS, LDAP, SSH, HTTP/2...) whose loading and set-up cost start-up time and several MiB that a
// run without a request never needs. Only web_request.cpp includes this (and curl's header).
// Thread safety: main thread only, as the web requests.

#include <curl/curl.h>

namespace Engine {

/// The libcurl entry points the web requests use.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

/// libcurl's entry points, the library opened and set up on the first call (curl_global_init);
/// null, with one error line, when it cannot be opened.
const CurlApi* Curl();

}  // namespace Engine
