#pragma once
// The action log "aktio%03d.dat": one record for every token a clan executed during the
// action phase, grouped by step. The result writer turns it into the players' list of moves
// and actions. Built in memory and written as a whole at the end of the phase.

#include <string>
#include <string_view>

#include "state/data_folder.h"
#include "state/records.h"

namespace torvinel {

class ActionLog {
public:
    // "aktio008.dat" for the log written while round 7 is evaluated into round 8.
    static std::string fileName(int producedRound);

    // "---------------", " Schritt Nr.%d", "---------------".
    void stepHeader(int step);
    // A magic token: player, clan, name, position, the word as written, spell number, target.
    void magicRecord(int player, int clan, const ClanRecord& record, std::string_view word, int spell,
                     std::string_view target);
    // An executed token: the record is opened with player, clan, name, position and word;
    // the command may add its argument; endAction closes the line.
    void beginAction(int player, int clan, const ClanRecord& record, std::string_view word);
    void appendToAction(std::string_view text) { pending_.append(text); }
    void endAction();

    const std::string& text() const { return writer_.text(); }

private:
    std::string pending_;
    TextWriter writer_;
};

}  // namespace torvinel
