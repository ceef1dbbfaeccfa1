/*
 * Builds the child panels of the main window and fills them from the loaded round. Controls are
 * found again through their number, kept as the object name, and each panel searches only its own
 * children, so the same number may stand in several panels. The control panel sends the number of
 * a used control through one signal. In the map panel the scroll bars hold the view origin, and
 * painting and mouse handling both take their geometry from it. The model is shared, while
 * settings and statistics are plain pointers that must stay valid as long as the panel uses them.
 */
#include "client/panels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "desktop/game_text.h"
#include "exchange/settings.h"
#include "mapview/statistics.h"
#include "mapview/map_export.h"
#include "client/shell.h"
#include "state/game_state.h"

namespace torvinel::client {

// A null label is ignored, so the result of a lookup by number can be passed in without a check.
void setTextIfChanged(QLabel* label, const QString& text) {
    if (label && label->text() != text) label->setText(text);
}

void setEnabledIfChanged(QWidget* widget, bool enabled) {
    if (widget && widget->isEnabled() != enabled) widget->setEnabled(enabled);
}

namespace {

QString name(int number) { return QString::number(number); }

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The label starts empty and is known only by its object name: value() and setLines() find it
// through that name, so it must be the bare number.
QLabel* valueLabel(int number, QWidget* parent) {
    QLabel* label = plainLabel(QString(), parent);
    label->setObjectName(name(number));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

}  // namespace

InfoPanel::InfoPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InfoPanel"));
    auto* layout = new QGridLayout(this);
    // Tight rows: on a laptop's screen the message list below them gets what height is left.
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setVerticalSpacing(0);
    int row = 0;
    // Puts a caption and its value label side by side and moves on one row. It changes the
    // captured row, so the order of the calls is the order on the screen.
    const auto line = [&](const char* caption, int number) {
        layout->addWidget(plainLabel(QString::fromUtf8(caption), this), row, 0);
        layout->addWidget(valueLabel(number, this), row, 1);
        ++row;
    };
    line("gesamte Bewohner :", 321);
    line("Punktzahl :", 322);
    line("Nahrung :", 323);
    line("Johoos :", 324);
    line("Holz :", 325);
    line("Steine :", 326);
    line("Gold :", 327);
    line("Edelsteine :", 328);
    line("Artefakte :", 329);
    line("ZAT :", 331);
    // These two values have no caption and span both columns. They bypass the lambda, so they must
    // advance row themselves, or the next line would land on top of them.
    layout->addWidget(valueLabel(332, this), row++, 0, 1, 2);
    layout->addWidget(valueLabel(333, this), row++, 0, 1, 2);
    line("Koordinaten :", 301);
    line("Feld :", 302);
    line("Höhe :", 303);
    line("eigene Bewohner :", 304);
    line("Sippenbefehl :", 305);
    line("fremde Bewohner :", 307);
    messages_ = new QListWidget(this);
    messages_->setObjectName(name(136));
    messages_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list takes the height left below the totals, but never less than a few lines of the
    // round's report: the window grows for them where the screen has room (fitOnScreen).
    const int lineHeight = QFontMetrics(messages_->font()).height() + 2;
    // The scroll bar's height is added because the bar appears only when a message is too wide,
    // and would then cover the last line. With lines of 18 pixels, a frame of 1 and a bar of 16,
    // the minimum is 6 * 18 + 2 + 16 = 126.
    messages_->setMinimumHeight(kMessageLinesShown * lineHeight + 2 * messages_->frameWidth() +
                                messages_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, messages_));
    layout->addWidget(messages_, row, 0, 1, 2);
    layout->setRowStretch(row, 1);
    // Spare width goes to the values, so the captions keep their natural width.
    layout->setColumnStretch(1, 1);
}

// Gives null for a number that no label of this panel carries.
QLabel* InfoPanel::value(int control) const { return findChild<QLabel*>(name(control)); }

