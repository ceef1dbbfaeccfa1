// torvinel-gm new-game: round 0 of a new game, written into a game folder.

#include <charconv>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "app/console_sinks.h"
#include "app/gm_commands.h"
#include "evaluation/evaluation_context.h"
#include "setup/game_start.h"
#include "state/folder_transaction.h"
#include "state/game_folder.h"
#include "state/round_file.h"

namespace torvinel::gm {
namespace {
namespace fs = std::filesystem;

// Both bounds are inclusive, since wholeNumber compares with >= and <=: 2 and 10080 (7 * 24 * 60)
// pass, 1 and 10081 are refused.
constexpr int kMinInterval = 2;      // minutes
constexpr int kMaxInterval = 10080;  // 7 days

// Filled by the command line parser. The zeros never reach runNewGame, because the options behind
// them are required; name, start and seed stay text, already checked by their validators when
// runNewGame takes them apart.
struct NewGameOptions {
    std::string gameDir;
    std::string name;
    int players = 0;
    int width = 0;
    int height = 0;
    int interval = 0;
    std::string start;
    int victory = 0;
    std::string seed;  // empty: from the clock
    bool publish = false;
    std::optional<std::string> server;
};

// The whole text must be one decimal number that fits T. An empty text, a leading blank or plus
// sign, trailing characters ("12x") and an overflow all give nullopt; a minus sign passes only for
// a signed T.
template <typename T>
std::optional<T> parseWhole(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// CLI11 takes an empty string as acceptance and any other string as the error message. The bounds
// are copied into the lambda, which outlives this call; the last argument is the range shown in
// the help.
CLI::Validator wholeNumber(int low, int high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            auto value = parseWhole<int>(text);
            if (value && *value >= low && *value <= high) return {};
            return fmt::format("'{}' is not a whole number from {} to {}", text, low, high);
        },
        fmt::format("{}-{}", low, high));
}

// Parsed as uint32_t, so "-1" and "4294967296" are refused here and runNewGame may dereference the
// same parse without a test.
const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
        return parseWhole<std::uint32_t>(text) ? "" : fmt::format("'{}' is not a whole number from 0 to 4294967295", text);
    },
    "0-4294967295");

const CLI::Validator kGameName(
    [](std::string& text) -> std::string {
        // Converting to Windows-1252 and back must give the same text; a character lost on the way
        // shows up as a difference. The later checks use the converted form, which is what the
        // game stores.
        std::string cp = toCp1252(text);
        if (text.empty()) return "the game needs a name";
        if (toUtf8(cp) != text) return "the name holds characters that game files (Windows-1252) cannot store";
        // Counts Windows-1252 bytes, one per character: an umlaut takes two bytes in UTF-8 but
        // counts once here. A name of exactly kNameLength passes.
        if (cp.size() > kNameLength) return fmt::format("the name is longer than {} characters", kNameLength);
        // The name becomes the game's folder on the server: it must stay inside that folder.
        if (!isPlainFileName(cp)) return "the name must not be '.' or '..' nor hold / \\ : or control characters";
        return {};
    },
    "");

// The century rule matters for the end of February: 2000 and 2028 are leap years, 1900 and 2100
// are not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// "dd.mm.yyyy hh:mm" with a real date and time.
const CLI::Validator kStart(
    [](std::string& text) -> std::string {
        auto bad = [&](std::string_view why) {
            return fmt::format("'{}' {}; write the start as \"dd.mm.yyyy hh:mm\", e.g. \"24.12.2026 19:00\"", text,
                               why);
        };
        // A '0' in the layout stands for any digit, every other character for itself. Equal length
        // is tested first, so the loop can index both texts with i.
        const std::string_view layout = "00.00.0000 00:00";
        if (text.size() != layout.size()) return bad("is not of the form dd.mm.yyyy hh:mm");
        for (std::size_t i = 0; i < layout.size(); ++i) {
            bool digit = text[i] >= '0' && text[i] <= '9';
            if (layout[i] == '0' ? !digit : text[i] != layout[i]) return bad("is not of the form dd.mm.yyyy hh:mm");
        }
        // The dereference relies on the layout loop having found digits at these places; at most
        // four of them fit an int. "24.12.2026 19:00" gives 24, 12, 2026, 19 and 0.
        auto number = [&](std::size_t at, std::size_t n) { return *parseWhole<int>(std::string_view(text).substr(at, n)); };
        int day = number(0, 2), month = number(3, 2), year = number(6, 4), hour = number(11, 2), minute = number(14, 2);
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // Must come before the table lookup below, which reads kDays[month - 1] and needs a month
        // from 1 to 12.
        if (year < 1 || month < 1 || month > 12) return bad("is no date");
        // For February 2028 this is 28 + 1 = 29, so 29.02.2028 is accepted; for 2027 it stays 28
        // and the 29th is refused.
        int days = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
        if (day < 1 || day > days) return bad("is no date");
        // Only upper limits are needed: the fields consist of digits alone and cannot be negative.
        if (hour > 23 || minute > 59) return bad("is no time of day");
        return {};
    },
    "");

