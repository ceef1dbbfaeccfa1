#pragma once
// Where the server is and the installation's secrets: the file "torvinel-server.ini" beside
// the program, overridden by the environment (TORVINEL_SERVER, TORVINEL_SERVER_USER,
// TORVINEL_SERVER_PASSWORD, TORVINEL_MASTER_PASSWORD, TORVINEL_SERVER_PASSIVE) and by an
// address given on the command line. Nothing here ever prints a password.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "exchange/server.h"

namespace torvinel::exchange {

inline constexpr const char* kServerIniName = "torvinel-server.ini";

// Looks a variable of the environment up; null when unset.
using EnvLookup = std::function<const char*(const char*)>;

// The configuration from iniFile (which may be missing), the environment and address (when
// given). Keys of the file: ServerHost, ServerUser, ServerPassword, MasterViewPassword and
// the optional CaFile, PassiveMode (0/1) and TimeoutSeconds; "#" or ";" start a comment
// line. ServerHost is a host name (FTP on port 21), an ftp:// or ftps:// address, or a
// folder path (anything with a "/"). An ftp:// address with "user:password@" before the host
// gives the account (over the file and the environment) and keeps the host alone. None, with
// the reason in error, when no server is named.
std::optional<ServerConfig> loadServerConfig(const std::filesystem::path& iniFile, const EnvLookup& env,
                                             const std::optional<std::string>& address, std::string& error);

}  // namespace torvinel::exchange
