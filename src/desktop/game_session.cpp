#include "desktop/game_session.h"

#include <algorithm>

#include "state/game_folder.h"
#include "state/map_view.h"
#include "state/move_files.h"
#include "state/round_file.h"

namespace torvinel::client {

GameSession::GameSession(NoticeSink& notices) : notices_(notices), state_(std::make_unique<GameState>()) {}

void GameSession::setMode(bool gameMasterMode, bool offlineMode) {
    gameMasterMode_ = gameMasterMode;
    offlineMode_ = offlineMode;
}

std::unique_ptr<GameState> GameSession::readRound(const DataFolder& folder, int round, int position, int latestRound,
                                                  std::string_view latestZat) {
    auto next = std::make_unique<GameState>();
    // The game master has no allies; a player's list must not outlive a change to him.
    readAllies_ = AllyList{};
    if (position == 0) {
        if (!readRoundFile(*next, round, folder, notices_)) return nullptr;
    } else {
        // The round's own file must be readable; an earlier one missing only thins the map.
        const bool present = folder.openLines(resultFileName(round, position), 1).has_value();
        // A missing file is reported by the reader itself.
        readResultFile(*next, readAllies_, round, position, latestRound, folder, notices_, &cache_);
        if (!present) return nullptr;
        // The move entry's step estimate reads the round's symbols from the state; files
        // missing here were reported by the reader already.
        RecordingNotices quiet;
        loadMapView(*next, round, position, folder, quiet, &cache_);
    }
    next->round = round;
    // Only the latest round names the coming ZAT.
    if (round != latestRound && !latestZat.empty()) next->zatText = latestZat;
    loadOwnMoveFiles(*next, folder, round, position);
    return next;
}

bool GameSession::loadGame(const GameToLoad& game) {
    const DataFolder folder(game.folder);
    std::string zat;
    if (game.round != game.latestRound) {
        auto latest = readRound(folder, game.latestRound, game.position, game.latestRound, {});
        if (!latest) return false;
        zat = latest->zatText.str();
    }
    auto next = readRound(folder, game.round, game.position, game.latestRound, zat);
    if (!next) return false;
    if (game.round == game.latestRound) zat = next->zatText.str();

    state_ = std::move(next);
    allies_ = readAllies_;
    gameName_ = game.gameName.empty() ? state_->gameName.str() : game.gameName;
    gameDir_ = game.folder;
    position_ = game.position;
    latestRound_ = game.latestRound;
    latestZat_ = zat;
    hasGame_ = true;
    moveStateOf_.reset();
    return true;
}

bool GameSession::showRound(int round) {
    auto next = readRound(folder(), round, position_, latestRound_, latestZat_);
    if (!next) return false;
    state_ = std::move(next);
    allies_ = readAllies_;
    if (round == latestRound_) latestZat_ = state_->zatText.str();
    return true;
}

bool GameSession::previousRound() {
    if (!hasGame_) return false;
    return showRound(std::max(state_->round - 1, 0));
}

bool GameSession::nextRound() {
    if (!hasGame_) return false;
    int round = state_->round + 1;
    if (round > latestRound_) {
        // The game master's view steps to a round whose round file is there, a player to
        // one whose result file is.
        const DataFolder dir = folder();
        const bool present = round < kMaxRound && (position_ == 0 ? dir.exists(roundFileName(round))
                                                                  : dir.exists(resultFileName(round, position_)));
        if (present)
            latestRound_ = round;
        else
            round = latestRound_;
    }
    return showRound(round);
}

std::optional<GameToLoad> GameSession::positionToLoad(int position) const {
    // The new position's own rounds: the last one with its file, the displayed one if it has it.
    const int latest = lastRoundOfRun(folder(), position == 0 ? std::nullopt : std::optional<int>(position));
    GameToLoad load;
    load.gameName = gameName_;
    load.folder = gameDir_;
    load.position = position;
    load.latestRound = latest;
    load.round = std::min(state_->round, latest);
    load.title = TitleForm::StartUp;
    if (latest < 0) return std::nullopt;
    return load;
}

bool GameSession::atCurrentRound() const {
    return hasGame_ && state_->round == latestRound_ && !isFinishedZat(latestZat_);
}

exchange::ZatStatus GameSession::zatStatus(const std::tm& now) {
    exchange::ZatStatus status = exchange::zatStatus(latestZat_, now);
    zatReached_ = status.reached;
    return status;
}

bool GameSession::enabled(Command command) const {
    const bool master = position_ == 0;
    const bool lateForPlayer = !master && latestRound_ > 7;
    switch (command) {
        case Command::FetchAllMoves:
        case Command::PublishEvaluation: return master && !offlineMode_;
        case Command::Evaluate: return master && !lateForPlayer;
        case Command::DeleteRound: return master;
        // A new game needs the server (and so does every transfer).
        case Command::NewGame: return master && !lateForPlayer && !offlineMode_;
        case Command::SendMove: return !offlineMode_;
        // The result is there to fetch once the ZAT is reached, and only online.
        case Command::FetchResult: return hasGame_ && zatReached_ && !offlineMode_;
        default: return true;
    }
}

std::variant<std::monostate, std::string, GameSession::MoveStateQuery> GameSession::moveState() {
    if (!hasGame_) return std::monostate{};
    if (isFinishedZat(latestZat_)) return std::string(" ");
    std::string file = moveFileName(latestRound_, position_);
    // Offline there is no server to ask: the move file's name stands for "not known".
    if (offlineMode_) return file;
    // The state is that of the latest round's move, whichever round is shown: stepping
    // through the rounds asks the server no more (nor warns again of a dead one).
    MoveStateKey key{gameName_, latestRound_, position_};
    if (moveStateOf_ == key) return std::monostate{};
    moveStateOf_ = key;
    return MoveStateQuery{std::move(key), gameName_, std::move(file)};
}

}  // namespace torvinel::client
