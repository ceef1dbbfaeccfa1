#include "evaluation/action_log.h"

#include <fmt/printf.h>

namespace torvinel {
namespace {

// The leading part of both record kinds, padded in bytes so a Windows-1252 name keeps its width.
// Names are cut to 20 characters: the result writer reads the position and the command
// from fixed columns.
std::string recordHead(int player, int clan, const ClanRecord& record) {
    return cformat("%2d %3d %-20.20s %3s : ", player, clan, std::string(record.name()).c_str(),
                   std::string(record.position()).c_str());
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
    writer_.line(recordHead(player, clan, record) + fmt::sprintf("%s:%d:%s", word, spell, target));
}

void ActionLog::beginAction(int player, int clan, const ClanRecord& record, std::string_view word) {
    pending_ = recordHead(player, clan, record);
    pending_.append(word);
}

void ActionLog::endAction() {
    writer_.line(pending_);
    pending_.clear();
}

}  // namespace torvinel