// gameMasterView changes only how the people are counted; the other totals come from slot 0 in
// both views. Every value goes through setTextIfChanged, so filling again with the same state
// leaves the labels alone, while the message list is rebuilt each time.
void InfoPanel::fill(const GameState& state, bool gameMasterView) {
    const PlayerState& own = state.player(0);
    setTextIfChanged(value(321), QString::number(ownPeople(state, gameMasterView)));
    setTextIfChanged(value(322), QString::number(own.score));
    setTextIfChanged(value(323), stockText(own.food, own.foodGain, own.foodUse));
    setTextIfChanged(value(324), stockText(own.johoos, own.johooGain, own.johooUse));
    setTextIfChanged(value(325), stockText(own.wood, own.woodGain, own.woodUse));
    setTextIfChanged(value(326), stockText(own.stone, own.stoneGain, own.stoneUse));
    setTextIfChanged(value(327), stockText(own.gold, own.goldGain, own.goldUse));
    setTextIfChanged(value(328), stockText(own.gems, own.gemsGain, own.gemsUse));
    setTextIfChanged(value(329), QString::number(own.artefactCount));
    setTextIfChanged(value(331), fromGame(state.zatText.view()));
    // The field last hovered belongs to the round before: nothing is shown until the mouse
    // comes to a field of this one.
    for (int control : {301, 302, 303, 304, 305, 307}) setTextIfChanged(value(control), QString());
    // List items show their text as typed: QListWidget never reads rich text.
    messages_->clear();
    const MessageList& list = own.messages;
    for (std::string_view text : mapview::ownMessages(list)) messages_->addItem(fromGame(text));
    // Blank lines after the messages let the last message be scrolled up to the top of the list.
    // The list's item count is therefore the number of messages plus 100.
    for (int i = 0; i < 100; ++i) messages_->addItem(QStringLiteral(" "));
}

// text is called only while the constructor runs, so makeButton may hold it by reference. The
// handlers that live on capture the number by value.
ControlPanel::ControlPanel(QWidget* parent, const std::function<const char*(int)>& text) : QWidget(parent) {
    setObjectName(QStringLiteral("ControlPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);

    // The order is part of the interface: entry i gets the number 111 + i, so "Inselkarte" sends
    // 111 and "Acker-Fruchtbarkeit" 124. Moving an entry changes what its button sends.
    static const char* const kViews[] = {"Inselkarte", "Gebiet",     "Punktzahl", "Bewohner",   "Nahrung",
                                         "Johoos",     "Holz",       "Steine",    "Gold",       "Edelsteine",
                                         "Artefakte",  "Sichtweite", "Siedlungsfelder", "Acker-Fruchtbarkeit"};
    auto* views = new QGridLayout;
    views->setVerticalSpacing(0);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 14; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kViews[i]), this);
        radio->setObjectName(name(111 + i));
        group->addButton(radio, 111 + i);
        // Fills downwards, seven to a column: entry 6 ends the left column and entry 7 starts the
        // right one at row 0.
        views->addWidget(radio, i % 7, i / 7);
    }
    // idClicked comes from clicks and not from setChecked, so the selection can be set from code
    // without sending control again. The same holds for clicked on the check boxes below.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { emit control(id); });
    layout->addLayout(views);

    auto* checks = new QHBoxLayout;
    for (auto [number, text] : {std::pair{157, "letzter Zug"}, std::pair{158, "neuer Zug"}}) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        box->setObjectName(name(number));
        // The handler keeps its own copy of the number, as the loop's binding is gone by the time
        // the box is clicked.
        connect(box, &QCheckBox::clicked, this, [this, n = number] { emit control(n); });
        checks->addWidget(box);
    }
    layout->addLayout(checks);

    // Without a caption of its own a button takes the one that text gives for its number; only the
    // two round arrows pass theirs.
    const auto makeButton = [this, &text](int number, const char* caption = nullptr) {
        auto* b = new QPushButton(QString::fromUtf8(caption ? caption : text(number)), this);
        b->setObjectName(name(number));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, number] { emit control(number); });
        return b;
    };

    auto* zoom = new QHBoxLayout;
    zoom->addWidget(plainLabel(QStringLiteral("Grafikfaktor :"), this));
    zoom->addWidget(makeButton(401));
    // 301 and 302 are also numbers in the info panel. The lookups do not collide, because each
    // starts from its own panel.
    zoomLabel_ = valueLabel(301, this);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    zoom->addWidget(zoomLabel_);
    zoom->addWidget(makeButton(402));
    layout->addLayout(zoom);

    auto* rounds = new QHBoxLayout;
    rounds->addWidget(plainLabel(QStringLiteral("Runde :"), this));
    rounds->addWidget(makeButton(403));
    QPushButton* back = makeButton(405, "<");
    // Both arrows start disabled, and nothing in this panel enables them: whoever owns the panel
    // does that through button(405) and button(406).
    back->setEnabled(false);
    rounds->addWidget(back);
    roundLabel_ = valueLabel(302, this);
    roundLabel_->setAlignment(Qt::AlignCenter);
    rounds->addWidget(roundLabel_);
    QPushButton* forward = makeButton(406, ">");
    forward->setEnabled(false);
    rounds->addWidget(forward);
    rounds->addWidget(makeButton(404));
    layout->addLayout(rounds);

    auto* actions = new QGridLayout;
    actions->addWidget(makeButton(411), 0, 0);
    actions->addWidget(makeButton(412), 0, 1);
    actions->addWidget(makeButton(413), 1, 0);
    actions->addWidget(makeButton(414), 1, 1);
    actions->addWidget(makeButton(415), 2, 0);
    actions->addWidget(makeButton(417), 2, 1);
    // The numbers do not follow the places here: 417 stands beside 415, and 416 takes the whole
    // last row.
    actions->addWidget(makeButton(416), 3, 0, 1, 2);
    layout->addLayout(actions);
    layout->addStretch(1);
}

