#include "evaluation/folder_evaluation.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <tuple>

#include <fmt/format.h>

#include "state/game_folder.h"
#include "evaluation/evaluation.h"
#include "state/round_file.h"

namespace torvinel {
namespace fs = std::filesystem;
namespace {

// The round a file of the game belongs to, and whether the evaluation makes it (round and
// result files, action logs) or a player does (move files).
struct GameFile {
    std::string name;
    int round = 0;
    bool made = false;
};

std::optional<GameFile> gameFile(const std::string& name) {
    if (name.starts_with('.')) return std::nullopt;
    if (auto r = numberInFileName(name, "runde", 3, ".dat")) return GameFile{name, *r, true};
    if (auto r = numberInFileName(name, "aktio", 3, ".dat")) return GameFile{name, *r, true};
    if (auto result = parseResultFileName(name)) return GameFile{name, result->round, true};
    // "zug%02d_%02d.txt": the round is the number before the '_'.
    const std::size_t cut = name.find('_');
    if (cut == std::string::npos) return std::nullopt;
    auto round = numberInFileName(name.substr(0, cut), "zug", 2, "");
    auto player = numberInFileName(name.substr(cut + 1), "", 2, ".txt");
    if (round && player) return GameFile{name, *round, false};
    return std::nullopt;
}

// The game's files of round `from` on, by name. Late in a game the folder holds thousands of
// earlier files, so only the later ones are kept and sorted.
std::vector<GameFile> gameFilesFrom(const std::vector<std::string>& entries, int from) {
    std::vector<GameFile> files;
    for (const std::string& name : entries)
        if (auto file = gameFile(name); file && file->round >= from) files.push_back(std::move(*file));
    std::sort(files.begin(), files.end(), [](const GameFile& a, const GameFile& b) { return a.name < b.name; });
    return files;
}

}  // namespace

FolderEvaluationResult evaluateRoundInFolder(EvaluationContext& ctx, const FolderEvaluationOptions& options) {
    FolderEvaluationResult result;
    const int round = ctx.state.round;
    if (round < 0 || round >= kMaxRound) {
        result.error = fmt::format("round {} cannot be evaluated: round files carry three digits, so {} is the last "
                                   "round that can be evaluated",
                                   round, kMaxRound - 1);
        result.failure = EvaluationFailure::RoundOutOfRange;
        return result;
    }
    FolderTransaction transaction(ctx.game, options.transaction);
    if (!transaction.ok()) {
        result.error = transaction.error();
        result.failure = EvaluationFailure::Folder;
        return result;
    }

    // Looked at under the lock: a run that waited finds what the other one wrote.
    const int next = round + 1;
    const std::vector<GameFile> later = gameFilesFrom(transaction.entriesAtStart(), next);
    auto laterRoundFile = std::find_if(later.begin(), later.end(), [](const GameFile& f) {
        return f.made && f.name.size() >= 5 && toLowerAscii(f.name.substr(0, 5)) == "runde";
    });
    if (laterRoundFile != later.end() && !options.replace) {
        result.error = fmt::format("round {} was evaluated already: the folder holds {}. Give --replace to evaluate "
                                   "it again",
                                   round, laterRoundFile->name);
        result.failure = EvaluationFailure::EvaluatedAlready;
        result.file = laterRoundFile->name;
        return result;
    }

    if (!runEvaluation(ctx)) {
        if (const auto& failure = ctx.game.writeFailure()) {
            result.error = fmt::format("{} could not be written: {}", failure->name, std::strerror(failure->error));
            result.failure = EvaluationFailure::NotWritten;
            result.file = failure->name;
        } else {
            result.error = fmt::format("round {} could not be evaluated", round);
            result.failure = EvaluationFailure::Evaluation;
        }
        return result;
    }

    if (options.replace) {
        // The old history after this round no longer follows from it; what the players sent
        // stays for the game master to judge.
        for (const GameFile& file : later) {
            if (!file.made) {
                result.keptLater.push_back(file.name);
            } else if (transaction.stagedPath(file.name).empty()) {
                transaction.remove(file.name);
                result.removedLater.push_back(file.name);
            }
        }
    }
    if (!transaction.commit(roundFileName(next))) {
        result.error = transaction.error();
        result.failure = EvaluationFailure::Folder;
        result.removedLater.clear();
        result.keptLater.clear();
        return result;
    }
    result.replaced = transaction.replacedEntries();
    result.evaluated = true;
    return result;
}

}  // namespace torvinel
