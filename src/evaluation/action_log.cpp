#include "evaluation/action_log.h"

#include <fmt/printf.h>

namespace torvinel {
namespace {

// The leading part of both record kinds, padded in bytes so a Windows-1252 name keeps its width.
// Names are cut to 20 characters: the result writer reads the position and the command
// from fixed columns.
// "%2d %3d %-20.20s %3s : " (player, clan, name, position), written by hand: every action
// of a round has its record.
void appendRecordHead(std::string& head, int player, int clan, const ClanRecord& record) {
    appendInt(head, player, 2);
    head += ' ';
    appendInt(head, clan, 3);
    head += ' ';
    appendText(head, record.name(), 20, true, 20);
    head += ' ';
    appendText(head, record.position(), 3, false);
    head += " : ";
}

}  // namespace

std::string ActionLog::fileName(int producedRound) { return fmt::sprintf("aktio%03d.dat", producedRound); }

void ActionLog::stepHeader(int step) {
    writer_.line("---------------");
    writer_.linef(" Schritt Nr.%d", step);
    writer_.line("---------------");
}

void ActionLog::magicRecord(int player, int clan, const ClanRecord& record, std::string_view word, int spell,
                            std::string_view target) {
    std::string line;
    appendRecordHead(line, player, clan, record);
    line += fmt::sprintf("%s:%d:%s", word, spell, target);
    writer_.line(line);
}

void ActionLog::beginAction(int player, int clan, const ClanRecord& record, std::string_view word) {
    // The record's buffer is used again: every action of a round begins one.
    pending_.clear();
    appendRecordHead(pending_, player, clan, record);
    pending_.append(word);
}

void ActionLog::endAction() {
    writer_.line(pending_);
    pending_.clear();
}

}  // namespace torvinel
