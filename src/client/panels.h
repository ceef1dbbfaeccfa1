#pragma once
// The five child panels of the main window. Controls carry their numbers as object names;
// every text that comes from a file is shown as plain text.

#include <QAbstractScrollArea>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "mapview/map_interaction.h"
#include "mapview/map_canvas.h"
#include "mapview/statistics_values.h"

class QLabel;
class QListWidget;
class QPushButton;
class QCheckBox;
class QRadioButton;

namespace torvinel {
struct GameState;
}
namespace torvinel::exchange {
struct Settings;
}

namespace torvinel::client {

// Sets a label's text only when it differs: a change of text posts events, and the status
// is refreshed before every event.
void setTextIfChanged(QLabel* label, const QString& text);
void setEnabledIfChanged(QWidget* widget, bool enabled);

// Template 1: the own realm's totals, the ZAT, the remaining time, the state of the own
// move and the message list.
class InfoPanel : public QWidget {
    Q_OBJECT
public:
    // The lines of messages the list shows at least.
    static constexpr int kMessageLinesShown = 6;
    explicit InfoPanel(QWidget* parent = nullptr);
    // Fills the totals and the messages from slot 0 of the state, and empties the texts of
    // the field under the mouse.
    void fill(const GameState& state, bool gameMasterView);
    QLabel* value(int control) const;
    QListWidget* messages() const { return messages_; }

private:
    QListWidget* messages_ = nullptr;
};

// Template 2: view selection, zoom, round navigation and the action buttons.
class ControlPanel : public QWidget {
    Q_OBJECT
public:
    // text: the caption of the button of a number, from the window's table of commands.
    ControlPanel(QWidget* parent, const std::function<const char*(int)>& text);
    QLabel* zoomLabel() const { return zoomLabel_; }
    QLabel* roundLabel() const { return roundLabel_; }
    QPushButton* button(int control) const;
    QCheckBox* check(int control) const;
    QRadioButton* radio(int control) const;

signals:
    // A control was used; its number.
    void control(int number);

private:
    QLabel* zoomLabel_ = nullptr;
    QLabel* roundLabel_ = nullptr;
};

// Template 3: the island map. Its scroll bars are the view origin (column and row of the
// field at the top left corner), one step a field, from column 1 to the map's last and row 1
// to its last whatever the panel's size; sizes and places come from the map's geometry and
// the drawing from the map renderer.
class MapPanel : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MapPanel(QWidget* parent = nullptr);
    void setMap(int width, int height, double zoom);
    int mapWidth() const { return width_; }
    int mapHeight() const { return height_; }
    double zoom() const { return zoom_; }
    // The whole drawing's size in pixels at the current zoom, from column 1 and row 1.
    QSize mapPixels() const;
    int viewColumn() const;
    int viewRow() const;
    void setViewOrigin(int column, int row);

    // What the panel draws: the loaded round's map, and the display settings it reads at
    // every paint (view kind, overlays, grid colour). The map of another game or position
    // opens with the realm's own clans in view (the game master's at column 1, row 1);
    // another round of the same keeps the origin.
    void setModel(std::shared_ptr<mapview::MapModel> model);
    const mapview::MapModel* model() const { return model_.get(); }
    // Reads the new move again after the move file of the shown round changed, and repaints.
    void reloadNewMove(const DataFolder& folder);
    void setSettings(const exchange::Settings* settings) { settings_ = settings; }
    // The statistic charts drawn for the view kinds 3-14 (null: none yet); the panel is
    // painted again whenever they have loaded.
    void setStatistics(mapview::StatisticsView* statistics);
    // The drawing options of the screen at the current origin and zoom.
    mapview::DrawOptions drawOptions() const;
    // The field under a point of the viewport, none off the map.
    std::optional<FieldXY> fieldAt(QPoint pixel) const;
    mapview::MapRenderer& renderer() { return canvas_.renderer(); }

signals:
    // The mouse over a field of the map, 1-based column and row; never for a point off it.
    // A double click is a press, a release and a double click: the press is sent once.
    void fieldPressed(int column, int row);
    void fieldDoubleClicked(int column, int row);
    void fieldRightPressed(int column, int row);
    // The mouse came to another field of the map (once per change of field; points off the
    // map leave the last field as it was).
    void fieldHovered(int column, int row);
    // The mouse moved over the viewport, on the map or off it, after fieldHovered.
    void mouseMoved(QPoint pixel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateScrollBars();
    mapview::MapGeometry geometry() const;
    // The map's geometry at an origin, for the panel's own arithmetic; the margins and field
    // size are the screen's.
    mapview::MapGeometry geometryAt(int column, int row) const;
    // Puts the origin where a newly opened map shows the own clans.
    void placeOpening();
    int width_ = 0, height_ = 0;
    // The opening origin is taken again at every change of size until the origin is moved:
    // the panel gets its final size only after the first map is set.
    bool openingPending_ = false;
    double zoom_ = 1.0;
    std::optional<FieldXY> hovered_;
    std::optional<mapview::DragStart> dragStart_;
    std::shared_ptr<mapview::MapModel> model_;
    const exchange::Settings* settings_ = nullptr;
    mapview::StatisticsView* statistics_ = nullptr;
    mapview::MapCanvas canvas_;
};

// Template 4: the auxiliary panel of the map interaction, shown and hidden with F4.
class TrackingPanel : public QWidget {
    Q_OBJECT
public:
    explicit TrackingPanel(QWidget* parent = nullptr);
};

// Template 5: the pop-up of a field's lines (controls 301-310), one line of 17 pixels each.
class FieldLinesPanel : public QWidget {
    Q_OBJECT
public:
    explicit FieldLinesPanel(QWidget* parent = nullptr);
    // Shows the first ten texts and takes the height of the lines it shows.
    void setLines(const QStringList& lines);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace torvinel::client
