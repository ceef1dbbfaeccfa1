/*
 * Turns the map panel's two signals into texts and panel positions: a hovered field fills the info
 * panel and the list of lines about it, and a mouse move places the tracking panel and the pop-up
 * beside the cursor. The two paths meet in showsAll_. A field with lines clears it, which lets the
 * next mouse move show the pop-up; filling the list with all messages sets it again and hides the
 * pop-up.
 */
#include "client/map_controller.h"

#include <QLabel>
#include <QListWidget>

#include "desktop/game_text.h"
#include "client/panels.h"
#include "client/shell.h"
#include "exchange/settings.h"
#include "mapview/map_interaction.h"
#include "state/game_state.h"

namespace torvinel::client {

namespace {
void fillList(QListWidget* list, const QStringList& texts) {
    list->clear();
    list->addItems(texts);
    list->clearSelection();
}
}  // namespace

MapController::MapController(MapPanel* map, InfoPanel* info, TrackingPanel* tracking, FieldLinesPanel* fieldLines,
                             QObject* parent)
    : QObject(parent), map_(map), info_(info), tracking_(tracking), fieldLines_(fieldLines) {
    connect(map_, &MapPanel::fieldHovered, this, &MapController::fieldHovered);
    connect(map_, &MapPanel::mouseMoved, this, &MapController::mouseMoved);
}

void MapController::listShowsAll() {
    showsAll_ = true;
    fieldLines_->hide();
}

void MapController::fieldHovered(int column, int row) {
    // An unset std::function would throw when called, so it is tested first. Without a loaded
    // round or a map model the texts of the last field stay as they are.
    const GameState* state = sources_.state ? sources_.state() : nullptr;
    const mapview::MapModel* model = map_->model();
    if (!state || !model) return;
    const FieldXY field{column, row};
    const PlayerState& own = state->player(0);
    const mapview::FieldInfo text = mapview::fieldInfo(*model, own, field);
    setTextIfChanged(info_->value(301), fromGame(text.coord));
    setTextIfChanged(info_->value(302), fromGame(text.name));
    setTextIfChanged(info_->value(303), fromGame(text.height));
    setTextIfChanged(info_->value(304), fromGame(text.ownPeople));
    setTextIfChanged(info_->value(305), fromGame(text.stance));
    setTextIfChanged(info_->value(307), fromGame(text.foreignPeople));
    const bool gameMaster = sources_.gameMasterView && sources_.gameMasterView();
    setTextIfChanged(info_->value(321), QString::number(ownPeople(*state, gameMaster)));

    mapview::LineSources lines;
    lines.messages = &own.messages;
    lines.newMove = &state->moveLines[0];
    lines.lastMove = &state->previousMoveLines;
    lines.maxMoveLines = state->maxMoveLines;
    lines.showNewMove = sources_.settings && sources_.settings->showNeuerZug != 0;
    lines.showLastMove = sources_.settings && sources_.settings->showLetzterZug != 0;
    const std::vector<std::string> about = mapview::linesAbout(field, lines);
    if (about.empty()) {
        // The full list is rebuilt only when it had been replaced by lines about a field, so
        // gliding over fields without lines does not refill it at each one.
        if (!showsAll_) showAllMessages();
        return;
    }
    showsAll_ = false;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(about.size()));
    for (const std::string& line : about) texts.push_back(fromGame(line));
    // The list gets a blank row on top that the pop-up does not: two lines about a field make
    // three rows here and two there.
    fillList(info_->messages(), QStringList{QStringLiteral("   ")} + texts);
    fieldLines_->setLines(texts);
}

void MapController::showAllMessages() {
    const GameState* state = sources_.state ? sources_.state() : nullptr;
    QStringList texts;
    if (state)
        for (std::string_view message : mapview::ownMessages(state->player(0).messages)) texts.push_back(fromGame(message));
    // Blank rows follow the messages, so three messages give 103 rows; without a loaded round the
    // list holds the 100 blanks alone.
    for (int i = 0; i < 100; ++i) texts.push_back(QStringLiteral(" "));
    fillList(info_->messages(), texts);
    listShowsAll();
}

void MapController::mouseMoved(QPoint pixel) {
    QWidget* viewport = map_->viewport();
    const QSize area = viewport->size();
    // Both panels lie in the widget that holds the map panel, placed in the map's pixels.
    const auto show = [viewport](QWidget* panel, QPoint inMap) {
        const QPoint global = viewport->mapToGlobal(inMap);
        // A panel without a parent is a window of its own, and move() then takes screen
        // coordinates.
        panel->move(panel->parentWidget() ? panel->parentWidget()->mapFromGlobal(global) : global);
    };
    show(tracking_, mapview::trackingPlace(pixel, tracking_->size(), area));
    // The tracking panel has been moved by now in any case. The pop-up follows only while the list
    // holds lines about a field and the cursor is on one; elsewhere it is left as it was.
    if (showsAll_ || !map_->fieldAt(pixel)) return;
    show(fieldLines_, mapview::fieldLinesPlace(pixel, fieldLines_->size(), area));
    fieldLines_->show();
    // Siblings may overlap it, so it is put on top of them after each move.
    fieldLines_->raise();
}

}  // namespace torvinel::client
