/*
 * Goes through the server's game list once and hands the games whose ZAT has passed to
 * fetchResult, gathering lines of text and a count of failures for the caller. The list is fetched
 * to a local file, read and deleted again. For an entry, the round comes from the files the server
 * holds rather than from the list, and a time estimated from the list sorts out games that are not
 * due before the game state itself is asked. Trouble with one game is noted and the loop goes on;
 * an unreadable list ends the run.
 */
#include "exchange/run_due.h"

#include <fmt/format.h>

#include "exchange/game_list.h"
#include "exchange/zat.h"
#include "state/round_file.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;

std::optional<int> highestRemoteRound(const Exchange& ex, std::string_view game, std::string* why) {
    // A stalled or broken connection is no missing game: the reason goes along.
    const auto failed = [why](std::string_view reason) {
        // The assignment copies the text, so the view need not outlive this call. The lambda
        // yields nullopt, which each caller's return turns into an empty optional.
        if (why) *why = reason;
        return std::nullopt;
    };
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok())
        return failed(c.status() == ServerStatus::NoDirectory ? "the game's files are not on the server"
                                                              : statusText(c.status()));
    // One listing, whatever the list claims: round files carry three digits, so nothing a
    // game list or a stray file says can make this look further than round 999.
    std::vector<std::string> names;
    if (const ServerStatus s = c.session().list(gameServerDir(game), names); s != ServerStatus::Ok)
        return failed(s == ServerStatus::NoDirectory ? "the game's files are not on the server" : statusText(s));
    int highest = -1;
    bool zero = false;
    for (const auto& name : names) {
        // The length is 5 + 3 + 4, as in "runde007.dat", and it keeps the substr(5, 3) below
        // within the name.
        if (name.size() != 12 || !name.starts_with("runde") || !name.ends_with(".dat")) continue;
        int round = 0;
        bool digits = true;
        for (char ch : name.substr(5, 3)) {
            digits = digits && ch >= '0' && ch <= '9';
            round = round * 10 + (ch - '0');
        }
        // A non-digit spoils the computed number, so digits is tested first. The comparison then
        // accepts just the spelling that roundFileName itself produces.
        if (!digits || roundFileName(round) != name) continue;
        zero = zero || round == 0;
        highest = std::max(highest, round);
    }
    // Without round 0 the other round files do not count. Once it was seen, highest is at least 0,
    // so the -1 is never returned. Gaps do not matter: rounds 0, 1 and 3 give 3.
    if (!zero) return failed("the game's files are not on the server");
    return highest;
}