int fail(std::string_view message) {
    std::cerr << "new-game: " << message << '\n';
    return 1;
}

// A round file of any round, or a file a new game would write, means a game is already
// there: a new round 0 beside a later round would leave evaluate working on the old game.
std::optional<std::string> existingGameFile(const fs::path& dir, const DataFolder& folder) {
    if (auto round = highestRoundFile(dir)) return roundFileName(*round);
    // Goes through all possible positions, not just those of the new game, with 0 for the game
    // master. Anything at such a name counts, even a link or a folder, as only Missing passes.
    for (int p = 0; p <= kMaxPlayers; ++p) {
        std::string result = resultFileName(0, p);
        if (folder.kind(result) != EntryKind::Missing) return result;
    }
    return std::nullopt;
}

// Expects options that passed the validators: the substr calls on start and the dereferenced seed
// parse have no checks of their own. Returns the exit status, 0 for success.
int runNewGame(const NewGameOptions& options) {
    const fs::path dir = options.gameDir;
    std::error_code ec;
    // Remembered before the folder is created, because it decides later whether this run may
    // remove the folder again.
    const bool existed = fs::exists(dir, ec);
    if (existed && !fs::is_directory(dir, ec)) return fail(fmt::format("'{}' exists and is not a folder", options.gameDir));
    if (!existed && !fs::create_directories(dir, ec))
        return fail(fmt::format("cannot create the game folder '{}': {}", options.gameDir, ec.message()));
    DataFolder game(dir);
    // Removes only the empty folder made above.
    auto failAndTidy = [&](std::string_view message) {
        // fs::remove is not recursive: a folder that holds anything stays, and the error goes into
        // ec, which nobody reads here.
        if (!existed) fs::remove(dir, ec);
        return fail(message);
    };
    // Every file of round 0 is staged and put into place at once, the round file last; the
    // lock keeps two runs from making two games in one folder.
    auto transaction = std::make_unique<FolderTransaction>(game, transactionOptions("new-game"));
    if (!transaction->ok()) return failAndTidy(transaction->error());
    // Looked up only once the lock is held, so a run that waited for another one sees the game
    // that run made. Plain fail is used, since a folder with a game in it is not to be removed.
    if (auto file = existingGameFile(dir, game))
        return fail(fmt::format("'{}' already holds {}; a new game is never written over an existing one. "
                                "Choose an empty folder.",
                                options.gameDir, *file));

    NewGameParams params;
    // Loses nothing, because kGameName accepted only names that survive this conversion.
    params.gameName = toCp1252(options.name);
    params.playerCount = options.players;
    params.mapWidth = options.width;
    params.mapHeight = options.height;
    params.zatMinutes = options.interval;
    // Position 10 is the blank between the parts: "24.12.2026 19:00" splits into "24.12.2026" and
    // "19:00".
    params.zatText = firstZatText(options.start.substr(0, 10), options.start.substr(11, 5));
    params.victoryCondition = options.victory;
    // Without --seed the clock's seconds are cut to 32 bits, so two runs within one second get the
    // same seed. The closing message prints the seed, which lets a game made from the clock be
    // repeated.
    params.seed = options.seed.empty() ? static_cast<std::uint32_t>(std::time(nullptr))
                                      : *parseWhole<std::uint32_t>(options.seed);

    DataFolder lists = nameListFolder();
    Random random(params.seed);
    // On the heap, as a state of some 8 MB would about fill a usual stack.
    auto state = std::make_unique<GameState>();
    StderrNotices notices;
    StderrProgress progress;
    EvaluationContext ctx(*state, game, lists, random, progress, notices);
    if (!startNewGame(ctx, params)) {
        // The transaction has to go before the tidying, which can remove the folder only when
        // nothing is left in it.
        transaction.reset();
        return failAndTidy("the round file or a result file could not be written; nothing was created");
    }
    if (!transaction->commit(roundFileName(0))) {
        // Copied out first, because the reset below destroys the transaction that is asked for the
        // text.
        std::string error = transaction->error();
        transaction.reset();
        return failAndTidy(error + "; nothing was created");
    }
    // Prints the name as it was typed, in UTF-8, and not the Windows-1252 copy in params.
    std::cerr << fmt::format("new-game: '{}' created in '{}': {} players on {} x {} fields, seed {}\n", options.name,
                             options.gameDir, params.playerCount, params.mapWidth, params.mapHeight, params.seed);
    if (!options.publish) return 0;

    exchange::NewGameRequest request;
    // The request carries the Windows-1252 name, and the values below come from params, so the
    // entry describes the game just written, including a seed taken from the clock.
    request.name = params.gameName;
    request.startDate = options.start.substr(0, 10);
    request.startTime = options.start.substr(11, 5);
    request.zatMinutes = params.zatMinutes;
    request.width = params.mapWidth;
    request.height = params.mapHeight;
    request.players = params.playerCount;
    request.victory = params.victoryCondition;
    request.seed = params.seed;
    int status = publishNewGame(dir, request, options.server);
    // The game master keeps no file of a published game: to play it, one joins it.
    fs::remove(game.resolve(roundFileName(0)), ec);
    // Covers every possible position whatever the number of players; a name without a file is no
    // error for fs::remove.
    for (int p = 0; p <= kMaxPlayers; ++p) fs::remove(game.resolve(resultFileName(0, p)), ec);
    if (!existed) fs::remove(dir, ec);
    return status;
}

}  // namespace

