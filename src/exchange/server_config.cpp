#include "exchange/server_config.h"

#include <fstream>

#include "state/text.h"

namespace torvinel::exchange {
namespace {

// Also strips the \r that getline leaves on lines with Windows line ends. Text of nothing but
// blanks gives an empty string.
std::string trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// A host alone means FTP on the ordinary port; a path means a folder server.
std::string addressFromHost(const std::string& host) {
    if (host.find("://") != std::string::npos || host.find('/') != std::string::npos) return host;
    return "ftp://" + host;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%40" and the like, as an address writes characters of its user information.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both characters after the % must exist and be hex digits, otherwise the % is copied as
        // it stands: "a%40b" becomes "a@b", while "50%" and "%zz" stay unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// An ftp:// or ftps:// address may carry "user:password@" before the host: the account is
// taken from it and the address keeps the host alone, so that no message ever shows the
// password.
void takeUserInfo(ServerConfig& config) {
    std::size_t scheme = config.address.find("://");
    if (scheme == std::string::npos) return;
    std::size_t hostStart = scheme + 3;
    std::size_t hostEnd = config.address.find('/', hostStart);
    std::string_view authority = std::string_view(config.address).substr(hostStart, hostEnd == std::string::npos
                                                                                         ? std::string::npos
                                                                                         : hostEnd - hostStart);
    std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return;
    std::string_view info = authority.substr(0, at);
    std::size_t colon = info.find(':');
    config.user = percentDecoded(info.substr(0, colon));
    // Without a colon the password from the file or the environment stays in force.
    if (colon != std::string_view::npos) config.password = percentDecoded(info.substr(colon + 1));
    // authority and info are views into config.address, so the erase has to follow their last use.
    config.address.erase(hostStart, at + 1);
}

}  // namespace

std::optional<ServerConfig> loadServerConfig(const std::filesystem::path& iniFile, const EnvLookup& env,
                                             const std::optional<std::string>& address, std::string& error) {
    ServerConfig config;
    std::ifstream in(iniFile);
    std::string line;
    while (in && std::getline(in, line)) {
        std::string text = trim(line);
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        std::size_t eq = text.find('=');
        if (eq == std::string::npos) continue;
        std::string key = toLowerAscii(trim(text.substr(0, eq)));
        std::string value = trim(text.substr(eq + 1));
        if (key == "serverhost")
            config.address = addressFromHost(value);
        else if (key == "serveruser")
            config.user = value;
        else if (key == "serverpassword")
            config.password = value;
        else if (key == "masterviewpassword")
            config.masterPassword = value;
        else if (key == "cafile")
            config.caFile = value;
        else if (key == "passivemode")
            config.passive = leadingInt(value) != 0;
        else if (key == "timeoutseconds" && leadingInt(value) > 0)
            config.timeoutSeconds = leadingInt(value);
    }
    auto fromEnv = [&](const char* name, std::string& slot) {
        // A variable that is set but empty counts as unset, so it cannot clear a value from the
        // file.
        if (const char* value = env(name); value && *value) slot = value;
    };
    // Only ServerHost passes through addressFromHost. An address from here or from the argument is
    // taken as written, so a bare name without a scheme is a folder path.
    fromEnv("TORVINEL_SERVER", config.address);
    fromEnv("TORVINEL_SERVER_USER", config.user);
    fromEnv("TORVINEL_SERVER_PASSWORD", config.password);
    fromEnv("TORVINEL_MASTER_PASSWORD", config.masterPassword);
    if (const char* passive = env("TORVINEL_SERVER_PASSIVE"); passive && *passive)
        config.passive = leadingInt(passive) != 0;
    if (address && !address->empty()) config.address = *address;
    if (config.address.empty()) {
        error = "no server is named: set ServerHost in " + iniFile.string() +
                ", the environment variable TORVINEL_SERVER, or --server";
        return std::nullopt;
    }
    if (config.isFtp()) takeUserInfo(config);
    if (config.address.starts_with("ftp://") || config.address.starts_with("ftps://")) {
        if (config.address.find_first_not_of('/', config.address.find("://") + 3) == std::string::npos) {
            error = "the server address '" + config.address + "' names no host";
            return std::nullopt;
        }
    } else if (config.address.find("://") != std::string::npos) {
        error = "the server address '" + config.address + "' is neither ftp://, ftps:// nor a folder";
        return std::nullopt;
    }
    return config;
}

}  // namespace torvinel::exchange
