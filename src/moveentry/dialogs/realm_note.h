#pragma once
// The note of the message and alliance dialogs before the realm has met another.

#include <QString>

class QLabel;
class QWidget;

namespace torvinel {
struct GameState;
}

namespace torvinel::moveentry {

// A plain-text label that says no realm has been met yet, followed by tail; hidden once the
// view names another realm.
QLabel* noRealmMetNote(QWidget* parent, const GameState& view, const QString& tail);

}  // namespace torvinel::moveentry
