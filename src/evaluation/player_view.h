#pragma once
// The view step of a result: the state reduced to what one player may see. It fills the view
// layers (visibleMap, ownPeople, ownStance, foreignPeople, cloudMarks) and changes nothing
// else.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "state/game_state.h"
#include "state/random.h"

namespace torvinel {

inline constexpr int kMaxViewPeople = 9999;

// A clan as a view sees it: where it stands (onMap false for an empty snapshot or a field
// off the map), its people, stance and whether it carries elf stones.
struct ViewClan {
    FieldXY field{};
    int people = 0;
    char stance = ' ';
    bool elfStones = false;
    bool onMap = false;
};

// What the views of one round share, whoever they are for: each clan of each step read
// once, and the fields every view marks alike (fires, battles, sprung traps, rain) and
// those of wild Johoos, found once instead of in a pass over the island per view (25 views
// for each of 13 positions). Filled from the state as it is when a step is first asked
// for: the state must not change otherwise while one basis is in use, and its view layers
// are written by the views built with it alone (a view sets back only what the one before
// it wrote, instead of clearing whole layers).
class ViewBasis {
public:
    // The clans of players 1..playerLimit() in the state's current step, slot for slot.
    const std::vector<ViewClan>& clans(const GameState& state, int player);
    // Fields whose surface (or rain) shows in every view, with that mark, in field order.
    const std::vector<std::pair<FieldXY, char>>& marks(const GameState& state);
    // Fields of wild Johoos (the underlay's 'j').
    const std::vector<FieldXY>& wildJohoos(const GameState& state);

    // The fields the last view built with this basis gave people to, own or foreign, row by
    // row and each once: every other field of ownPeople and foreignPeople holds 0 or less.
    // With wildJohoos, the fields of wild Johoos are among them, the only ones a view may
    // have set to less than 0.
    const std::vector<FieldXY>& peopleFields(bool own, bool wildJohoos = false);
    // Whether a view was built with this basis (the layers then hold the last of them).
    bool builtView() const { return viewBuilt_; }
    // For buildView: a view begins, with the view layers blank (the rain clouds marked; the
    // visible map only withMap), and gives people to a field.
    void beginView(GameState& state, bool withMap = true);
    void gavePeople(FieldXY field, bool own);

private:
    void readFields(const GameState& state);

    std::array<bool, kMaxSteps + 1> stepRead_{};
    std::array<std::array<std::vector<ViewClan>, kMaxPlayers + 1>, kMaxSteps + 1> clans_;
    bool fieldsRead_ = false;
    std::vector<std::pair<FieldXY, char>> marks_;
    std::vector<FieldXY> wildJohoos_;
    // The fields given people, a bit for each in its row.
    using RowBits = std::array<std::array<std::uint64_t, (kMaxWidth + 64) / 64>, kMaxHeight + 1>;
    RowBits ownBits_{}, foreignBits_{}, wildJohooBits_{};
    std::vector<FieldXY> fields_;
    // Whether a view was built with this basis: the layers then hold only what it wrote.
    bool viewBuilt_ = false;
};

// The view of player 0 (the game master, who sees the whole island) or 1..playerCount. With
// currentStep s != 0, clans stand where the snapshot of step s puts them; a clan without a
// snapshot of that step is left out. Hidden scouts and illusions draw from random. Once the
// game is over every player sees the whole island.
// The views of one round share a basis; without one the view reads the state afresh.
void buildView(GameState& state, int player, Random& random);
void buildView(GameState& state, int player, Random& random, ViewBasis& basis);
// The people of that view alone: ownPeople, ownStance and foreignPeople as buildView fills
// them, with the same draws from random; visibleMap is left as it is. A result file shows
// no map of a step, only its people, and 24 of every position's 25 views are of steps.
void buildViewPeople(GameState& state, int player, Random& random, ViewBasis& basis);

// The spell number of an Illusion in the pending magic orders ("%3dm%2d%s").
inline constexpr int kIllusionSpell = 4;

}  // namespace torvinel
