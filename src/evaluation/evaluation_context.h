#pragma once
// What an evaluation works with: the state, the game's folder, the folder of the name
// lists, the one random generator and the two sinks. Passed by hand to every phase.

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/name_lists.h"
#include "state/random.h"
#include "state/sinks.h"

namespace torvinel {

struct EvaluationContext {
    EvaluationContext(GameState& state, const DataFolder& game, const DataFolder& lists, Random& random,
                      ProgressSink& progress, NoticeSink& notices)
        : state(state), game(game), lists(lists), random(random), progress(progress), notices(notices),
          names(lists, random) {}

    GameState& state;
    const DataFolder& game;   // the game's data folder: round, move, log and result files
    const DataFolder& lists;  // the folder of the name lists (the working directory)
    Random& random;
    ProgressSink& progress;
    NoticeSink& notices;
    NameLists names;
};

}  // namespace torvinel
