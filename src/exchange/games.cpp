#include "exchange/games.h"

#include <memory>

#include <fmt/format.h>

#include "exchange/game_list.h"
#include "exchange/round_zero.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;
namespace {

}  // namespace

bool publishRoundZero(const Exchange& ex, const DataFolder& folder, const NewGameRequest& request) {
    const std::string& game = request.name;
    if (!isSafeName(game)) {
        refuseName(ex.notices, game);
        return false;
    }
    {
        // The first upload creates the game's directory.
        Connection c(ex, gameServerDir(game), "");
        if (!c.ok()) return false;
        fs::path round = folder.resolve(roundFileName(0));
        if (c.put(roundFileName(0), round) != ServerStatus::Ok) {
            ex.warn("Die Datei konnte nicht übertragen werden !"_cp);
            return false;
        }
        removeLocal(round);
        for (int p = 0; p <= request.players; ++p) {
            fs::path result = folder.resolve(resultFileName(0, p));
            std::error_code ec;
            if (!fs::exists(result, ec)) continue;
            if (c.put(resultFileName(0, p), result) == ServerStatus::Ok)
                removeLocal(result);
            else
                ex.warn("Die Datei konnte nicht übertragen werden !"_cp);
        }
    }
    std::error_code ec;
    fs::create_directories(ex.gamesRoot(), ec);
    // Under the list's lock: an entry appended at the same time by another client is kept.
    bool ok = withGameListLock(ex, [&] {
        // Only a server without any list gets a new one, without a word; a list that exists
        // but did not come is never replaced by one holding this game alone.
        if (fetchGameListIfAny(ex) == GameListFetch::Failed) return false;
        std::string content;
        if (std::FILE* f = std::fopen(ex.localGameList().c_str(), "rb")) {
            char buffer[1 << 14];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) content.append(buffer, n);
            std::fclose(f);
        }
        if (!content.empty() && !content.ends_with('\n')) content += "\r\n";
        content += gameListEntryText(game, request.startDate.substr(0, 10), request.startTime.substr(0, 5),
                                     request.zatMinutes, request.width, request.height, request.players);
        if (!DataFolder(ex.gamesRoot()).writeFile("ListOfGames.txt", content)) {
            ex.inform("Spieleliste kann nicht geoeffnet werden !");
            return false;
        }
        return putGameList(ex);
    });
    removeLocal(ex.localGameList());
    return ok;
}

DialogOutcome createAndPublishGame(const Exchange& ex, const NewGameRequest& input, const DataFolder& lists,
                                   ProgressSink& progress) {
    NewGameRequest request = input;
    // Cut before the checks, so that the name tested for safety and duplicates is the very one
    // used for folder, round file and list entry.
    request.name = request.name.substr(0, 80);
    // Numbers out of range are moved to the nearest limit without a message; a width below
    // kMinWidth becomes kMinWidth.
    request.width = std::clamp(request.width, kMinWidth, kMaxWidth);
    request.height = std::clamp(request.height, kMinHeight, kMaxHeight);
    request.players = std::clamp(request.players, kMinPlayers, kMaxPlayers);
    request.victory = std::clamp(request.victory, kMinVictoryCondition, kMaxVictoryCondition);
    if (request.name.empty()) {
        ex.warn("Gib einen Namen für die Partie ein !"_cp);
        return DialogOutcome::Refused;
    }
    if (!isSafeName(request.name)) {
        refuseName(ex.notices, request.name);
        return DialogOutcome::Refused;
    }
    // The last of the refusals; all of them come before the local folder is created, so a refused
    // request leaves nothing to clean up.
    if (gameNameExists(ex, request.name)) {
        ex.warn("Dieser Spielname existiert schon !");
        return DialogOutcome::Refused;
    }
    const fs::path dir = ex.localGameDir(request.name);
    std::error_code ec;
    fs::create_directories(dir, ec);
    DataFolder folder(dir);

    NewGameParams params;
    params.gameName = request.name;
    params.playerCount = request.players;
    params.mapWidth = request.width;
    params.mapHeight = request.height;
    params.zatMinutes = request.zatMinutes;
    params.zatText = firstZatText(request.startDate, request.startTime);
    params.victoryCondition = request.victory;
    params.seed = request.seed;
    auto state = std::make_unique<GameState>();
    // Seeded from the request, unlike in joinGame, which takes the clock.
    Random random(params.seed);
    EvaluationContext ctx(*state, folder, lists, random, progress, ex.notices);
    // When writing round 0 fails, publishRoundZero is not called and nothing reaches the server.
    bool ok = writeRoundZero(ctx, params) && publishRoundZero(ex, folder, request);
    // The creator keeps no file of the game: to play it, the creator joins like everybody.
    removeLocal(folder.resolve(roundFileName(0)));
    // Uploaded files are already gone; this catches those left by a failed write or upload.
    for (int p = 0; p <= request.players; ++p) removeLocal(folder.resolve(resultFileName(0, p)));
    // Not recursive: a folder that still holds other files stays, and the error is ignored.
    fs::remove(dir, ec);
    return ok ? DialogOutcome::Done : DialogOutcome::Failed;
}

