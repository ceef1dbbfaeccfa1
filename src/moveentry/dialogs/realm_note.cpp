/*
 * Builds a note label whose text decides its visibility: the text is set only while
 * metAnotherRealm finds no foreign name, and a label left without text is hidden.
 */
#include "moveentry/dialogs/realm_note.h"

#include <QLabel>

#include "desktop/game_text.h"
#include "moveentry/messages.h"

namespace torvinel::moveentry {

QLabel* noRealmMetNote(QWidget* parent, const GameState& view, const QString& tail) {
    auto* note = new QLabel(parent);
    note->setObjectName(QStringLiteral("noRealmMet"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    if (!metAnotherRealm(view)) note->setText(client::fromGame(kNoRealmMet) + QLatin1Char(' ') + tail);
    note->setVisible(!note->text().isEmpty());
    return note;
}

}  // namespace torvinel::moveentry
