#include "moveentry/dialogs/move_entry_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "state/game_folder.h"
#include "desktop/game_text.h"
#include "desktop/presenter.h"
#include "moveentry/dialogs/entry_placement.h"
#include "moveentry/move_file_lines.h"
#include "state/move_files.h"

namespace torvinel::moveentry {

using client::BoxKind;
using client::fromGame;
using client::toGame;

namespace {

constexpr int kBelowMainWindowTop = 260;
// The raw line of a list entry; the shown text may carry the check's findings.
constexpr int kRawLineRole = Qt::UserRole;

bool sameBinding(const EntryContext& a, const EntryContext& b) {
    return a.game == b.game && a.folder == b.folder && a.position == b.position;
}

// The line being built, whole, in a box of fixed size: a line grows to far more than fits
// on one row, and a label that grew with it would push every button down under the pointer.
// It breaks between tokens; when even the rows it has cannot hold it, the first tokens give
// way to "…" (the newest are what the player is looking at) and the tooltip holds all.
class LineLabel : public QLabel {
public:
    static constexpr int kRows = 4;
    explicit LineLabel(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);  // the line quotes realm names from the result file
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setMinimumWidth(360);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(fontMetrics().lineSpacing() * kRows + 2 * margin() + 2);
    }
    void setLine(const QString& whole) {
        whole_ = whole;
        setToolTip(whole);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    // After every comma a place to break: the line has no blanks but in "bibedi babedi bu".
    static QString breakable(QString text) { return text.replace(QLatin1Char(','), QStringLiteral(",\u200B")); }
    bool fits(const QString& text) const {
        const QRect room = contentsRect();
        return fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text).height() <=
               room.height();
    }
    void fit() {
        QString shown = breakable(whole_);
        for (qsizetype cut = 0; !fits(shown);) {
            cut = whole_.indexOf(QLatin1Char(','), cut + 1);
            if (cut < 0) break;
            shown = QStringLiteral("\u2026") + breakable(whole_.mid(cut));
        }
        setText(shown);
    }
    QString whole_;
};

}  // namespace

QString findingsText(const std::vector<OrderFinding>& findings) {
    QStringList lines;
    for (const OrderFinding& f : findings)
        lines << QStringLiteral("Zeile %1: %2").arg(f.line).arg(fromGame(f.text));
    return lines.join(QLatin1Char('\n'));
}