// These three lookups match the type as well as the number, so button(301) gives null although a
// label 301 exists.
QPushButton* ControlPanel::button(int control) const { return findChild<QPushButton*>(name(control)); }
QCheckBox* ControlPanel::check(int control) const { return findChild<QCheckBox*>(name(control)); }
QRadioButton* ControlPanel::radio(int control) const { return findChild<QRadioButton*>(name(control)); }

MapPanel::MapPanel(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("MapPanel"));
    setFrameShape(QFrame::NoFrame);
    // With both bars always visible, the viewport's size does not depend on the size of the map,
    // and the page steps taken from it stay valid when the map changes.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 255));
    viewport()->setPalette(p);
    // One scroll step is one field.
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    // update only requests a repaint and Qt merges such requests, so moving both bars in a row
    // paints once.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // A person who scrolls has chosen the origin.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { openingPending_ = false; });
    // The field under the mouse is shown while no button is held.
    viewport()->setMouseTracking(true);
}

// Negative sizes count as an empty map. placeOpening reads the stored width and height, so for a
// new map this must be called before setModel, or the opening origin is worked out from the old
// size.
void MapPanel::setMap(int width, int height, double zoom) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    zoom_ = zoom;
    updateScrollBars();
    viewport()->update();
}

mapview::MapGeometry MapPanel::geometryAt(int column, int row) const {
    const auto scale = static_cast<float>(zoom_);
    return mapview::MapGeometry(column, row, scale, scale, mapview::kScreenMargins, width_, height_);
}

QSize MapPanel::mapPixels() const {
    const mapview::MapGeometry g = geometryAt(1, 1);
    return QSize(g.drawingWidth(), g.drawingHeight());
}

// Scroll values count from 0 and fields from 1, so value 0 is column 1. On an empty map this still
// gives 1.
int MapPanel::viewColumn() const { return horizontalScrollBar()->value() + 1; }
int MapPanel::viewRow() const { return verticalScrollBar()->value() + 1; }

// The scroll bars clamp the values, so an origin off the map lands on the nearest edge: column 0
// becomes -1, then 0, and viewColumn() gives 1. Clearing openingPending_ keeps a later resize from
// moving the view back to the own clans.
void MapPanel::setViewOrigin(int column, int row) {
    openingPending_ = false;
    horizontalScrollBar()->setValue(column - 1);
    verticalScrollBar()->setValue(row - 1);
}

void MapPanel::updateScrollBars() {
    // The origin may be any field of the map, as dragging may put it there; a page is what
    // the panel shows from the current origin.
    horizontalScrollBar()->setRange(0, std::max(0, width_ - 1));
    // A map of 40 rows gives the values 0 to 39, that is the origins 1 to 40; an empty map gives 0
    // to 0.
    verticalScrollBar()->setRange(0, std::max(0, height_ - 1));
    const mapview::MapGeometry g = geometryAt(1, 1);
    // At least one field, so that paging still moves when the panel is narrower than a field or
    // has not got its size yet.
    horizontalScrollBar()->setPageStep(std::max(1, g.columnsShown(viewport()->width())));
    verticalScrollBar()->setPageStep(std::max(1, g.rowsShown(viewport()->height())));
}

