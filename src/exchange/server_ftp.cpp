// The server over FTP through libcurl: active mode unless passive is asked for, explicit
// TLS for "ftps://" addresses with the server's certificate checked and TLS required on the
// control and the data connection, binary transfers, directories relative to the account's
// start directory. Every network wait has a timeout. libcurl is loaded with the first
// session (curl_library.h).
#include <algorithm>
#include <cstdio>
#include <random>

#include <unistd.h>

#include "exchange/curl_library.h"
#include "exchange/server.h"
#include "state/file_bounds.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;
namespace {

// libcurl 7.87.0 up to 7.88.1 forgets the TLS layer on an active mode data connection
// (fixed in 8.0.0, curl issue 10666): an upload would go out in the clear and a download
// waits for a handshake that never comes. With those versions FTPS transfers take the
// passive data connection, which they secure.
bool activeTlsDataBroken(const CurlLibrary& lib) {
    const curl_version_info_data* info = lib.version_info(CURLVERSION_NOW);
    return info && info->version_num >= 0x075700 && info->version_num < 0x080000;
}

ServerStatus connectionStatus(CURLcode code) {
    switch (code) {
        case CURLE_OK: return ServerStatus::Ok;
        case CURLE_LOGIN_DENIED: return ServerStatus::LoginRefused;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE: return ServerStatus::CertificateRefused;
        case CURLE_USE_SSL_FAILED: return ServerStatus::NoTls;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return ServerStatus::NoConnection;
        case CURLE_ABORTED_BY_CALLBACK: return ServerStatus::Cancelled;
        default: return ServerStatus::Failed;
    }
}

class FtpSession : public ServerSession {
public:
    FtpSession(const ServerConfig& config, const CurlLibrary& lib) : lib_(lib), config_(config) {
        curl_ = lib_.easy_init();
        multi_ = lib_.multi_init();
        // "ftps://" asks for explicit TLS on the ordinary port: the URL itself stays ftp://.
        std::string_view address = config.address;
        tls_ = address.starts_with("ftps://");
        std::string_view hostPort = address.substr(tls_ ? 7 : 6);
        if (auto slash = hostPort.find('/'); slash != std::string_view::npos) hostPort = hostPort.substr(0, slash);
        base_ = "ftp://" + std::string(hostPort) + "/";
    }
    ~FtpSession() override {
        if (curl_) lib_.easy_cleanup(curl_);
        if (multi_) lib_.multi_cleanup(multi_);
    }

    ServerStatus open() override {
        if (!curl_ || !multi_) return ServerStatus::NoConnection;
        prepare(base_);
        lib_.easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        return connectionStatus(perform());
    }

    ServerStatus checkDir(std::string_view dir) override {
        prepare(dirUrl(dir));
        lib_.easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        return dirStatus(perform());
    }

    ServerStatus makeDir(std::string_view dir) override {
        prepare(dirUrl(dir));
        lib_.easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        lib_.easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        CURLcode code = perform();
        ServerStatus s = connectionStatus(code);
        return s == ServerStatus::Ok || s == ServerStatus::NoConnection || s == ServerStatus::LoginRefused
                   ? s
                   : ServerStatus::Failed;
    }

    ServerStatus lookup(std::string_view dir, std::string_view file, long long& size) override {
        ServerStatus d = checkDir(dir);
        if (d != ServerStatus::Ok) return d;
        prepare(fileUrl(dir, file));
        lib_.easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        CURLcode code = perform();
        if (code != CURLE_OK) return fileStatus(code);
        curl_off_t length = -1;
        lib_.easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length < 0) return ServerStatus::NotFound;  // a directory of that name, not a file
        size = static_cast<long long>(length);
        return ServerStatus::Ok;
    }

