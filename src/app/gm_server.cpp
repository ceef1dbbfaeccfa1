// torvinel-gm's server work: publishing a new game, the game master's fetch of all moves and
// upload of an evaluation, and the unattended evaluation of every game whose ZAT has passed.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "app/console_sinks.h"
#include "app/gm_commands.h"
#include "exchange/exchange_commands.h"
#include "exchange/games.h"
#include "exchange/game_list.h"
#include "exchange/install_paths.h"
#include "exchange/run_due.h"
#include "exchange/server_config.h"
#include "exchange/zat.h"
#include "state/game_folder.h"
#include "state/round_file.h"

namespace torvinel::gm {
namespace fs = std::filesystem;
using namespace torvinel::exchange;

namespace {

// Shared by all the server subcommands. run-due reads only server and gamesDir, since it goes
// through the whole game list and not one named game.
struct ServerOptions {
    std::optional<std::string> server;
    std::string gamesDir = "Games";
    std::string game;
    std::optional<int> round;
};

// Kept apart from the game options because run-due needs the server address but no game name.
void addServerOption(CLI::App* cmd, ServerOptions& options) {
    cmd->add_option("--server", options.server,
                    "Server address: ftp://host[:port], ftps://host[:port] (explicit TLS) or a folder with the "
                    "server's layout. Default: TORVINEL_SERVER, else ServerHost of torvinel-server.ini beside the "
                    "program.")
        ->type_name("ADDRESS");
}

// CLI11 keeps references to the fields, so the options object has to outlive the parse; the
// callers hold it in a shared pointer for that reason.
void addGameOptions(CLI::App* cmd, ServerOptions& options) {
    addServerOption(cmd, options);
    cmd->add_option("--game", options.game, "Name of the game, as in the game list.")->required()->type_name("NAME");
    cmd->add_option("--round", options.round, "The round (default: the highest round file in the game's folder).")
        ->check(roundNumber(kMaxRound));
    cmd->add_option("--games-dir", options.gamesDir,
                    "Local games folder; the game's files lie in its subfolder NAME. Default: Games")
        ->type_name("DIR");
}

// The server of the configuration, once it has accepted the login; none after a clear
// message on stderr.
std::unique_ptr<Server> connectServer(std::string_view command, const std::optional<std::string>& address,
                                      ServerConfig* out = nullptr) {
    // Works in three steps: load the configuration, make the server object, then open a connection
    // once to test address, TLS and login. Each failure prints its own line, starting with the
    // command's name, and returns null; the callers turn that into exit status 2.
    std::string error;
    // The same lookup finds the ini file and loads the configuration, so both steps see the same
    // environment.
    const EnvLookup env = [](const char* n) { return std::getenv(n); };
    const fs::path ini = serverIniPath(runningProgramDir(), env);
    // A warning about the ini file does not stop the command; only a configuration that fails to
    // load does.
    if (auto warning = serverIniWarning(ini)) std::cerr << command << ": warning: " << *warning << '\n';
    auto config = loadServerConfig(ini, env, address, error);
    if (!config) {
        std::cerr << command << ": " << error << '\n';
        return nullptr;
    }
    auto server = makeServer(*config);
    // Opening here makes a wrong address or password show up before the command touches any game
    // file. Only the status is used; the caller gets the server object, not this connection.
    switch (server->connect()->open()) {
        case ServerStatus::Ok: break;
        // Reported apart from an unreachable server, so that the user looks at the user name and
        // password and not at the address.
        case ServerStatus::LoginRefused:
            std::cerr << command << ": the server " << config->address << " refused the login of user '"
                      << config->user << "'\n";
            return nullptr;
        case ServerStatus::CertificateRefused:
            std::cerr << command << ": the certificate of the server " << config->address
                      << " was not accepted: it is not signed by a trusted authority (CaFile) or names another host\n";
            return nullptr;
        case ServerStatus::NoTls:
            std::cerr << command << ": the server " << config->address
                      << " offers no TLS, which the ftps:// address asks for\n";
            return nullptr;
        // Adds the FTP library's own error text, because here the cause lies on this machine and
        // not with the server.
        case ServerStatus::NoLibrary:
            std::cerr << command << ": cannot reach the server " << config->address << ": "
                      << statusText(ServerStatus::NoLibrary) << ": " << ftpLibraryError() << '\n';
            return nullptr;
        // Takes in every status without a case of its own, so a newly added one still ends in an
        // error and not in a returned server.
        default:
            std::cerr << command << ": cannot reach the server " << config->address << '\n';
            return nullptr;
    }
    // Written only after a successful login; a failed call leaves the caller's configuration as it
    // was.
    if (out) *out = *config;
    return server;
}

// Settles the round, makes sure its round file is present locally, reads it, and only then fetches
// the moves, because fetchAllMoves() works from the state that file gives. Returns 2 when there is
// no server to work with and 1 for every later failure.
int fetchMoves(const ServerOptions& o) {
    auto server = connectServer("fetch-moves", o.server);
    if (!server) return 2;
    StderrNotices notices;
    Exchange ex(*server, fs::current_path(), notices);
    ex.games = o.gamesDir;
    // The exchange calls take the name in Windows-1252; the untouched o.game is kept for the
    // messages on the terminal.
    const std::string game = toCp1252(o.game);
    // The name becomes part of local paths, so it is tested before localGameDir() is first called
    // with it.
    if (!isSafeName(game)) {
        refuseName(notices, game);
        return 1;
    }
    // Three sources in order of rank: the option, the highest round file in the local folder, then
    // the highest on the server. With a local round 4 and no --round, round 4 is used and the
    // server is not asked.
    std::optional<int> round = o.round;
    if (!round) round = highestRoundFile(ex.localGameDir(game));
    if (!round) round = highestRemoteRound(ex, game);
    if (!round) {
        std::cerr << "fetch-moves: the server has no round file of '" << printableText(o.game) << "'\n";
        return 1;
    }
    DataFolder folder(ex.localGameDir(game));
    std::error_code ec;
    // The first fetch for a game may find no local folder yet; for one that exists the call
    // changes nothing.
    fs::create_directories(folder.dir(), ec);
    // The download runs only when the file is absent, so a round file already in the folder is
    // used as it is.
    if (!folder.exists(roundFileName(*round)) && !fetchGameFile(ex, game, roundFileName(*round))) return 1;
    auto state = std::make_unique<GameState>();
    if (!readRoundFile(*state, *round, folder, notices)) return 1;
    // Success means that every move the server holds has arrived. Otherwise the status is 1, so
    // that a script does not go on to evaluate with moves left out.
    if (fetchAllMoves(ex, *state, game, *round)) return 0;
    std::cerr << "fetch-moves: not every move the server holds came; fetch them again before evaluating\n";
    return 1;
}

// Uploads what an evaluation left in the game's local folder. The round file is read first because
// the upload needs the number of positions from it.
int publish(const ServerOptions& o) {
    auto server = connectServer("publish", o.server);
    if (!server) return 2;
    StderrNotices notices;
    Exchange ex(*server, fs::current_path(), notices);
    ex.games = o.gamesDir;
    const std::string game = toCp1252(o.game);
    if (!isSafeName(game)) {
        refuseName(notices, game);
        return 1;
    }
    // Unlike fetchMoves(), this does not fall back to the server for the round: what is to be
    // published must already lie in the local folder.
    std::optional<int> round = o.round ? o.round : highestRoundFile(ex.localGameDir(game));
    if (!round) {
        notices.notice(NoticeKind::Warning, "Für diese Runde wurde noch keine Auswertung erstellt !"_cp);
        return 1;
    }
    DataFolder folder(ex.localGameDir(game));
    auto state = std::make_unique<GameState>();
    if (!readRoundFile(*state, *round, folder, notices)) return 1;
    // Set by publishEvaluation() when it completes an earlier, interrupted upload. It only changes
    // the success line, not the exit status.
    bool resumed = false;
    bool all = publishEvaluation(ex, game, *round, state->playerCount, &resumed);
    if (all) {
        std::cout << fmt::format("{}: round {} published{}\n", o.game, *round,
                                 resumed ? " (finishing the publish an earlier run left unfinished)" : "");
        return 0;
    }
    // Names the folder because the files in it are what the next attempt uploads; deleting them
    // would leave nothing to finish the round with.
    std::cerr << fmt::format("publish: round {} of {} is not completely on the server; the files stay in {} and "
                             "publish again finishes it\n",
                             *round, o.game, ex.localGameDir(game).string());
    return 1;
}

// Hands the whole job to runDue() and then only reports: one line per game on stdout, general
// problems on stderr.
int runDueCommand(const ServerOptions& o, std::optional<std::uint32_t> seed) {
    auto server = connectServer("run-due", o.server);
    if (!server) return 2;
    StderrNotices notices;
    StderrProgress progress;
    // Each game's files pass through a folder of its own that is removed again.
    Exchange ex(*server, fs::current_path(), notices);
    ex.games = o.gamesDir;
    DataFolder lists = nameListFolder();
    EvaluationTools tools{lists, progress, seed, nullptr, nullptr};
    // The clock is read once, so runDue() gets a single moment for the whole list however long the
    // evaluations take.
    DueReport report = runDue(ex, tools, localNow());
    for (const auto& line : report.lines) std::cout << line << '\n';
    if (!report.listFetched) std::cerr << "run-due: the game list could not be fetched\n";
    if (!report.problem.empty()) std::cerr << "run-due: " << report.problem << '\n';
    return report.failures == 0 ? 0 : 1;
}

}  // namespace

// Puts a freshly created game on the server from its local folder. The name in the request is
// Windows-1252, as the conversion in the last message shows. The return value is an exit status: 2
// without a server, 1 for a taken name or a failed upload, 0 when published.
int publishNewGame(const fs::path& gameDir, const NewGameRequest& request, const std::optional<std::string>& address) {
    auto server = connectServer("new-game", address);
    if (!server) return 2;
    StderrNotices notices;
    // Lets fs::absolute() below report a failure without throwing. That call is needed because a
    // bare "Foo" has an empty parent path, while "/srv/Foo" gives "/srv".
    std::error_code ec;
    Exchange ex(*server, fs::current_path(), notices);
    // The list's local copy passes through the folder that holds the game's folder.
    ex.games = fs::absolute(gameDir, ec).parent_path();
    // Asked before the upload, so that publishRoundZero() is not reached with a name another game
    // already has.
    if (gameNameExists(ex, request.name)) {
        notices.notice(NoticeKind::Warning, "Dieser Spielname existiert schon !");
        return 1;
    }
    if (!publishRoundZero(ex, DataFolder(gameDir), request)) return 1;
    std::cerr << fmt::format("new-game: '{}' published\n", toUtf8(request.name));
    return 0;
}

// A subcommand that works on one game of the local games folder and the server.
void addGameCommand(CLI::App& app, int* status, const char* name, const char* description, const char* footer,
                    int (*run)(const ServerOptions&)) {
    // Each call makes its own options object, so the subcommands built here do not share values.
    auto options = std::make_shared<ServerOptions>();
    auto* cmd = app.add_subcommand(name, description);
    addGameOptions(cmd, *options);
    cmd->footer(footer);
    // The function pointer is copied into the callback, so one helper serves every command with
    // this signature; its result becomes the exit status.
    cmd->callback([options, status, run] { *status = run(*options); });
}

void addServerCommands(CLI::App& app, int* status) {
    addGameCommand(app, status, "fetch-moves", "The game master fetches every player's move of a round from the server.",
                   "Downloads zugRR_PP.txt of every position into the game's local folder (and the round file\n"
                   "when it is not there). The report of the moves that came goes to stderr; a move the server\n"
                   "does not have was not sent. Any other move that did not come is named, with exit status 1.\n"
                   "Exit status: 0 on success, 1 when the server or a file failed, 2 when the server cannot be\n"
                   "reached or refuses the login.",
                   fetchMoves);
    addGameCommand(app, status, "publish", "Upload the output of an evaluation run in the game's local folder.",
                   "Uploads aktio###.dat of round N and for every position the evaluated move of round N - 1\n"
                   "and the result of round N, then runde###.dat of round N, which marks the round as evaluated.\n"
                   "The local files are deleted once all are up; when any upload fails, all stay and the\n"
                   "next publish in the same folder uploads them again and finishes the round.\n"
                   "Exit status: 0 when everything was uploaded, 1 otherwise, 2 when the server cannot be reached.",
                   publish);

    // Built by hand and not through addGameCommand(), which would make --game a required option.
    auto due = std::make_shared<ServerOptions>();
    // An optional inside a shared pointer: the pointer keeps the target of --seed alive until the
    // parse, and the optional stays empty when the option is missing, which differs from a seed of
    // 0.
    auto seed = std::make_shared<std::optional<std::uint32_t>>();
    auto* d = app.add_subcommand("run-due", "Evaluate every game of the server whose ZAT has passed (for cron).");
    addServerOption(d, *due);
    d->add_option("--games-dir", due->gamesDir, "Local folder the files pass through. Default: Games")->type_name("DIR");
    d->add_option("--seed", *seed, "Seed of the random generator, to repeat a run (default: the clock)");
    d->footer(
        "For every game of the server's game list whose ZAT has passed (local time of this machine)\n"
        "and whose next round is not on the server yet: checks the server's program version,\n"
        "downloads the round's input, counts the participants, evaluates, uploads the new round and\n"
        "every result (the round file last), and updates the game list. When an upload fails, the\n"
        "files stay in the games folder and the evaluation marker on the server: the next run-due\n"
        "in the same folder finishes the publish. A game with fewer than half of its positions taken\n"
        "is left as it is. One line per game on stdout says what was done; running it again right\n"
        "after evaluates nothing. Name lists are read from the working directory.\n"
        "Exit status: 0 when every game went well, 1 when some failed, 2 when the server cannot be\n"
        "reached or refuses the login.\n\n"
        "Example crontab line (every five minutes):\n"
        "  */5 * * * * cd /srv/torvinel && ./torvinel-gm run-due >> run-due.log 2>&1");
    // Both pointers are dereferenced when the callback runs, after parsing, so the command sees
    // the values given and not the defaults of this moment.
    d->callback([due, seed, status] { *status = runDueCommand(*due, *seed); });
}

}  // namespace torvinel::gm
