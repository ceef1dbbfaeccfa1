#pragma once
// The map panel's mouse turned into what the player sees beside it: the field texts of the
// info panel, the lines about the field in its list and in the pop-up beside the cursor, and
// the tracking panel following the mouse. It reads the loaded round only; no file.

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

#include "state/coord.h"

namespace torvinel {
struct GameState;
}
namespace torvinel::exchange {
struct Settings;
}

namespace torvinel::client {

class InfoPanel;
class MapPanel;
class TrackingPanel;
class FieldLinesPanel;

class MapController : public QObject {
    Q_OBJECT
public:
    // The tracking panel and the pop-up are children of one widget that also holds the map
    // panel; their places are worked out in the map's pixels and shown in that widget's.
    MapController(MapPanel* map, InfoPanel* info, TrackingPanel* tracking, FieldLinesPanel* fieldLines,
                  QObject* parent = nullptr);

    // What the texts come from: the loaded round (null: nothing is shown), whether it is the
    // game master's view, and the settings of the two moves shown. Read at every change of
    // field, so a state replaced later is seen.
    struct Sources {
        std::function<const GameState*()> state;
        std::function<bool()> gameMasterView;
        const exchange::Settings* settings = nullptr;
    };
    void setSources(Sources sources) { sources_ = std::move(sources); }

    // The info panel's list was filled with all messages again (a round was loaded): the
    // pop-up goes, and the next field named by nothing changes nothing.
    void listShowsAll();
    bool messageListShowsAll() const { return showsAll_; }

private:
    void fieldHovered(int column, int row);
    void mouseMoved(QPoint pixel);
    void showAllMessages();

    MapPanel* map_;
    InfoPanel* info_;
    TrackingPanel* tracking_;
    FieldLinesPanel* fieldLines_;
    Sources sources_;
    bool showsAll_ = true;
};

}  // namespace torvinel::client
