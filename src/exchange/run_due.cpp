#include "exchange/run_due.h"

#include <fmt/format.h>

#include "exchange/game_list.h"
#include "exchange/zat.h"
#include "state/round_file.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;

std::optional<int> highestRemoteRound(const Exchange& ex, std::string_view game, int from) {
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok()) return std::nullopt;
    long long size = 0;
    int round = std::max(from, 0);
    // The list's round may lag behind (or run ahead of) the files: walk to the truth.
    while (round > 0 && c.lookup(roundFileName(round), size) == ServerStatus::NotFound) --round;
    ServerStatus s = c.lookup(roundFileName(round), size);
    if (s != ServerStatus::Ok) return std::nullopt;
    while (round < 999) {
        s = c.lookup(roundFileName(round + 1), size);
        if (s == ServerStatus::NotFound) break;
        if (s != ServerStatus::Ok) return std::nullopt;
        ++round;
    }
    return round;
}

DueReport runDue(const Exchange& ex, const EvaluationTools& tools, const std::tm& now) {
    DueReport report;
    std::error_code ec;
    fs::create_directories(ex.gamesRoot(), ec);
    report.listFetched = fetchGameList(ex);
    auto entries = report.listFetched ? readGameList(ex.localGameList()) : std::nullopt;
    fs::remove(ex.localGameList(), ec);
    if (!entries) {
        ++report.failures;
        return report;
    }
    const long long nowMinute = minuteOf(now);
    for (const auto& entry : *entries) {
        const std::string shown = toUtf8(entry.name);
        auto say = [&](const std::string& what) { report.lines.push_back(shown + ": " + what); };
        if (!isSafeName(entry.name)) {
            say("skipped: the name cannot be a folder name");
            continue;
        }
        if (entry.status && startsWithIgnoreCaseAscii(*entry.status, "finished")) {
            say("finished");
            continue;
        }
        auto round = highestRemoteRound(ex, entry.name, entry.actualRound.value_or(0));
        if (!round) {
            say("failed: the game's files are not on the server");
            ++report.failures;
            continue;
        }
        // The ZAT of round R is the start plus R intervals; the round file has the last word.
        long long due = zatMinute(entry.startDate.value_or("") + " " + entry.startTime.value_or("")) +
                        static_cast<long long>(*round) * entry.interval.value_or(0);
        if (due > nowMinute) {
            say(fmt::format("round {}: not due before {}", *round, minuteText(due)));
            continue;
        }
        EvaluationTools gate = tools;
        gate.due = [&](const GameState& state) {
            ZatStatus zat = zatStatus(state.zatText.view(), now);
            return zat.reached && !zat.over && (!tools.due || tools.due(state));
        };
        int participants = 0;
        switch (fetchResult(ex, entry.name, *round, -1, gate, false, &participants)) {
            case FetchOutcome::Evaluated: say(fmt::format("round {} evaluated; round {} published", *round, *round + 1)); break;
            case FetchOutcome::Downloaded: say(fmt::format("round {} was already evaluated", *round)); break;
            case FetchOutcome::TooFewPlayers:
                say(fmt::format("round {}: too few participants ({}), left as it is", *round, participants));
                break;
            case FetchOutcome::NotDue: say(fmt::format("round {}: not due yet", *round)); break;
            case FetchOutcome::Busy: say(fmt::format("round {}: another client is evaluating it", *round)); break;
            case FetchOutcome::WrongVersion:
                say(fmt::format("round {}: not evaluated, the server asks for a newer program", *round));
                ++report.failures;
                break;
            default:
                say(fmt::format("round {}: failed, nothing was published", *round));
                ++report.failures;
                break;
        }
    }
    return report;
}

}  // namespace torvinel::exchange
