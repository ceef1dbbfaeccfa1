#include "exchange/server_config.h"

#include <fstream>

#include "state/text.h"

namespace torvinel::exchange {
namespace {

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
        if (const char* value = env(name); value && *value) slot = value;
    };
    fromEnv("TORVINEL_SERVER", config.address);
    fromEnv("TORVINEL_SERVER_USER", config.user);
    fromEnv("TORVINEL_SERVER_PASSWORD", config.password);
    fromEnv("TORVINEL_MASTER_PASSWORD", config.masterPassword);
    if (address && !address->empty()) config.address = *address;
    if (config.address.empty()) {
        error = "no server is named: set ServerHost in " + iniFile.string() +
                ", the environment variable TORVINEL_SERVER, or --server";
        return std::nullopt;
    }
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
