#pragma once
// An evaluation of a round in a game folder as one transaction: every file it writes (the
// generated move files, the action log, the new round file, the result files) is staged
// and put into place at the end, the round file last, or none is. The folder is locked
// meanwhile, so two evaluations of one folder never mix.

#include <string>
#include <vector>

#include "evaluation/evaluation_context.h"
#include "state/folder_transaction.h"

namespace torvinel {

struct FolderEvaluationOptions {
    // Evaluate the round even when a later round file exists: the later rounds' round files,
    // action logs and result files are replaced or removed; their move files stay.
    bool replace = false;
    FolderTransaction::Options transaction;
};

// Why an evaluation did not happen, for a program that says it in its own words.
enum class EvaluationFailure {
    None,
    RoundOutOfRange,   // beyond the three digits of a round file's name
    Folder,            // the folder could not be locked, or the result not put into place
    EvaluatedAlready,  // a later round file exists (file: its name)
    NotWritten,        // a file of the result could not be written (file: its name)
    Evaluation,        // the evaluation itself stopped (its notices say why)
};

struct FolderEvaluationResult {
    bool evaluated = false;
    std::string error;                       // why not, for the game master
    EvaluationFailure failure = EvaluationFailure::None;
    std::string file;                        // the file the failure names, if any
    std::vector<std::string> replaced;       // special entries replaced: "zug05_03.txt: a link"
    std::vector<std::string> removedLater;   // files of later rounds removed (replace)
    std::vector<std::string> keptLater;      // files of later rounds that stay (replace)
};

// Evaluates round ctx.state.round of the folder ctx.game (ctx.random seeded by the caller).
// On failure nothing in the folder has changed. ctx.game must not be staged already.
FolderEvaluationResult evaluateRoundInFolder(EvaluationContext& ctx, const FolderEvaluationOptions& options = {});

}  // namespace torvinel