    ServerStatus get(std::string_view dir, std::string_view file, const fs::path& local) override {
        std::random_device rd;
        fs::path temp = local.parent_path() / (".part-" + std::to_string(rd()) + "-" + local.filename().string());
        Download out{std::fopen(temp.c_str(), "wbx"), maxFileBytes(fileKindOf(file))};
        if (!out.file) return ServerStatus::LocalWriteFailed;
        CURLcode code = CURLE_OK;
        // A loaded server sometimes closes the data connection of a download before all of
        // it has come, while the session goes on: such a download is asked for once more
        // before it counts as failed.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0 && (std::fflush(out.file) != 0 || ::ftruncate(::fileno(out.file), 0) != 0)) break;
            std::rewind(out.file);
            out.written = 0;
            prepare(fileUrl(dir, file));
            lib_.easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &writeToFile);
            lib_.easy_setopt(curl_, CURLOPT_WRITEDATA, &out);
            // A size the server announces beyond the bound ends the download before a byte
            // is written; a server that announces none is stopped at the bound.
            if (out.bound > 0) lib_.easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(out.bound));
            code = perform();
            if (code != CURLE_PARTIAL_FILE) break;
        }
        bool closed = std::fclose(out.file) == 0;
        std::error_code ec;
        if (code == CURLE_OK && closed) {
            fs::rename(temp, local, ec);
            if (!ec) return ServerStatus::Ok;
        }
        fs::remove(temp, ec);
        if (code == CURLE_FILESIZE_EXCEEDED || out.tooLarge) return ServerStatus::TooLarge;
        if (code == CURLE_OPERATION_TIMEDOUT) return ServerStatus::TimedOut;
        if (code == CURLE_OK || code == CURLE_WRITE_ERROR) return ServerStatus::LocalWriteFailed;
        // A directory that is missing and a file that is missing answer alike; ask which.
        ServerStatus s = fileStatus(code);
        if (s == ServerStatus::NotFound && checkDir(dir) == ServerStatus::NoDirectory) return ServerStatus::NoDirectory;
        return s;
    }

    ServerStatus put(std::string_view dir, std::string_view file, const fs::path& local) override {
        std::FILE* in = std::fopen(local.c_str(), "rb");
        if (!in) return ServerStatus::Failed;
        std::error_code ec;
        auto size = fs::file_size(local, ec);
        // Written under a temporary name and renamed: a cut upload leaves the old file whole.
        // The name is this upload's own, so that two clients uploading the same file at
        // once never write into one temporary file.
        std::random_device rd;
        std::string temp = ".part-" + std::to_string(rd()) + std::to_string(rd()) + "-" + std::string(file);
        prepare(fileUrl(dir, temp));
        lib_.easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
        lib_.easy_setopt(curl_, CURLOPT_READFUNCTION, &readFromFile);
        lib_.easy_setopt(curl_, CURLOPT_READDATA, in);
        lib_.easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(ec ? 0 : size));
        curl_slist* rename = nullptr;
        rename = lib_.slist_append(rename, ("RNFR " + temp).c_str());
        rename = lib_.slist_append(rename, ("RNTO " + std::string(file)).c_str());
        lib_.easy_setopt(curl_, CURLOPT_POSTQUOTE, rename);
        CURLcode code = perform();
        std::fclose(in);
        lib_.easy_setopt(curl_, CURLOPT_POSTQUOTE, nullptr);
        lib_.slist_free_all(rename);
        if (code == CURLE_OK) return ServerStatus::Ok;
        if (code == CURLE_OPERATION_TIMEDOUT || code == CURLE_ABORTED_BY_CALLBACK) {
            remove(dir, temp);
            return code == CURLE_OPERATION_TIMEDOUT ? ServerStatus::TimedOut : ServerStatus::Cancelled;
        }
        ServerStatus s = connectionStatus(code);
        if (s == ServerStatus::Failed && code != CURLE_QUOTE_ERROR) {
            if (checkDir(dir) == ServerStatus::NoDirectory) return ServerStatus::NoDirectory;
        }
        if (code == CURLE_QUOTE_ERROR || code == CURLE_UPLOAD_FAILED) remove(dir, temp);
        return s == ServerStatus::LoginRefused ? s : (s == ServerStatus::Ok ? ServerStatus::Failed : s);
    }

    ServerStatus remove(std::string_view dir, std::string_view file) override {
        ServerStatus s = dirCommand(dir, "DELE " + std::string(file));
        return s == ServerStatus::Failed ? ServerStatus::NotFound : s;
    }

    ServerStatus createDir(std::string_view dir, std::string_view name) override {
        return dirCommand(dir, "MKD " + std::string(name));
    }
    ServerStatus removeDir(std::string_view dir, std::string_view name) override {
        return dirCommand(dir, "RMD " + std::string(name));
    }

    ServerStatus list(std::string_view dir, std::vector<std::string>& names) override {
        names.clear();
        std::string text;
        prepare(dirUrl(dir));
        lib_.easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
        lib_.easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &appendToString);
        lib_.easy_setopt(curl_, CURLOPT_WRITEDATA, &text);
        CURLcode code = perform();
        // Some servers answer the listing of an empty directory with "no files".
        if (code != CURLE_OK && code != CURLE_REMOTE_FILE_NOT_FOUND && code != CURLE_FTP_COULDNT_RETR_FILE)
            return dirStatus(code);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string name = text.substr(start, end - start);
            if (!name.empty() && name.back() == '\r') name.pop_back();
            // Some servers list "dir/name".
            if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
            if (!name.empty() && name != "." && name != "..") names.push_back(name);
            start = end + 1;
        }
        return ServerStatus::Ok;
    }

