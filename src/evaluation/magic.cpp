#include "evaluation/magic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/printf.h>

#include "evaluation/codewords.h"
#include "evaluation/evaluation_helpers.h"

namespace torvinel {
namespace {

constexpr std::array<int, kSpellCount + 1> kSpellCosts = {
    0,
    10,  // Erkennen
    10,  // Weitblick
    20,  // Verwirrung
    20,  // Illusion
    40,  // Teleport self
    30,  // Berg einebnen
    30,  // Berg erzeugen
    40,  // Teleport others
    40,  // Energiestoß
    20,  // Wasser erzeugen
    20,  // Wasser zerstören
    40,  // Feuerball
    25,  // Befestigung zerstören
    25,  // Befestigung erhöhen
    25,  // Bewaffnung zerstören
    25,  // Bewaffnung erhöhen
    40,  // Bauwerk zerstören
    30,  // Sippe wandeln
};

constexpr std::string_view kFirstWord = "magie";
constexpr std::string_view kCompletingWord = "MAGIE";
constexpr std::size_t kTargetLength = 5;
constexpr float kMagicRange = 5.0f;
constexpr int kHeightStep = 4;
constexpr int kHighestGround = 25;
constexpr int kFortificationStep = 7;
constexpr int kWeaponStep = 7;
constexpr int kBlastReach = 5;


// Messages go to real players only: a settlement's owner field can hold any two digits.
void tell(GameState& state, int player, const std::string& text) {
    if (player >= 1 && player <= kMaxPlayers) state.appendMessage(player, text);
}

// Calls f(player, clan, record) for every clan of every player standing on the field.
template <typename F>
void forEachClanOn(GameState& state, std::string_view field, F&& f) {
    for (int p = 1; p <= state.playerLimit(); ++p) {
        PlayerState& pl = state.player(p);
        for (int c = 1; c <= pl.clanLimit(); ++c)
            if (pl.clans[c].position() == field) f(p, c, pl.clans[c]);
    }
}

FieldXY clanField(const GameState& state, const ClanRecord& record) {
    return clampToMap(parseCoord(record.position()), state.mapWidth, state.mapHeight);
}

int heightAt(const GameState& state, int x, int y) { return std::clamp(state.height(x, y) - 'a', 0, kHighestGround); }
void setHeight(GameState& state, int x, int y, int h) { state.height(x, y) = static_cast<char>('a' + h); }

// Lowers a field by one step; ground that would sink below 0 turns into water.
void lowerField(GameState& state, int x, int y) {
    int h = heightAt(state, x, y) - kHeightStep;
    if (h < 0) {
        h = 0;
        state.surface(x, y) = 'w';
    }
    setHeight(state, x, y, h);
}

void raiseField(GameState& state, int x, int y) {
    setHeight(state, x, y, std::min(heightAt(state, x, y) + kHeightStep, kHighestGround));
}

// The target once more, then the 3 × 3 square around it as far as it lies on the map: the
// target itself changes twice.
template <typename F>
void shapeMountain(GameState& state, FieldXY t, F&& change) {
    change(state, t.x, t.y);
    for (int x = t.x - 1; x <= t.x + 1; ++x)
        for (int y = t.y - 1; y <= t.y + 1; ++y)
            if (state.onMap(x, y)) change(state, x, y);
}

bool isTemporaryMark(char c) { return c == 'k' || c == 'h' || c == 'y'; }

// Writes a lasting mark into the underlay. A battle, sprung-trap or artefact mark keeps the
// field's ground in the underlay, so that ground goes back onto the surface first; a fire
// keeps its ground there until it goes out, so a burning field takes no mark.
void markUnderlay(GameState& state, FieldXY t, char mark) {
    char& surface = state.surface[t];
    char& underlay = state.underlay[t];
    if (surface == 'f') return;
    if (isTemporaryMark(surface)) surface = isTemporaryMark(underlay) ? '.' : underlay;
    underlay = mark;
}

// The ground a spell meets: under a temporary mark the saved ground.
char groundAt(const GameState& state, FieldXY t) {
    const char surface = state.surface[t];
    return isTemporaryMark(surface) ? state.underlay[t] : surface;
}

bool isSettlementSymbol(char c) { return c == 'l' || c == 'd'; }

void teleportSelf(EvaluationContext& ctx, int player, ClanRecord& caster, FieldXY from, FieldXY t) {
    GameState& state = ctx.state;
    const float distance = torusDistance(state, from.x, from.y, t.x, t.y);
    // Each coordinate misses by up to a fifth of the distance, either way.
    auto deviation = [&] {
        return static_cast<int>(std::trunc(0.2 * distance - ctx.random.upTo(100) * distance * 0.004));
    };
    const int dx = deviation();
    const int dy = deviation();
    const FieldXY landing = clampToMap({t.x + dx, t.y + dy}, state.mapWidth, state.mapHeight);
    const std::string oldField(caster.position());
    const std::string newField = formatCoord(landing);
    caster.setPosition(newField);
    tell(state, player, fmt::sprintf("'%s' haben sich von Feld %s auf Feld %s teleportiert.", caster.name(),
                                     oldField, newField));
}

void teleportOthers(EvaluationContext& ctx, int player, FieldXY from, FieldXY t) {
    GameState& state = ctx.state;
    if (torusDistance(state, from.x, from.y, t.x, t.y) > kMagicRange) {
        tell(state, player, "Fremde Sippe teleportieren : Entfernung zu gross !");
        return;
    }
    if (!state.onMap(t) || settlementAt(state, t.x, t.y) != 0) return;
    const std::string field = formatCoord(t);
    forEachClanOn(state, field, [&](int p, int, ClanRecord& clan) {
        clan.setPosition(formatCoord(ctx.random.field(state.mapWidth, state.mapHeight)));
        clan.setStepsLeft(0);
        tell(state, p, fmt::sprintf("'%s' wurden von Feld %s teleportiert.", clan.name(), field));
    });
}

void energyBlast(GameState& state, int player, const ClanRecord& caster, FieldXY from, FieldXY t) {
    const int w = state.mapWidth;
    const int h = state.mapHeight;
    // A target across the map edge counts in the direction of the wrap; a later test wins.
    int dx = 0, dy = 0;
    if (t.y == from.y && (t.x > from.x || (t.x == 1 && from.x == w))) dx = 1;
    if (t.y == from.y && (t.x < from.x || (t.x == w && from.x == 1))) dx = -1;
    if (t.x == from.x && (t.y > from.y || (t.y == 1 && from.y == h))) dy = 1;
    if (t.x == from.x && (t.y < from.y || (t.y == h && from.y == 1))) dy = -1;
    const std::string casterName(caster.name());
    if (dx == 0 && dy == 0) {
        tell(state, player, fmt::sprintf("'%s' : falsche Angabe für Energiestoß."_cp, casterName));
        return;
    }
    for (int k = 1; k <= kBlastReach; ++k) {
        // At the edge the clamped field is hit again.
        const std::string field =
            formatCoord(clampToMap({from.x + k * dx, from.y + k * dy}, state.mapWidth, state.mapHeight));
        forEachClanOn(state, field, [&](int p, int c, ClanRecord& clan) {
            // 50 % at distance 1 down to 10 % at distance 5, in whole numbers so no rounding
            // of the fraction costs a person.
            const int losses = static_cast<int>(static_cast<long long>(clan.people()) * (6 - k) / 10);
            applyLosses(state, p, c, losses);
            tell(state, p,
                 fmt::sprintf("'%s' wurden auf Feld %s von einem Energiestoß getroffen. Verluste : %u"_cp,
                              clan.name(), field, losses));
        });
    }
    tell(state, player, fmt::sprintf("'%s' haben einen Energiestoß ausgeführt."_cp, casterName));
}

void changeFortification(GameState& state, FieldXY t, int change) {
    const int s = settlementAt(state, t.x, t.y);
    if (s == 0) return;
    SettlementRecord& settlement = state.settlement(s);
    settlement.setFortificationStore(std::clamp(settlement.fortification() + change, 0, 99));
    const std::string field = formatCoord(t);
    tell(state, settlement.owner(),
         change < 0 ? fmt::sprintf("Befestigung von '%s' wurde auf Feld %s um 7 reduziert.", settlement.name(), field)
                    : fmt::sprintf("Befestigung von '%s' wurde auf Feld %s um 7 erhoeht.", settlement.name(), field));
}

void changeWeapons(GameState& state, FieldXY t, int change) {
    const std::string field = formatCoord(t);
    forEachClanOn(state, field, [&](int p, int, ClanRecord& clan) {
        clan.setWeapons(std::clamp(clan.weapons() + change, 0, 99));
        tell(state, p,
             change < 0 ? fmt::sprintf("Bewaffnung von '%s' wurde auf Feld %s um 7 reduziert.", clan.name(), field)
                        : fmt::sprintf("Bewaffnung von '%s' wurde auf Feld %s um 7 erhoeht.", clan.name(), field));
    });
}

void convertClans(GameState& state, int player, FieldXY from, FieldXY t) {
    if (torusDistance(state, from.x, from.y, t.x, t.y) > kMagicRange) return;
    if (!state.onMap(t) || settlementAt(state, t.x, t.y) != 0) return;
    const std::string field = formatCoord(t);
    PlayerState& own = state.player(player);
    for (int u = 1; u <= state.playerLimit(); ++u) {
        if (u == player) continue;
        PlayerState& other = state.player(u);
        for (int c = 1; c <= other.clanLimit(); ++c) {
            if (own.clanCount >= kMaxClans) return;
            ClanRecord& clan = other.clans[c];
            if (clan.position() != field || clan.people() <= 0) continue;
            own.clans[++own.clanCount] = clan;
            // The goods went over with the copy. The emptied clan stays until the clans are
            // updated; anything left in it would be merged into another clan of its player or
            // dropped as artefacts, and so exist twice.
            clan.setPeople(0);
            clan.setElfStones(0);
            clan.setJohoos(0);
            clan.setSupplies(0);
            clan.setMagicEnergy(0);
            tell(state, u, fmt::sprintf("Sippe '%s' wurde auf Feld %s verwandelt.", clan.name(), field));
        }
    }
}

bool appendMagicOrder(GameState& state, int player, int spell, std::string_view target) {
    if (state.magicOrderCount < 0 || state.magicOrderCount >= kMaxMagicOrders) return false;
    state.magicOrders[++state.magicOrderCount] = magicOrderEntry(player, spell, target);
    return true;
}

// The clan a prepared line names, or 0 when the line is rejected, too short or names none.
int lineClan(const GameState& state, int player, const CommandLine& line, std::size_t length) {
    const int clan = line.clanNumber();
    if (clan < 1 || clan > state.player(player).clanLimit() || length <= kProgramOffset) return 0;
    return clan;
}

bool programStartsWith(const OrderLine& line, std::string_view word) {
    return line.slice(kProgramOffset, word.size()) == word;
}

std::string_view targetField(std::string_view target) { return target.substr(0, kTargetLength); }

}  // namespace

int spellCost(int spell) { return spell >= 1 && spell <= kSpellCount ? kSpellCosts[spell] : 0; }

bool isDeferredSpell(int spell) { return spell == kRecognise || spell == kFarSight || spell == kIllusion; }

std::string magicOrderEntry(int player, int spell, std::string_view target) {
    return fmt::sprintf("%3dm%2d%s", player, spell, targetField(target));
}

void castSpell(EvaluationContext& ctx, int player, int clan, int spell, std::string_view target) {
    GameState& state = ctx.state;
    ClanRecord& caster = state.clan(player, clan);
    const FieldXY from = clanField(state, caster);
    const FieldXY t = parseCoord(targetField(target));
    const bool onMap = state.onMap(t);
    switch (spell) {
        case kRecognise:
        case kFarSight:
        case kIllusion:
            // An entry for a field off the map could never show anything.
            if (onMap) appendMagicOrder(state, player, spell, target);
            break;
        case kConfusion:
            if (onMap) markUnderlay(state, t, 'v');
            break;
        case kTeleportSelf: teleportSelf(ctx, player, caster, from, t); break;
        case kLevelMountain:
            if (onMap) shapeMountain(state, t, lowerField);
            break;
        case kRaiseMountain:
            if (onMap) shapeMountain(state, t, raiseField);
            break;
        case kTeleportOthers: teleportOthers(ctx, player, from, t); break;
        case kEnergyBlast: energyBlast(state, player, caster, from, t); break;
        case kCreateWater:
            if (onMap && !isSettlementSymbol(state.surface[t])) state.surface[t] = 'w';
            break;
        case kDestroyWater:
            if (onMap && state.surface[t] == 'w') state.surface[t] = '.';
            break;
        case kFireball:
            // The new round sets the marked field on fire.
            if (onMap && !isSettlementSymbol(groundAt(state, t))) markUnderlay(state, t, 'x');
            break;
        case kLowerFortification:
            if (onMap) changeFortification(state, t, -kFortificationStep);
            break;
        case kRaiseFortification:
            if (onMap) changeFortification(state, t, kFortificationStep);
            break;
        case kLowerWeapons:
            if (onMap) changeWeapons(state, t, -kWeaponStep);
            break;
        case kRaiseWeapons:
            if (onMap) changeWeapons(state, t, kWeaponStep);
            break;
        case kDestroyStructure:
            if (onMap && (state.surface[t] == 'b' || state.surface[t] == 'm')) state.surface[t] = '.';
            break;
        case kConvertClan: convertClans(state, player, from, t); break;
        default: break;
    }
}

void magicFirstPass(ActionPhase& phase, int player, OrderLine& text) {
    GameState& state = phase.state();
    CommandLine line(text);
    const int clan = lineClan(state, player, line, text.size());
    if (clan == 0 || !programStartsWith(text, kFirstWord)) return;

    const Token token = line.takeToken();
    ClanRecord& record = state.clan(player, clan);
    if (record.stepsLeft() == 0 || record.people() == 0) return;
    const int spell = spellNumber(token.first);
    phase.log.magicRecord(player, clan, record, token.word, spell, targetField(token.second));
    // An unknown codeword costs nothing; the next token runs in this step.
    if (spell == 0) return;

    const int cost = spellCost(spell);
    if (record.magicEnergy() < cost) {
        tell(state, player, fmt::sprintf("'%s' haben nicht genuegend magische Energie.", record.name()));
        line.insertTokens(kPauseToken, 1);
        return;
    }
    // The list of deferred spells has a fixed size; a spell that finds it full is refused
    // before it costs energy, and the clan loses a step as when the energy is short.
    if (isDeferredSpell(spell) && state.magicOrderCount >= kMaxMagicOrders) {
        tell(state, player,
             fmt::sprintf("'%s' : in dieser Runde sind keine weiteren magischen Befehle möglich."_cp, record.name()));
        line.insertTokens(kPauseToken, 1);
        return;
    }

    // The completing token is no longer than the token just taken, so it always fits; the
    // pauses behind it get only the room that leaves, or the energy would buy nothing.
    std::string completing = std::string(kCompletingWord) + ":" + token.first;
    if (!token.second.empty()) completing += ":" + token.second;
    completing += ",";
    const std::size_t used = text.size() + completing.size();
    const std::size_t room = used < kMoveLineLength ? kMoveLineLength - used : 0;
    line.insertTokens(kPauseToken, static_cast<int>(std::min<std::size_t>(cost - 1, room / 2)));
    if (insertText(text, completing, kProgramOffset + 1)) record.setMagicEnergy(record.magicEnergy() - cost);
}

void magicSecondPass(ActionPhase& phase, int player, OrderLine& text, std::size_t lengthBefore) {
    GameState& state = phase.state();
    CommandLine line(text);
    const int clan = lineClan(state, player, line, lengthBefore);
    if (clan == 0 || !programStartsWith(text, kCompletingWord)) return;

    const Token token = line.takeToken();
    ClanRecord& record = state.clan(player, clan);
    if (record.stepsLeft() == 0 || record.people() == 0) return;
    const int spell = spellNumber(token.first);
    phase.log.magicRecord(player, clan, record, kCompletingWord, spell, targetField(token.second));
    if (spell == 0) return;
    castSpell(phase.ctx, player, clan, spell, token.second);
    // The pause is this step's; with the first pass's pauses the clan is busy for the cost.
    line.insertTokens(kPauseToken, 1);
}

}  // namespace torvinel