// Everything up to the first putGameFile is local, so each earlier return leaves the server as it
// was. The outcome depends on the two uploads, not on the later change to the list.
DialogOutcome joinGame(const Exchange& ex, std::string_view game, std::string_view leaderName,
                       std::string_view userName, const DataFolder& lists, ProgressSink& progress, int* position) {
    leaderName = leaderName.substr(0, 80);
    if (leaderName.size() < 4) {
        ex.inform("Gib den Namen deines Anführers ein ! (min. 4 Zeichen lang)"_cp);
        return DialogOutcome::Refused;
    }
    // Messages name their recipient between colons, and "alle" addresses every realm.
    if (leaderName.find(':') != std::string_view::npos) {
        ex.inform("Der Name darf keinen Doppelpunkt enthalten !");
        return DialogOutcome::Refused;
    }
    if (equalsIgnoreCaseAscii(leaderName, "alle")) {
        ex.inform("Dieser Name ist in der Partie schon vergeben !");
        return DialogOutcome::Refused;
    }
    if (!isSafeName(game)) {
        refuseName(ex.notices, game);
        return DialogOutcome::Failed;
    }
    const fs::path dir = ex.localGameDir(game);
    std::error_code ec;
    // Must be asked before create_directories, since cleanUp may delete the folder only when this
    // call made it.
    const bool existed = fs::exists(dir, ec);
    fs::create_directories(dir, ec);
    DataFolder folder(dir);
    auto cleanUp = [&] {
        removeLocal(folder.resolve(roundFileName(0)));
        if (!existed) fs::remove(dir, ec);
    };
    // Round 0 first: a join that cannot see the game changes nothing, not even the list.
    if (!fetchGameFile(ex, game, roundFileName(0))) {
        cleanUp();
        return DialogOutcome::Failed;
    }
    auto state = std::make_unique<GameState>();
    if (!readRoundFile(*state, 0, folder, ex.notices)) {
        cleanUp();
        return DialogOutcome::Failed;
    }
    int free = 0;
    // playerCount comes from a downloaded file, so kMaxPlayers bounds the index as well. Positions
    // count from 1, which leaves 0 to mean that none is free.
    for (int i = 1; i <= state->playerCount && i <= kMaxPlayers; ++i) {
        const PlayerState& p = state->players[i];
        if (p.realName == "-") {
            // Keeps the first free position but goes on, as a later one may already use the
            // leader's name. With 1 taken and 2 and 3 free, the result is 2.
            if (free == 0) free = i;
        } else if (equalsIgnoreCaseAscii(p.playerName.view(), leaderName) ||
                   equalsIgnoreCaseAscii(p.realName.view(), leaderName)) {
            // Tweets and alliances address realms by their leader's or their user's name.
            ex.inform("Dieser Name ist in der Partie schon vergeben !");
            cleanUp();
            return DialogOutcome::Refused;
        }
    }
    if (free == 0) {
        ex.inform("Diese Partie hat keinen freien Platz mehr !");
        cleanUp();
        return DialogOutcome::Failed;
    }
    state->players[free].realName = userName.substr(0, 80);
    state->players[free].playerName = leaderName;
    Random random;
    random.seedFromClock();
    EvaluationContext ctx(*state, folder, lists, random, progress, ex.notices);
    // Has to come before writeRoundResult, which reads the position from the round file in the
    // folder and not from this state.
    if (!writeRoundFile(*state, folder, ex.notices)) {
        cleanUp();
        return DialogOutcome::Failed;
    }
    // Only the joining realm's view: the client keeps no other position's result.
    if (!writeRoundResult(ctx, free)) {
        cleanUp();
        return DialogOutcome::Failed;
    }

    // The result goes first because the round file is what takes the position. If the result
    // fails, the round file is not sent and the position stays free on the server.
    bool ok = putGameFile(ex, game, resultFileName(0, free)) && putGameFile(ex, game, roundFileName(0));
    // Just the round file is deleted; findLoadableGame needs the result file to recognise the
    // position.
    removeLocal(folder.resolve(roundFileName(0)));
    if (ok) {
        // The position is already taken on the server, so the lock's result is dropped and a list
        // that could not be changed still gives Done.
        withGameListLock(ex, [&] {
            return fetchGameList(ex) && lowerFreePositions(ex.localGameList(), game, ex.notices) && putGameList(ex);
        });
        removeLocal(ex.localGameList());
    }
    // Also set when an upload failed; callers must look at the outcome first. The earlier returns
    // leave it untouched.
    if (position) *position = free;
    return ok ? DialogOutcome::Done : DialogOutcome::Failed;
}

