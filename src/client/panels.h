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
    // Fills the totals and the messages from slot 0 of the state.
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
    explicit ControlPanel(QWidget* parent = nullptr);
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

// Template 3: the island map. It holds the map's pixel size for the zoom and turns its
// scroll bars into the view origin (column and row of the field at the top left corner);
// the drawing itself comes with the map renderer.
class MapPanel : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MapPanel(QWidget* parent = nullptr);
    // 24 pixels per field at zoom 1, and a margin of three fields for the labels.
    static constexpr int kFieldPixels = 24;
    static constexpr int kMarginFields = 3;
    void setMap(int width, int height, double zoom);
    int mapWidth() const { return width_; }
    int mapHeight() const { return height_; }
    double zoom() const { return zoom_; }
    // The map's size in pixels at the current zoom.
    QSize mapPixels() const;
    int viewColumn() const;
    int viewRow() const;
    void setViewOrigin(int column, int row);

    // What the panel draws: the loaded round's map, and the display settings it reads at
    // every paint (view kind, overlays, grid colour).
    void setModel(std::shared_ptr<mapview::MapModel> model);
    const mapview::MapModel* model() const { return model_.get(); }
    // Reads the new move again after the move file of the shown round changed, and repaints.
    void reloadNewMove(const DataFolder& folder);
    void setSettings(const exchange::Settings* settings) { settings_ = settings; }
    // The statistic charts drawn for the view kinds 3-14 (null: none yet).
    void setStatistics(const mapview::StatisticsView* statistics) { statistics_ = statistics; }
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
    int width_ = 0, height_ = 0;
    double zoom_ = 1.0;
    std::optional<FieldXY> hovered_;
    std::optional<mapview::DragStart> dragStart_;
    std::shared_ptr<mapview::MapModel> model_;
    const exchange::Settings* settings_ = nullptr;
    const mapview::StatisticsView* statistics_ = nullptr;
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