MoveEntryDialog::MoveEntryDialog(client::Presenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName(QStringLiteral("21"));
    setWindowTitle(QStringLiteral("Züge erstellen"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    prompt_ = new QLabel(this);
    prompt_->setTextFormat(Qt::PlainText);
    prompt_->setObjectName(QStringLiteral("301"));
    lineText_ = new LineLabel(this);
    lineText_->setObjectName(QStringLiteral("302"));
    estimate_ = new QLabel(QStringLiteral("0"), this);
    estimate_->setTextFormat(Qt::PlainText);
    estimate_->setObjectName(QStringLiteral("303"));
    // Beside the estimate, as soon as the count is typed: more people than the clan has.
    // It takes no width of its own, so that it never widens the dialog.
    peopleNote_ = new QLabel(this);
    peopleNote_->setTextFormat(Qt::PlainText);
    peopleNote_->setObjectName(QStringLiteral("peopleNote"));
    peopleNote_->setStyleSheet(QStringLiteral("color: #b00000"));
    peopleNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("201"));
    edit_->setMaxLength(100);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("136"));

    grid->addWidget(prompt_, 0, 0, 1, 4);
    grid->addWidget(edit_, 1, 0, 1, 3);
    grid->addWidget(addButton(440, QStringLiteral("->")), 1, 3);
    grid->addWidget(lineText_, 2, 0, 1, 4);
    auto* steps = new QLabel(QStringLiteral("verbrauchte Schritte"), this);
    steps->setTextFormat(Qt::PlainText);
    auto* estimateRow = new QHBoxLayout;
    estimateRow->addWidget(steps);
    estimateRow->addWidget(estimate_);
    estimateRow->addWidget(peopleNote_, 1);
    grid->addLayout(estimateRow, 3, 0, 1, 4);
    grid->addWidget(addButton(405, QStringLiteral("nord")), 4, 1);
    grid->addWidget(addButton(406, QStringLiteral("west")), 5, 0);
    grid->addWidget(addButton(407, QStringLiteral("Pause")), 5, 1);
    grid->addWidget(addButton(408, QStringLiteral("ost")), 5, 2);
    grid->addWidget(addButton(409, QStringLiteral("süd")), 6, 1);
    grid->addWidget(addButton(411, QStringLiteral("Verteidigen")), 7, 0);
    grid->addWidget(addButton(412, QStringLiteral("Angriff")), 7, 1);
    grid->addWidget(addButton(413, QStringLiteral("Flucht")), 7, 2);
    grid->addWidget(addButton(414, QStringLiteral("Spähen")), 8, 0);
    grid->addWidget(addButton(415, QStringLiteral("Diebstahl")), 8, 1);
    grid->addWidget(addButton(420, QStringLiteral("baue")), 8, 2);
    grid->addWidget(addButton(422, QStringLiteral("Bibedi Babedi Bu")), 9, 0, 1, 2);
    grid->addWidget(addButton(438, QStringLiteral("Befehlszeile abbrechen")), 10, 0, 1, 2);
    grid->addWidget(addButton(439, QStringLiteral("Befehlszeile abschließen")), 10, 2, 1, 2);
    grid->addWidget(list_, 11, 0, 1, 4);
    grid->addWidget(addButton(401, QStringLiteral("neue Befehlszeile")), 12, 0);
    grid->addWidget(addButton(402, QStringLiteral("Zeile löschen")), 12, 1);
    auto* check = new QPushButton(QStringLiteral("Zug prüfen"), this);
    check->setObjectName(QStringLiteral("checkMove"));
    // Enter in the count field means "->", never a button of the dialog.
    check->setAutoDefault(false);
    connect(check, &QPushButton::clicked, this, &MoveEntryDialog::checkMove);
    grid->addWidget(check, 12, 2);
    grid->addWidget(addButton(181, QStringLiteral("Schließen")), 12, 3);
    connect(edit_, &QLineEdit::returnPressed, this, [this] { press(440); });
    connect(edit_, &QLineEdit::textEdited, this, &MoveEntryDialog::showPeopleNote);
    connect(list_, &QListWidget::itemSelectionChanged, this, &MoveEntryDialog::applyEnabling);
    // Keys typed into the main window while the count is asked for belong to the count.
    qApp->installEventFilter(this);
    applyEnabling();
}

QPushButton* MoveEntryDialog::addButton(int control, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(control));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, control] { press(control); });
    buttons_[control] = button;
    return button;
}

const std::string& MoveEntryDialog::line() const {
    static const std::string none;
    return builder_ ? builder_->line() : none;
}

std::string MoveEntryDialog::moveFile() const {
    return bound_ ? moveFileName(bound_->latestRound, bound_->position) : std::string();
}

bool MoveEntryDialog::entryActive() const {
    return bound_ && state_ && displayedRound_ == bound_->latestRound;
}

bool MoveEntryDialog::zatSet() const {
    return state_ && !isFinishedZat(state_->zatText.view());
}

bool MoveEntryDialog::onMap(int column, int row) const {
    return state_ && column >= 1 && row >= 1 && column <= state_->mapWidth && row <= state_->mapHeight;
}

void MoveEntryDialog::warn(const QString& text) { presenter_.show(BoxKind::Warning, QString(), text); }

void MoveEntryDialog::open(const EntryContext& context, const QRect& mapOnScreen) {
    if (isVisible() && bound_ && sameBinding(*bound_, context) && bound_->latestRound == context.latestRound) {
        setContext(context);
        raise();
        activateWindow();
        return;
    }
    bound_ = context;
    if (QWidget* main = parentWidget()) place(*main, mapOnScreen);
    cancelLine();
    state_ = nullptr;
    setContext(context);
    show();
    raise();
}