private:
    // One command in dir, without a transfer; Failed when the server refuses the command.
    // Sent after the request's change into dir (a "QUOTE" command would run before it, in
    // whatever directory the reused connection is in).
    ServerStatus dirCommand(std::string_view dir, const std::string& command) {
        prepare(dirUrl(dir));
        lib_.easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        curl_slist* commands = lib_.slist_append(nullptr, command.c_str());
        lib_.easy_setopt(curl_, CURLOPT_POSTQUOTE, commands);
        CURLcode code = perform();
        lib_.easy_setopt(curl_, CURLOPT_POSTQUOTE, nullptr);
        lib_.slist_free_all(commands);
        if (code == CURLE_QUOTE_ERROR) return ServerStatus::Failed;
        return dirStatus(code);
    }

    static size_t appendToString(char* data, size_t size, size_t n, void* text) {
        // A listing longer than any game directory holds is not read to its end.
        auto* out = static_cast<std::string*>(text);
        if (out->size() > (1u << 20)) return 0;
        out->append(data, size * n);
        return size * n;
    }
    static size_t discard(char*, size_t size, size_t n, void*) { return size * n; }
    // A download on its way into its temporary file.
    struct Download {
        std::FILE* file;
        std::uintmax_t bound;  // 0: none
        std::uintmax_t written = 0;
        bool tooLarge = false;
    };
    static size_t writeToFile(char* data, size_t size, size_t n, void* target) {
        auto* out = static_cast<Download*>(target);
        if (out->bound > 0 && out->written + size * n > out->bound) {
            out->tooLarge = true;
            return 0;
        }
        out->written += size * n;
        return std::fwrite(data, 1, size * n, out->file);
    }
    static size_t readFromFile(char* data, size_t size, size_t n, void* file) {
        size_t got = std::fread(data, size, n, static_cast<std::FILE*>(file));
        if (got == 0 && std::ferror(static_cast<std::FILE*>(file))) return CURL_READFUNC_ABORT;
        return got;
    }

    static ServerStatus dirStatus(CURLcode code) {
        if (code == CURLE_REMOTE_ACCESS_DENIED) return ServerStatus::NoDirectory;
        return connectionStatus(code);
    }
    static ServerStatus fileStatus(CURLcode code) {
        switch (code) {
            case CURLE_REMOTE_FILE_NOT_FOUND:
            case CURLE_FTP_COULDNT_RETR_FILE: return ServerStatus::NotFound;
            case CURLE_REMOTE_ACCESS_DENIED: return ServerStatus::NoDirectory;
            default: return connectionStatus(code);
        }
    }

    std::string escaped(std::string_view part) const {
        char* e = lib_.easy_escape(curl_, part.data(), static_cast<int>(part.size()));
        std::string out = e ? e : "";
        lib_.free(e);
        return out;
    }
    std::string dirUrl(std::string_view dir) const {
        std::string url = base_;
        std::size_t start = 0;
        while (start <= dir.size()) {
            std::size_t slash = dir.find('/', start);
            std::string_view part = dir.substr(start, slash == std::string_view::npos ? dir.npos : slash - start);
            if (!part.empty()) url += escaped(part) + "/";
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        return url;
    }
    std::string fileUrl(std::string_view dir, std::string_view file) const { return dirUrl(dir) + escaped(file); }

    // Every request starts from the same options; the connection itself is kept between
    // requests of one session.
    void prepare(const std::string& url) {
        lib_.easy_reset(curl_);
        lib_.easy_setopt(curl_, CURLOPT_URL, url.c_str());
        lib_.easy_setopt(curl_, CURLOPT_USERNAME, config_.user.c_str());
        lib_.easy_setopt(curl_, CURLOPT_PASSWORD, config_.password.c_str());
        lib_.easy_setopt(curl_, CURLOPT_USERAGENT, "Torvinel Client");
        lib_.easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        lib_.easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &discard);
        lib_.easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
        long timeout = config_.timeoutSeconds > 0 ? config_.timeoutSeconds : 30;
        lib_.easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, timeout);
        lib_.easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
        lib_.easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, timeout * 1000);
        lib_.easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, std::max(config_.lowSpeedBytes, 1L));
        lib_.easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, timeout);
        if (config_.transferSeconds > 0) lib_.easy_setopt(curl_, CURLOPT_TIMEOUT, config_.transferSeconds);
        bool passive = config_.passive || (tls_ && activeTlsDataBroken(lib_));
        if (!passive) lib_.easy_setopt(curl_, CURLOPT_FTPPORT, "-");
        if (tls_) {
            lib_.easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            lib_.easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
            lib_.easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!config_.caFile.empty()) lib_.easy_setopt(curl_, CURLOPT_CAINFO, config_.caFile.c_str());
        }
    }

    // Runs the prepared request. Driven through the session's multi handle rather than
    // curl_easy_perform, whose wait is one second: libcurl 7.88 sometimes opens a passive
    // data connection only after such a wait when the server answered quickly. Waking up
    // every few milliseconds keeps every request at the speed of the line. The connection
    // stays in the multi handle between requests.
    CURLcode perform() {
        if (lib_.multi_add_handle(multi_, curl_) != CURLM_OK) return CURLE_FAILED_INIT;
        int running = 1;
        CURLMcode m = CURLM_OK;
        bool cancelled = false;
        while (m == CURLM_OK) {
            m = lib_.multi_perform(multi_, &running);
            if (m != CURLM_OK || running == 0) break;
            if (config_.cancelled && config_.cancelled()) {
                cancelled = true;
                break;
            }
            m = lib_.multi_poll(multi_, nullptr, 0, 10, nullptr);
        }
        CURLcode result = cancelled ? CURLE_ABORTED_BY_CALLBACK
                          : m == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY
                                                     : CURLE_FAILED_INIT;
        int left = 0;
        while (CURLMsg* message = lib_.multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl_) result = message->data.result;
        lib_.multi_remove_handle(multi_, curl_);
        return result;
    }

    const CurlLibrary& lib_;
    ServerConfig config_;
    CURLM* multi_ = nullptr;
    CURL* curl_ = nullptr;
    bool tls_ = false;
    std::string base_;
};

// The library is asked for with the first session, not when the server is made: a command
// that makes the server but never connects does not load it.
class FtpServer : public Server {
public:
    FtpServer(ServerConfig config, const CurlLibrary* lib, bool loadOnConnect)
        : config_(std::move(config)), lib_(lib), loadOnConnect_(loadOnConnect) {}
    std::unique_ptr<ServerSession> connect() override {
        const CurlLibrary* lib = loadOnConnect_ ? curlLibrary() : lib_;
        if (!lib) return makeFailingSession(ServerStatus::NoLibrary);
        return std::make_unique<FtpSession>(config_, *lib);
    }

private:
    ServerConfig config_;
    const CurlLibrary* lib_;
    bool loadOnConnect_;
};

}  // namespace

std::unique_ptr<Server> makeFtpServer(const ServerConfig& config) {
    return std::make_unique<FtpServer>(config, nullptr, true);
}
std::unique_ptr<Server> makeFtpServer(const ServerConfig& config, const CurlLibrary* curl) {
    return std::make_unique<FtpServer>(config, curl, false);
}

}  // namespace torvinel::exchange
