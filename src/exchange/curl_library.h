#pragma once
// libcurl, loaded when the first FTP session is opened rather than when the program starts:
// most commands never talk to a server, and mapping libcurl with the thirty libraries it
// needs costs every run of them some milliseconds. The functions are the header's own, called
// through one table resolved once.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "exchange/server.h"

namespace torvinel::exchange {

// The file the dynamic loader is asked for: Debian's libcurl4, whose ABI the headers describe.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";
// The oldest libcurl that knows every option the FTP backend sets (CURLOPT_PROTOCOLS_STR).
inline constexpr unsigned kCurlLeastVersion = 0x075500;  // 7.85.0

struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_version_info) version_info;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_escape) easy_escape;
    decltype(&curl_free) free;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
};

// The library of kCurlLibraryFile, loaded and initialised on the first call (from any thread)
// and kept to the end of the process; null when it cannot be loaded, lacks a function or is
// older than kCurlLeastVersion, and then ftpLibraryError (server.h) says why.
const CurlLibrary* curlLibrary();

// Loads and initialises the library of the given file anew, every time; null with why in
// error. curlLibrary() is this, once, with kCurlLibraryFile.
std::unique_ptr<CurlLibrary> loadCurlLibrary(const char* file, std::string& error);

// The FTP backend over the given library; without one, every operation of its sessions is
// NoLibrary.
std::unique_ptr<Server> makeFtpServer(const ServerConfig& config, const CurlLibrary* curl);

}  // namespace torvinel::exchange