void MoveEntryDialog::place(const QWidget& main, const QRect& mapOnScreen) {
    const QScreen* shown = main.screen();
    if (!shown) return;
    // A window manager frames the dialog only once it is shown: until then its frame is
    // taken to be the main window's.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isNull()) frame = main.frameGeometry().size() - main.geometry().size();
    // Every opening asks for the full height again (a lower screen may have taken some), and
    // keeps what the player made larger.
    const QSize hint = sizeHint();
    const QSize size = testAttribute(Qt::WA_Resized) ? this->size().expandedTo(hint) : hint;
    PlacementInput in;
    in.screen = shown->availableGeometry();
    in.mainWindow = main.frameGeometry();
    in.map = mapOnScreen;
    in.width = size.width() + frame.width();
    in.height = size.height() + frame.height();
    in.leastHeight = minimumSizeHint().height() + frame.height();
    in.belowTop = kBelowMainWindowTop;
    const Placement at = placeMoveEntry(in);
    move(at.topLeft);
    // On a low screen the list of lines gives way, so that the bottom row of buttons stays
    // on the screen.
    resize(size.width(), at.height - frame.height());
}

void MoveEntryDialog::setContext(const EntryContext& context) {
    if (!bound_) return;
    if (!sameBinding(*bound_, context)) {
        // Another game or position: its move is not this one; nothing is sent.
        hide();
        bound_.reset();
        builder_.reset();
        state_ = nullptr;
        return;
    }
    const bool stateChanged = context.state != state_;
    state_ = context.state;
    displayedRound_ = context.displayedRound;
    showNewMove_ = context.showNewMove;
    // The line under construction reads the map of the state it was started on, which the
    // window replaces when the round changes: the unsaved line is given up.
    if (mode_ != Mode::Ready && (stateChanged || !entryActive())) cancelLine();
    listMoveLines();
    applyEnabling();
}

void MoveEntryDialog::applyEnabling() {
    const bool active = entryActive();
    for (auto& [control, button] : buttons_) {
        bool on = false;
        if (control == 181) on = true;
        else if (control == 401) on = active && mode_ == Mode::Ready;
        // Only a line the player chose is deleted, never one the list happens to point at.
        else if (control == 402) on = active && mode_ == Mode::Ready && !list_->selectedItems().isEmpty();
        else if (control == 440) on = active && mode_ == Mode::WaitingForCount;
        else on = active && mode_ == Mode::Building;
        button->setEnabled(on);
    }
    edit_->setEnabled(active && mode_ == Mode::WaitingForCount);
}

void MoveEntryDialog::press(int control) {
    if (control == 181) {
        closeAndSend();
        return;
    }
    if (!entryActive() || !buttons_.count(control) || !buttons_[control]->isEnabled()) return;
    switch (control) {
        case 401:
            if (!zatSet()) return;
            prompt_->setText(QStringLiteral("Klicke das Startfeld an !"));
            mode_ = Mode::WaitingForStart;
            applyEnabling();
            return;
        case 402: deleteSelected(); return;
        case 405: step('n'); return;
        case 406: step('w'); return;
        case 408: step('o'); return;
        case 409: step('s'); return;
        case 438: cancelLine(); return;
        case 439: finishLine(); return;
        case 440: acceptCount(); return;
        default: break;
    }
    if (const TokenButton* token = tokenButton(control); token && builder_) {
        builder_->append(token->token, token->steps);
        showLine();
    }
}

void MoveEntryDialog::showLine() {
    static_cast<LineLabel*>(lineText_)->setLine(builder_ ? fromGame(builder_->line()) : QString());
    estimate_->setText(builder_ ? fromGame(builder_->estimate().text()) : QStringLiteral("0"));
    showPeopleNote();
}