// Stays at column 1, row 1 without a model, for the game master, and when no own people are found.
// It leaves openingPending_ alone, so resizeEvent can call it again.
void MapPanel::placeOpening() {
    int column = 1, row = 1;
    if (model_ && !model_->gameMaster) {
        // The box around the own people, centred in the view as far as the map allows.
        int minX = width_ + 1, maxX = 0, minY = height_ + 1, maxY = 0;
        // The model's size and the panel's size are set by different calls and may differ, so the
        // search stays within the smaller of the two.
        for (int y = 1; y <= std::min(model_->height, height_); ++y)
            for (int x = 1; x <= std::min(model_->width, width_); ++x)
                if (model_->ownPeople(x, y) > 0) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        // maxX starts at 0 and columns at 1, so it is still 0 exactly when no field with own
        // people was found.
        if (maxX > 0) {
            const mapview::MapGeometry g = geometryAt(1, 1);
            const int columns = std::max(1, g.columnsShown(viewport()->width()));
            const int rows = std::max(1, g.rowsShown(viewport()->height()));
            // Own people in columns 10 to 14 with 9 columns shown give (10 + 14 + 1 - 9) / 2 = 8,
            // so columns 8 to 16 are seen. On a map 40 wide, people in 38 to 40 would give 35,
            // which is cut to 32 so that the view ends at the last column. The inner max keeps the
            // upper bound from falling below 1 when the map is smaller than the view, as
            // std::clamp requires.
            column = std::clamp((minX + maxX + 1 - columns) / 2, 1, std::max(1, width_ - columns + 1));
            row = std::clamp((minY + maxY + 1 - rows) / 2, 1, std::max(1, height_ - rows + 1));
        }
    }
    // setValue does not raise actionTriggered, so this move is not taken for one made by the
    // person and openingPending_ survives it.
    horizontalScrollBar()->setValue(column - 1);
    verticalScrollBar()->setValue(row - 1);
}

void MapPanel::setModel(std::shared_ptr<mapview::MapModel> model) {
    // Compared before the move below, which replaces the old model and empties the argument. A
    // null model never counts as opened.
    const bool opened = model && (!model_ || model_->folder != model->folder || model_->player != model->player);
    model_ = std::move(model);
    canvas_.invalidate();
    // Another round: the field under the mouse is news again.
    hovered_.reset();
    // A drag begun on the old map is dropped, so letting go of the button does not move the new
    // one.
    dragStart_.reset();
    if (opened) {
        // Stays set after the first placing, because the viewport may not have its final size yet.
        openingPending_ = true;
        placeOpening();
    }
    viewport()->update();
}

// The view is not owned. Its handler holds this panel's address, so the view must not report a
// load after the panel is gone.
void MapPanel::setStatistics(mapview::StatisticsView* statistics) {
    statistics_ = statistics;
    // A load that reports a missing file paints the panel under its box, while the charts are
    // not there yet: once they are, they are painted.
    if (statistics_) statistics_->setLoadedHandler([this] { viewport()->update(); });
}

// The model is changed in place, so everyone who shares it sees the new move. The origin and the
// hovered field stay, but the kept drawing has to be dropped.
void MapPanel::reloadNewMove(const DataFolder& folder) {
    if (!model_) return;
    mapview::reloadNewMove(*model_, folder);
    canvas_.invalidate();
    viewport()->update();
}

mapview::DrawOptions MapPanel::drawOptions() const {
    mapview::DrawOptions options = settings_ ? mapview::drawOptionsFor(*settings_, zoom_) : mapview::DrawOptions{};
    // Zoom and origin are the panel's own and are set last, so they hold even without settings,
    // when the other options keep their defaults.
    options.scaleX = options.scaleY = static_cast<float>(zoom_);
    options.viewColumn = viewColumn();
    options.viewRow = viewRow();
    return options;
}

// Needs a model: each caller checks model_ first. Built from the same options as the painting, so
// a point is matched to the field drawn under it.
mapview::MapGeometry MapPanel::geometry() const { return drawOptions().geometry(*model_); }

std::optional<FieldXY> MapPanel::fieldAt(QPoint pixel) const {
    if (!model_) return std::nullopt;
    return geometry().fieldAt(pixel.x(), pixel.y());
}

void MapPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pixel = event->position().toPoint();
    // hovered_ keeps its field while the mouse is off the map, so coming back to that same field
    // sends nothing.
    if (const std::optional<FieldXY> field = fieldAt(pixel); field && field != hovered_) {
        hovered_ = field;
        emit fieldHovered(field->x, field->y);
    }
    emit mouseMoved(pixel);
}