void addNewGameCommand(CLI::App& app, int* status) {
    // The options are shared with the callback: CLI11 keeps references to these fields and fills
    // them during parse, after this function has returned. The lambda's copy of the pointer keeps
    // them alive until then.
    auto options = std::make_shared<NewGameOptions>();
    auto* cmd = app.add_subcommand("new-game", "Create round 0 of a new game in a game folder.");
    cmd->add_option("game-dir", options->gameDir,
                    "Folder of the game; created when missing. It must not hold a game already.")
        ->required();
    cmd->add_option("--name", options->name, "Name of the game (\"Name der Partie\"), at most 80 characters.")
        ->required()
        ->type_name("NAME")
        ->check(kGameName);
    cmd->add_option("--players", options->players, "Number of positions, 2 to 12.")
        ->required()
        ->type_name("N")
        ->check(wholeNumber(kMinPlayers, kMaxPlayers));
    cmd->add_option("--width", options->width,
                    fmt::format("Columns of the island, {} to {}.", kMinWidth, kMaxWidth))
        ->required()
        ->type_name("W")
        ->check(wholeNumber(kMinWidth, kMaxWidth));
    cmd->add_option("--height", options->height,
                    fmt::format("Rows of the island, {} to {}.", kMinHeight, kMaxHeight))
        ->required()
        ->type_name("H")
        ->check(wholeNumber(kMinHeight, kMaxHeight));
    // The limits stand in this text as plain numbers, while the check uses kMinInterval and
    // kMaxInterval; a change to the constants has to be made here too.
    cmd->add_option("--interval", options->interval,
                    "Minutes between two evaluations (ZATs), 2 to 10080; the usual choices are 10080 (7 days), "
                    "5040, 1440, 60, 20, 10, 5 and 2.")
        ->required()
        ->type_name("MINUTES")
        ->check(wholeNumber(kMinInterval, kMaxInterval));
    cmd->add_option("--start", options->start, "Date and time of the first evaluation, \"dd.mm.yyyy hh:mm\".")
        ->required()
        ->type_name("\"dd.mm.yyyy hh:mm\"")
        ->check(kStart);
    cmd->add_option("--victory", options->victory,
                    "Victory points needed to win: 1 very few, 2 few, 3 normal, 4 more, 5 many more, 6 endless.")
        ->required()
        ->type_name("V")
        ->check(wholeNumber(kMinVictoryCondition, kMaxVictoryCondition));
    cmd->add_option("--seed", options->seed,
                    "Seed of the island's random numbers; the same seed gives the same game. Default: the clock.")
        ->type_name("S")
        ->check(kSeed);
    cmd->add_flag("--publish", options->publish,
                  "Upload round 0 and every result file to the server, append the game list entry, and keep no "
                  "local file of the game.");
    // Read only on the publishing path; left out, it stays nullopt and publishNewGame gets no
    // address.
    cmd->add_option("--server", options->server,
                    "With --publish: the server address (ftp://, ftps:// or a folder); default TORVINEL_SERVER or "
                    "torvinel-server.ini beside the program.")
        ->type_name("ADDRESS");
    cmd->footer(
        "Writes runde000.dat and the result files res00_00.dat (the game master's view of the whole\n"
        "island) to res00_NN.dat (one per position) into the game folder. Name lists (sippenam.txt,\n"
        "sippen01.txt, ...) are read from the working directory or the installed data folder; clans are called \"Dummy\" without\n"
        "them. Messages go to stderr; the exit status is 0 on success. All or nothing: the files are\n"
        "written under hidden names and put into place at the end; a run that fails leaves no game (and\n"
        "no folder it made), one that is killed at most hidden .torvinel.* files, which the next run\n"
        "removes.\n\n"
        "Example:\n"
        "  torvinel-gm new-game Games/Nebelsee --name Nebelsee --players 8 --width 52 --height 40 \\\n"
        "      --interval 1440 --start \"24.12.2026 19:00\" --victory 3");
    // Runs inside app.parse, after the validators. status points to a variable of main, which
    // returns it as the exit status once parsing is done.
    cmd->callback([options, status] { *status = runNewGame(*options); });
}

}  // namespace torvinel::gm