std::optional<LoadedGame> findLoadableGame(const Exchange& ex, std::string_view game, bool gameMasterMode) {
    std::error_code ec;
    if (!isSafeName(game) || !fs::is_directory(ex.gamesRoot() / toUtf8(game), ec)) {
        ex.warn("An dieser Partie nimmst du nicht teil !");
        return std::nullopt;
    }
    DataFolder folder(ex.gamesRoot() / toUtf8(game));
    LoadedGame loaded;
    for (int p = 1; p <= kMaxPlayers; ++p)
        if (folder.exists(resultFileName(0, p))) loaded.position = p;
    const int last = lastRoundOfRun(folder, gameMasterMode ? std::nullopt : std::optional<int>(loaded.position));
    if (last < 0) {
        ex.warn("Spiel ist noch nicht gestartet !");
        return std::nullopt;
    }
    loaded.round = last;
    return loaded;
}

std::optional<int> changePlayer(NoticeSink& notices, bool masterBox, std::string_view number,
                                std::string_view password, std::string_view masterPassword) {
    if (masterBox) {
        // An empty master password refuses every entry, so the master view stays closed until one
        // is set. Upper and lower case ASCII letters count as equal.
        if (masterPassword.empty() || toLowerAscii(password.substr(0, 80)) != toLowerAscii(masterPassword)) {
            notices.notice(NoticeKind::Warning, "Falsches Passwort !");
            return std::nullopt;
        }
        return 0;
    }
    if (number.empty()) {
        notices.notice(NoticeKind::Warning, "Gib eine Spieler-Nummer ein !");
        return std::nullopt;
    }
    int n = leadingInt(number);
    // A typed 0 is refused, because 0 is the game master's position and is returned for the marked
    // box alone.
    if (n < 1 || n > kMaxPlayers) {
        notices.notice(NoticeKind::Warning, "Falsche Spieler-Nummer !");
        return std::nullopt;
    }
    return n;
}

}  // namespace torvinel::exchange