void MapPanel::mousePressEvent(QMouseEvent* event) {
    const QPoint pixel = event->position().toPoint();
    const std::optional<FieldXY> field = fieldAt(pixel);
    if (event->button() == Qt::LeftButton) {
        // The drag starts anywhere in the panel, on the map or off it.
        if (model_) dragStart_ = mapview::dragStart(geometry(), pixel);
        // Sent after the drag start is stored: if a receiver sets another model, setModel clears
        // the drag again.
        if (field) emit fieldPressed(field->x, field->y);
    } else if (event->button() == Qt::RightButton) {
        if (field) emit fieldRightPressed(field->x, field->y);
    }
}

void MapPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragStart_) return;
    const mapview::DragStart start = *dragStart_;
    // Cleared before anything else is decided, so each press serves one release at most. The
    // release of another button returns above and leaves the drag running.
    dragStart_.reset();
    if (!model_) return;
    // Taken now and not at the press, because the view may have been scrolled while the button was
    // held.
    const mapview::MapGeometry atRelease = geometry();
    const mapview::Origin origin = mapview::draggedOrigin(atRelease, start, event->position().toPoint());
    // An unchanged origin skips setViewOrigin, which would clear openingPending_ although the view
    // has not moved.
    if (origin.column != atRelease.viewColumn() || origin.row != atRelease.viewRow())
        setViewOrigin(origin.column, origin.row);
}

void MapPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Not QWidget's default, which would take the double click for a second press: the first
    // press of the pair has been sent already.
    if (event->button() != Qt::LeftButton) return;
    // No drag starts here, so the release that ends the double click finds dragStart_ empty and
    // does nothing.
    if (const std::optional<FieldXY> field = fieldAt(event->position().toPoint()))
        emit fieldDoubleClicked(field->x, field->y);
}

void MapPanel::paintEvent(QPaintEvent* event) {
    // Paint reads the loaded model only; the canvas copies what it drew before when nothing
    // changed.
    QPainter painter(viewport());
    // Without settings the kind is 1, the map. A chart kind therefore implies that settings_ is
    // set, and the chart branch may use it unchecked. Kinds 3 to 14 become charts 1 to 12; in the
    // cases that match neither branch only the white background shows.
    const int kind = settings_ ? settings_->typeOfGraphic : 1;
    if ((kind == 1 || kind == 2) && model_) {
        canvas_.paint(painter, *model_, drawOptions(), viewport()->size(), viewport()->devicePixelRatioF(), event->rect());
    } else if (kind >= 3 && kind <= 14 && statistics_ && statistics_->loaded()) {
        // The charts fill the visible area whatever the scroll position.
        mapview::drawStatistics(painter, statistics_->model(), kind - 2, viewport()->size(), settings_->gridColor);
    }
}

void MapPanel::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page steps depend on the viewport's size, so they are taken again before the opening
    // origin is placed.
    updateScrollBars();
    if (openingPending_) placeOpening();
}

TrackingPanel::TrackingPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TrackingPanel"));
    // A child widget lets its parent's background show through unless it fills its own.
    setAutoFillBackground(true);
    resize(200, 120);
}

FieldLinesPanel::FieldLinesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FieldLinesPanel"));
    setAutoFillBackground(true);
    // The labels are owned by the panel and stand in no layout; resizeEvent gives them their
    // places.
    for (int number = 301; number <= 310; ++number) valueLabel(number, this);
    resize(300, mapview::fieldLinesHeight(mapview::kFieldLinesShown));
}

// Labels beyond the given lines are emptied, so no text of an earlier field is left in them. The
// resize at the end reaches resizeEvent only when the height really changes.
void FieldLinesPanel::setLines(const QStringList& lines) {
    for (int i = 0; i < mapview::kFieldLinesShown; ++i)
        if (QLabel* label = findChild<QLabel*>(name(301 + i), Qt::FindDirectChildrenOnly))
            setTextIfChanged(label, i < lines.size() ? lines[i] : QString());
    resize(width(), mapview::fieldLinesHeight(static_cast<int>(lines.size())));
}

// Row i starts at 2 + i * 17, so label 303 has its top at 2 + 2 * 17 = 36. Labels below the
// panel's edge are placed too and simply cut off. The width is held at 0 or more for a panel
// narrower than 4 pixels.
void FieldLinesPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Fixed rows: a panel of n rows shows exactly the first n labels.
    for (int i = 0; i < mapview::kFieldLinesShown; ++i)
        if (QLabel* label = findChild<QLabel*>(name(301 + i), Qt::FindDirectChildrenOnly))
            label->setGeometry(2, 2 + i * mapview::kFieldLineHeight, std::max(0, width() - 4), mapview::kFieldLineHeight);
    update();
}

}  // namespace torvinel::client