DueReport runDue(const Exchange& ex, const EvaluationTools& tools, const std::tm& now) {
    DueReport report;
    std::error_code ec;
    fs::create_directories(ex.gamesRoot(), ec);
    report.listFetched = fetchGameList(ex);
    auto entries = report.listFetched ? readGameList(ex.localGameList()) : std::nullopt;
    // The size has to be taken before the file is removed; it later tells an empty list from one
    // whose text gave no entry.
    const auto listSize = fs::file_size(ex.localGameList(), ec);
    const bool listHasText = !ec && listSize > 0;
    fs::remove(ex.localGameList(), ec);
    // Reached when the fetch or the reading failed; listFetched lets the caller tell the two
    // apart.
    if (!entries) {
        ++report.failures;
        return report;
    }
    // A list without text is no error: the loop below then has nothing to do and the report shows
    // no failure.
    if (entries->empty() && listHasText) {
        report.problem = "the server's game list holds no game entry it could read";
        ++report.failures;
        return report;
    }
    const long long nowMinute = minuteOf(now);
    for (const auto& entry : *entries) {
        // A name from the server reaches a terminal or a log: control characters made visible.
        const std::string shown = printableText(toUtf8(entry.name));
        auto say = [&](const std::string& what) { report.lines.push_back(shown + ": " + what); };
        // Tested before the name becomes part of a server directory or a local path. A skipped
        // name is reported but not counted as a failure.
        if (!isSafeName(entry.name)) {
            say("skipped: the name cannot be a folder name");
            continue;
        }
        // Only the beginning is compared, so further text after "finished" does no harm, and no
        // request is spent on such a game.
        if (entry.status && startsWithIgnoreCaseAscii(*entry.status, "finished")) {
            say("finished");
            continue;
        }
        std::string why;
        auto round = highestRemoteRound(ex, entry.name, &why);
        if (!round) {
            say("failed: " + why);
            ++report.failures;
            continue;
        }
        // A list that names another round than the server holds (a run that could not update
        // it, or garbage) is set right.
        if (entry.actualRound && *entry.actualRound != *round) {
            if (setGameListRound(ex, entry.name, *round, false)) {
                say(fmt::format("the game list's round set to {}, as on the server", *round));
            } else {
                say("the game list's round could not be set right");
                ++report.failures;
            }
        }
        // The ZAT of round R is the start plus R intervals; the round file has the last word.
        long long due = zatMinute(entry.startDate.value_or("") + " " + entry.startTime.value_or("")) +
                        static_cast<long long>(*round) * entry.interval.value_or(0);
        if (due > nowMinute) {
            say(fmt::format("round {}: not due before {}", *round, minuteText(due)));
            continue;
        }
        // A copy, so that the caller's own condition stays in tools.due and can be asked from the
        // new one; a lambda calling gate.due would call itself.
        EvaluationTools gate = tools;
        gate.due = [&](const GameState& state) {
            ZatStatus zat = zatStatus(state.zatText.view(), now);
            // The round file's ZAT must be reached and not over, and the caller's condition, if
            // there is one, must agree as well.
            return zat.reached && !zat.over && (!tools.due || tools.due(state));
        };
        FetchDetails details;
        const FetchOutcome outcome = fetchResult(ex, entry.name, *round, -1, gate, false, &details);
        const std::string kept = toUtf8(ex.localGameDir(entry.name).string());
        switch (outcome) {
            case FetchOutcome::Evaluated:
                say(details.finishedKept
                        ? fmt::format("round {} published now from the files an earlier run kept", *round + 1)
                        : fmt::format("round {} evaluated; round {} published", *round, *round + 1));
                // The round is published all the same, but counts as a failure. If the list still
                // names the old round at the next run, the comparison with actualRound above
                // corrects it.
                if (details.listNotUpdated) {
                    report.lines.back() += "; the game list could not be updated";
                    ++report.failures;
                }
                break;
            case FetchOutcome::Downloaded: say(fmt::format("round {} was already evaluated", *round)); break;
            case FetchOutcome::Incomplete: {
                std::string files;
                for (const auto& f : details.notUploaded) files += (files.empty() ? "" : ", ") + f;
                say(fmt::format("round {} {}; round {} NOT completely published, not uploaded: {}; the files "
                                "stay in {} and the next run finishes the publish",
                                *round, details.finishedKept ? "was evaluated earlier" : "evaluated", *round + 1,
                                files, kept));
                ++report.failures;
                break;
            }
            // This outcome, like NotDue and Busy, leaves failures unchanged: waiting is a normal
            // result.
            case FetchOutcome::TooFewPlayers:
                say(fmt::format("round {}: too few participants ({}), left as it is", *round, details.participants));
                break;
            case FetchOutcome::NotDue: say(fmt::format("round {}: not due yet", *round)); break;
            case FetchOutcome::Busy: say(fmt::format("round {}: another client is evaluating it", *round)); break;
            case FetchOutcome::WrongVersion:
                say(fmt::format("round {}: not evaluated, the server asks for a newer program", *round));
                ++report.failures;
                break;
            case FetchOutcome::VersionMissing:
                say(fmt::format("round {}: not evaluated, the server has no {}/Programversion.txt", *round, kRootDir));
                ++report.failures;
                break;
            // Takes the outcomes not named above, so one added to the enum later is reported as a
            // failure until it gets its own case.
            default:
                say(fmt::format("round {}: failed, nothing was published{}", *round,
                                details.reason.empty() ? "" : ": " + printableText(details.reason)));
                ++report.failures;
                break;
        }
    }
    return report;
}

}  // namespace torvinel::exchange