void MoveEntryDialog::showPeopleNote() {
    // The count typed so far, or the one accepted.
    std::optional<std::string> count;
    if (mode_ == Mode::WaitingForCount) count = parsePeopleCount(toGame(edit_->text()));
    else if (mode_ == Mode::Building) count = acceptedCount_;
    const bool more = count && *count != "alle" && std::atoi(count->c_str()) > fieldPeople_;
    peopleNote_->setText(more ? QStringLiteral("Die Sippe hat nur %1 Leute !").arg(fieldPeople_) : QString());
    peopleNote_->setToolTip(more ? QStringLiteral("Auf %1 stehen nur %2 Leute.")
                                       .arg(fromGame(formatCoord(startField_)))
                                       .arg(fieldPeople_)
                                 : QString());
}

void MoveEntryDialog::cancelLine() {
    builder_.reset();
    mode_ = Mode::Ready;
    prompt_->clear();
    showLine();
    applyEnabling();
}

void MoveEntryDialog::startAt(FieldXY field) {
    const std::string coord = formatCoord(field);
    const PlayerState& own = state_->player(0);
    const ClanRecord* clan = nullptr;
    // The evaluation gives the line to the first own clan on the field.
    for (int c = 0; c < own.clanLimit() && !clan; ++c)
        if (own.clans[c].position() == coord) clan = &own.clans[c];
    if (!clan) {
        warn(QStringLiteral("Auf diesem Feld steht keine eigene Sippe !"));
        return;
    }
    builder_ = std::make_unique<CommandLineBuilder>(*state_);
    builder_->start(field);
    startField_ = field;
    fieldPeople_ = clan->people();
    acceptedCount_.clear();
    prompt_->setText(QStringLiteral("Gib die Zahl der Leute ein !"));
    mode_ = Mode::WaitingForCount;
    showLine();
    applyEnabling();
    // The field was clicked in the main window, which is active: the digits typed next are
    // the count, so the dialog takes the keyboard.
    edit_->setFocus();
    raise();
    activateWindow();
}

void MoveEntryDialog::acceptCount() {
    if (mode_ != Mode::WaitingForCount || !builder_) return;
    const std::optional<std::string> count = parsePeopleCount(toGame(edit_->text()));
    // A word without a number names no count: the prompt stays until one is typed.
    if (!count) {
        edit_->selectAll();
        edit_->setFocus();
        return;
    }
    builder_->setCount(*count);
    acceptedCount_ = *count;
    edit_->clear();
    prompt_->setText(QStringLiteral("Aktionen und Bewegungen :"));
    mode_ = Mode::Building;
    showLine();
    applyEnabling();
}

void MoveEntryDialog::step(char direction) {
    if (mode_ != Mode::Building || !builder_) return;
    if (!builder_->step(direction)) return;
    showLine();
    buttons_[402]->setEnabled(false);
}

void MoveEntryDialog::walkTo(FieldXY field) {
    for (char press : builder_->pressesTowards(field)) step(press);
}

void MoveEntryDialog::finishLine() {
    if (mode_ != Mode::Building || !builder_) return;
    const FinishedLine done = builder_->finish();
    if (done.cut) warn(QStringLiteral("Befehlszeile wird abgeschnitten (max. 140 Zeichen) !"));
    if (done.tooShort) {
        warn(QStringLiteral("Befehlszeile ist zu kurz !\nSie wird nicht gespeichert."));
    } else if (!appendLines(DataFolder(bound_->folder), moveFile(), {done.text})) {
        warn(QStringLiteral("Datei mit den Zügen kann nicht geöffnet werden !"));
    }
    cancelLine();
    listMoveLines();
    if (showNewMove_) emit command(601);
}

void MoveEntryDialog::deleteSelected() {
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected()) {
        warn(QStringLiteral("Keine Eintragung ausgewählt !"));
        return;
    }
    const std::string raw = item->data(kRawLineRole).toByteArray().toStdString();
    if (deleteMoveLine(DataFolder(bound_->folder), moveFile(), raw) == DeleteResult::Failed)
        warn(QStringLiteral("Datei mit den Zügen kann nicht geöffnet werden !"));
    // Nothing is selected afterwards: a second press would delete a line nobody chose.
    listMoveLines();
    if (showNewMove_) emit command(601);
}

