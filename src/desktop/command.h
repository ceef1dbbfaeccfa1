#pragma once
// The commands of the main window keep their numbers: menus, buttons and dialogs ask for
// actions by number, and controls carry their numbers as object names so tests find them.

namespace torvinel::client {

enum class Command : int {
    MoveEntry = 111,
    Evaluate = 115,
    DeleteRound = 116,
    NewGame = 119,
    GameList = 121,
    Info = 129,
    PrintMap = 131,
    ChangePlayer = 141,
    DataPath = 142,
    ChoosePrinter = 144,
    About = 146,
    SendMove = 151,
    FetchResult = 152,
    FetchAllMoves = 153,
    PublishEvaluation = 154,
    FetchEvaluationInput = 155,
    Register = 157,
    ShowMoves = 158,
    Quit = 161,
    RedrawMap = 601,
    LayoutPanels = 621,
    CreatePanels = 622,
    Messages = 624,
    Alliances = 625,
    Join = 626,
};

constexpr int number(Command c) { return static_cast<int>(c); }

}  // namespace torvinel::client
