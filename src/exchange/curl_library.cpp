/*
 * Opens libcurl at run time, fills a CurlLibrary table with its functions and initialises it.
 * loadCurlLibrary goes in a fixed order: open, resolve, check the version, initialise; a failure
 * after the open closes the handle again. loaded() keeps one result for the process, and
 * curlLibrary and ftpLibraryError both read it, so pointer and reason come from the same attempt.
 */
#include "exchange/curl_library.h"

#include <dlfcn.h>

#include <fmt/format.h>

namespace torvinel::exchange {
namespace {

// Function is deduced from the table field, so the cast gives the symbol that field's type.
// missing keeps the first name that failed; later failures leave it alone.
template <typename Function>
bool bind(void* library, Function& function, const char* name, std::string& missing) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function && missing.empty()) missing = name;
    return function != nullptr;
}

struct Loaded {
    std::unique_ptr<CurlLibrary> library;
    std::string error;
};

const Loaded& loaded() {
    // Initialised once even when threads race here. A failed load is kept too, so it is not tried
    // again.
    static const Loaded once = [] {
        Loaded l;
        l.library = loadCurlLibrary(kCurlLibraryFile, l.error);
        return l;
    }();
    return once;
}

}  // namespace

std::unique_ptr<CurlLibrary> loadCurlLibrary(const char* file, std::string& error) {
    // Local: nothing else in the process sees libcurl's symbols, nor it theirs.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, hence the single call.
        const char* why = ::dlerror();
        error = why ? why : fmt::format("{}: cannot be loaded", file);
        return nullptr;
    }
    auto curl = std::make_unique<CurlLibrary>();
    std::string missing;
    bind(handle, curl->global_init, "curl_global_init", missing);
    bind(handle, curl->version_info, "curl_version_info", missing);
    bind(handle, curl->easy_init, "curl_easy_init", missing);
    bind(handle, curl->easy_cleanup, "curl_easy_cleanup", missing);
    bind(handle, curl->easy_reset, "curl_easy_reset", missing);
    bind(handle, curl->easy_setopt, "curl_easy_setopt", missing);
    bind(handle, curl->easy_getinfo, "curl_easy_getinfo", missing);
    bind(handle, curl->easy_escape, "curl_easy_escape", missing);
    bind(handle, curl->free, "curl_free", missing);
    bind(handle, curl->slist_append, "curl_slist_append", missing);
    bind(handle, curl->slist_free_all, "curl_slist_free_all", missing);
    bind(handle, curl->multi_init, "curl_multi_init", missing);
    bind(handle, curl->multi_cleanup, "curl_multi_cleanup", missing);
    bind(handle, curl->multi_add_handle, "curl_multi_add_handle", missing);
    bind(handle, curl->multi_remove_handle, "curl_multi_remove_handle", missing);
    bind(handle, curl->multi_perform, "curl_multi_perform", missing);
    bind(handle, curl->multi_poll, "curl_multi_poll", missing);
    bind(handle, curl->multi_info_read, "curl_multi_info_read", missing);
    // Must precede the first call through the table, whose pointers may be null until here.
    if (!missing.empty()) {
        error = fmt::format("{} has no function {}", file, missing);
        ::dlclose(handle);
        return nullptr;
    }
    // The number packs one byte per part: 7.84.0 is 0x075400 and is refused, 8.0.0 is 0x080000 and
    // passes.
    const curl_version_info_data* info = curl->version_info(CURLVERSION_NOW);
    if (!info || info->version_num < kCurlLeastVersion) {
        error = fmt::format("{} is version {}, older than the 7.85.0 needed", file,
                            info && info->version ? info->version : "unknown");
        ::dlclose(handle);
        return nullptr;
    }
    if (CURLcode code = curl->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        error = fmt::format("{} could not be initialised (error {})", file, static_cast<int>(code));
        ::dlclose(handle);
        return nullptr;
    }
    // Never unloaded: its global state lives as long as the process.
    return curl;
}

const CurlLibrary* curlLibrary() { return loaded().library.get(); }
// Loads the library if nothing has yet; empty after a success.
std::string ftpLibraryError() { return loaded().error; }

}  // namespace torvinel::exchange