void MoveEntryDialog::listMoveLines() {
    list_->clear();
    if (!bound_) return;
    // The lines of the round on display; while another round is shown, the entry's own.
    const int round = displayedRound_ >= 0 ? displayedRound_ : bound_->latestRound;
    const auto content = readWholeFile(DataFolder(bound_->folder), moveFileName(round, bound_->position));
    const std::vector<std::string> lines = content ? splitRawLines(*content) : std::vector<std::string>{};
    for (const std::string& l : lines) {
        auto* item = new QListWidgetItem(fromGame(l), list_);
        item->setData(kRawLineRole, QByteArray::fromStdString(l));
    }
    prompt_->setText(QStringLiteral("Zahl der Befehlszeilen : %1").arg(lines.size()));
    applyEnabling();
}

void MoveEntryDialog::checkMove() {
    if (!bound_ || !entryActive()) return;
    int error = 0;
    const auto findings = checkMoveFile(*state_, bound_->position, DataFolder(bound_->folder), moveFile(), &error);
    listMoveLines();
    if (!findings) {
        warn(error == ENOENT ? QStringLiteral("Du hast noch keinen Zug erstellt !")
                             : QStringLiteral("Datei mit den Zügen kann nicht geöffnet werden !"));
        return;
    }
    for (const OrderFinding& f : *findings) {
        QListWidgetItem* item = list_->item(f.line - 1);
        if (!item) continue;
        item->setText(item->text() + QStringLiteral("   <-- ") + fromGame(f.text));
        item->setForeground(f.kind == FindingKind::Refusal ? Qt::red : Qt::darkYellow);
        // A tooltip shows rich text when it looks like some: the finding quotes the player's
        // line, so it goes in escaped (an <img> of a FIFO would block the program for good).
        item->setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>").arg(fromGame(f.text).toHtmlEscaped()));
    }
    if (findings->empty())
        presenter_.show(BoxKind::Information, QString(), QStringLiteral("Die Prüfung fand nichts zu beanstanden."));
}

void MoveEntryDialog::fieldPressed(int column, int row) {
    if (!isVisible() || !entryActive() || !onMap(column, row)) return;
    const FieldXY field{column, row};
    if (mode_ == Mode::WaitingForCount) acceptCount();
    if (mode_ == Mode::WaitingForStart) startAt(field);
    else if (mode_ == Mode::Building) walkTo(field);
}

void MoveEntryDialog::fieldDoubleClicked(int column, int row) {
    if (!isVisible() || !entryActive() || !onMap(column, row) || !zatSet()) return;
    if (mode_ == Mode::Ready) {
        press(401);
        fieldPressed(column, row);
    }
    // Finishing a line does not start the next one.
    if (mode_ == Mode::Building) {
        press(439);
        fieldPressed(column, row);
    }
}

void MoveEntryDialog::fieldRightPressed(int column, int row) {
    if (!isVisible() || !entryActive() || !onMap(column, row)) return;
    if (mode_ == Mode::Building) press(439);
}

void MoveEntryDialog::closeAndSend() {
    const bool send = entryActive();
    hide();
    if (send) emit command(151);
}

void MoveEntryDialog::reject() { closeAndSend(); }

bool MoveEntryDialog::eventFilter(QObject* watched, QEvent* event) {
    // Should the window manager keep the main window active after the start field was
    // clicked, what the player types there still goes into the count: digits, letters
    // ("alle"), corrections and Enter, never shortcuts.
    if (event->type() == QEvent::KeyPress && mode_ == Mode::WaitingForCount && isVisible() &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == parentWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                             key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                             key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (editing || (!key->text().isEmpty() && key->text().at(0).isPrint()))) {
            QCoreApplication::sendEvent(edit_, key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MoveEntryDialog::closeEvent(QCloseEvent* event) {
    // The window's own close button closes as "Schließen" does.
    event->accept();
    closeAndSend();
}

}  // namespace torvinel::moveentry
