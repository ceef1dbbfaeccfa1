#pragma once
// The loaded game as the desktop plays it, without a widget: its state, rounds and position,
// the ZAT, the state of the own move on the server, the allies, the caches of the files
// read, and which command is enabled. The window shows it; tests drive it without a window.

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "desktop/command.h"
#include "exchange/zat.h"
#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/result_reader.h"
#include "state/sinks.h"

namespace torvinel::client {

// The window titles. Names are Windows-1252.
enum class TitleForm {
    StartUp,    // start-up and after a new game
    NextRound,  // after ">>": the player's form has two blanks before the name
    GameList,   // a game loaded from the game list
};

// A game to show, read completely before the session switches to it.
struct GameToLoad {
    std::string gameName;          // Windows-1252; empty: the name the file holds
    std::filesystem::path folder;  // the game's local folder
    int position = 0;              // 0: the game master's view of the round files
    int round = 0;                 // the round to show
    int latestRound = 0;           // the highest round known
    TitleForm title = TitleForm::StartUp;
};

class GameSession {
public:
    // Every file that cannot be read is reported to notices.
    explicit GameSession(NoticeSink& notices);

    // Fixed by the login (or by opening a game folder directly).
    void setMode(bool gameMasterMode, bool offlineMode);
    bool gameMasterMode() const { return gameMasterMode_; }
    bool offlineMode() const { return offlineMode_; }

    // Switches to another game, all at once: state, folder, rounds, position and move files
    // change only after its file was read. False (and nothing changed) when it could not be
    // read.
    bool loadGame(const GameToLoad& game);
    bool hasGame() const { return hasGame_; }
    const GameState& state() const { return *state_; }
    const std::string& gameName() const { return gameName_; }
    const std::filesystem::path& gameDir() const { return gameDir_; }
    DataFolder folder() const { return DataFolder(gameDir_); }
    int position() const { return position_; }
    bool masterView() const { return position_ == 0; }
    int displayedRound() const { return state_->round; }
    int latestRound() const { return latestRound_; }
    // The ZAT as the latest round names it.
    const std::string& latestZat() const { return latestZat_; }
    const AllyList& allies() const { return allies_; }
    // The allies as the dialogs change them.
    AllyList& allies() { return allies_; }
    ResultCache& cache() { return cache_; }

    // Shows another round of the loaded game; false (and nothing changed) when its file
    // cannot be read.
    bool showRound(int round);
    // "<<": one round back, never before round 0.
    bool previousRound();
    // ">>": one round on; past the latest round only when that round's file has arrived
    // (then it is the latest).
    bool nextRound();
    // What changing to another position of the loaded game loads: its last round present,
    // the displayed one if earlier. None when the position has no file.
    std::optional<GameToLoad> positionToLoad(int position) const;
    // The displayed round is the latest one, and the game still runs.
    bool atCurrentRound() const;

    // The ZAT's countdown at the time given; remembers whether the ZAT is reached.
    exchange::ZatStatus zatStatus(const std::tm& now);
    bool zatReached() const { return zatReached_; }

    // Which command is enabled for the loaded game, the position and the session's mode.
    bool enabled(Command command) const;

    // The state of the latest round's own move on the server, whichever round is shown.
    using MoveStateKey = std::tuple<std::string, int, int>;  // game, round, position
    struct MoveStateQuery {
        MoveStateKey key;
        std::string game;
        std::string file;  // the move file
    };
    // What the info panel shows: a text known without the server (a finished game, offline),
    // a query for the server, or nothing when the server was asked for this move already.
    std::variant<std::monostate, std::string, MoveStateQuery> moveState();
    // Whether the answer to a query is still the one to show.
    bool wantsMoveState(const MoveStateKey& key) const { return moveStateOf_ == key; }
    // The move may have changed on the server (a transfer ran): ask again.
    void forgetMoveState() { moveStateOf_.reset(); }

private:
    // Reads a round of the loaded kind into a fresh state; none (with the notices) when it
    // cannot be read.
    std::unique_ptr<GameState> readRound(const DataFolder& folder, int round, int position, int latestRound,
                                         std::string_view latestZat);

    NoticeSink& notices_;
    std::unique_ptr<GameState> state_;
    AllyList allies_;
    AllyList readAllies_;  // those of the round last read, taken over when it is shown
    ResultCache cache_;
    bool hasGame_ = false;
    std::string gameName_;
    std::filesystem::path gameDir_;
    int position_ = 0;
    int latestRound_ = 0;
    std::string latestZat_;
    bool gameMasterMode_ = false;
    bool offlineMode_ = false;
    bool zatReached_ = false;
    std::optional<MoveStateKey> moveStateOf_;
};

}  // namespace torvinel::client
