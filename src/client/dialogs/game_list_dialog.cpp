/*
 * Shows the games as tab-separated lines and lets the user join, load or create one. refresh gets
 * the rows through a TransferRunner, keeps them in rows_ and fills the list in the same order, so
 * a list row is also an index into rows_. A selection reaches select, which sets selected_ and
 * enables the buttons; join and load work on selected_. Joining and creating go through the
 * caller's actions and end in a refresh, while a successful load closes the dialog.
 * TabStopDelegate draws and measures lines with the same offsets, and fitLines takes the list's
 * width from them.
 */
#include "client/dialogs/game_list_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <fmt/printf.h>

#include "client/dialogs/dialog_parts.h"
#include "desktop/game_text.h"
#include "desktop/transfer_runner.h"
#include "desktop/wait_cursor.h"
#include "state/text.h"

namespace torvinel::client {
namespace {

constexpr int kTextMargin = 3;

}  // namespace

int TabStopDelegate::averageCharWidth(const QFont& font) {
    const int letters = QFontMetrics(font).horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds the mean of 52 letters in integers: 364 pixels give 14, then 15 / 2 = 7; 390 pixels,
    // a mean of 7.5, give 15, then 16 / 2 = 8.
    return (letters / 26 + 1) / 2;
}

std::vector<int> TabStopDelegate::pixelStops(const QFont& font) const {
    const int average = averageCharWidth(font);
    std::vector<int> pixels;
    // Multiplied before the division so that little is lost: 180 units at an average width of 7
    // are 1260 / 4 = 315 pixels.
    for (int dlu : stops_) pixels.push_back(dlu * average / 4);
    return pixels;
}

std::vector<int> TabStopDelegate::partOffsets(const QString& text, const QFont& font) const {
    const QFontMetrics metrics(font);
    const std::vector<int> stops = pixelStops(font);
    std::vector<int> offsets;
    int x = 0;
    for (const QString& part : text.split(QLatin1Char('\t'))) {
        // The first part starts at 0 without a stop. split returns at least one part even for an
        // empty text, so the result is never empty and sizeHint may call back() on it.
        if (!offsets.empty()) {
            int next = x + metrics.horizontalAdvance(QLatin1Char(' '));
            for (int stop : stops) {
                // The first stop strictly right of x wins, which needs the stops in ascending
                // order. With stops 315 and 385, a first part 320 pixels wide sends the second to
                // 385.
                if (stop > x) {
                    next = stop;
                    break;
                }
            }
            x = next;
        }
        offsets.push_back(x);
        x += metrics.horizontalAdvance(part);
    }
    return offsets;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With its text removed the style draws only the rest of the item, such as the selection
    // background; the parts are then painted over it at their stops.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The view's painter serves other items too, so font and pen are put back afterwards.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QStringList parts = text.split(QLatin1Char('\t'));
    const std::vector<int> offsets = partOffsets(text, opt.font);
    const QRect r = opt.rect.adjusted(kTextMargin, 0, 0, 0);
    for (int i = 0; i < parts.size(); ++i) {
        // Drawn as plain text: names come from the server.
        painter->drawText(QRect(r.left() + offsets[i], r.top(), r.width(), r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
    }
    painter->restore();
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList parts = opt.text.split(QLatin1Char('\t'));
    const std::vector<int> offsets = partOffsets(opt.text, opt.font);
    const QFontMetrics metrics(opt.font);
    // The last part's end is the line's end, with the margin on both sides; paint shifts the parts
    // by the same left margin.
    return {2 * kTextMargin + offsets.back() + metrics.horizontalAdvance(parts.back()), metrics.height() + 2};
}

GameListDialog::GameListDialog(const exchange::Exchange& ex, Presenter& presenter, bool offline, bool gameMaster,
                               GameListActions actions, QWidget* parent)
    : QDialog(parent),
      ex_(ex),
      presenter_(presenter),
      offline_(offline),
      gameMaster_(gameMaster),
      actions_(std::move(actions)) {
    setWindowTitle(QStringLiteral("Spiele"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("136"));
    // The list does not take ownership of a delegate, so it is made the parent. The stops are in
    // dialog units, and fitLines relies on there being a last one.
    list_->setItemDelegate(new TabStopDelegate({180, 220, 290, 340, 410, 470}, list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumHeight(12 * QFontMetrics(list_->font()).height());

    joinButton_ = numberedButton(this, 401, QStringLiteral("teilnehmen"));
    loadButton_ = numberedButton(this, 403, QStringLiteral("Spiel laden"));
    newButton_ = numberedButton(this, 404, QStringLiteral("neues Spiel"));
    auto* closeButton = numberedButton(this, 181, QString::fromUtf8("Schließen"));
    // A new game lives on the server: offline there is nothing to create it on.
    newButton_->setEnabled(!offline_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(joinButton_);
    buttons->addWidget(loadButton_);
    buttons->addWidget(newButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    // What is offered follows the line chosen, not the current one: the list makes its first
    // line current when it takes the focus, before anybody has chosen anything.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = list_->selectedItems();
        select(chosen.isEmpty() ? -1 : list_->row(chosen.front()));
    });
    connect(joinButton_, &QPushButton::clicked, this, &GameListDialog::join);
    connect(loadButton_, &QPushButton::clicked, this, &GameListDialog::load);
    connect(newButton_, &QPushButton::clicked, this, &GameListDialog::newGame);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the buttons and connections, because refresh ends in select, which uses the
    // buttons, and before placing, so that the dialog is sized for the filled list.
    refresh();
    placeDialog(*this, DialogPlace::OverMainSize, parent);
}

void GameListDialog::refresh() {
    TransferRunner runner(ex_);
    auto rows = runner.run([offline = offline_](const exchange::Exchange& ex, ProgressSink&) {
        if (offline)
            exchange::buildLocalGameList(ex);
        else
            exchange::fetchGameList(ex);
        auto rows = exchange::gameListRows(ex.localGameList(), ex.gamesRoot());
        // Removed only after the rows have been read from it.
        exchange::removeLocal(ex.localGameList());
        return rows;
    });
    rows_ = rows ? std::move(*rows) : std::vector<exchange::GameListRow>{};
    {
        // Clearing the list would otherwise report selection changes while it is being rebuilt. As
        // the signals are blocked, select(-1) below has to reset the selection itself.
        const QSignalBlocker block(list_);
        list_->clear();
        for (const auto& row : rows_) list_->addItem(fromGame(row.line));
    }
    // A cancelled fetch has said why already.
    if (!rows && !runner.cancelled())
        presenter_.show(BoxKind::Plain, QString(), QStringLiteral("Spieleliste kann nicht geoeffnet werden !"));
    fitLines();
    select(-1);
}

// Wide enough for the longest line up to its last column ("12 freie Plätze", the "*"), but
// never wider than the screen: beyond it the list scrolls.
void GameListDialog::fitLines() {
    // Holds because the constructor installs a TabStopDelegate; another delegate there would break
    // this cast.
    const auto* delegate = static_cast<TabStopDelegate*>(list_->itemDelegate());
    const QFont font = list_->font();
    // Lower limit even for an empty list: at an average width of 7 the last stop is 470 * 7 / 4 =
    // 822 pixels, plus 42 for six characters.
    int widest = delegate->pixelStops(font).back() + 6 * TabStopDelegate::averageCharWidth(font);
    QStyleOptionViewItem option;
    option.initFrom(list_);
    for (int i = 0; i < list_->count(); ++i)
        widest = std::max(widest, delegate->sizeHint(option, list_->model()->index(i, 0)).width());
    // The lines need their width inside the frame and beside a vertical scroll bar.
    widest += 2 * list_->frameWidth() + list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) + 4;
    if (const QScreen* screen = this->screen()) widest = std::min(widest, screen->availableGeometry().width() * 9 / 10);
    list_->setMinimumWidth(widest);
    // A visible dialog only grows, so a width the user has enlarged is kept; before it is shown,
    // placeDialog sizes it.
    if (isVisible() && width() < sizeHint().width()) resize(sizeHint().width(), height());
}

void GameListDialog::select(int row) {
    // Rejects -1 for no selection. The checks below test valid first, so rows_ is not read at a
    // bad index.
    const bool valid = row >= 0 && row < static_cast<int>(rows_.size());
    selected_ = valid ? rows_[row].name : std::string();
    joinButton_->setEnabled(valid && rows_[row].offersJoin);
    loadButton_->setEnabled(valid && rows_[row].offersLoad);
}

void GameListDialog::join() {
    if (selected_.empty()) return;
    // A copy, because refresh clears selected_ before the name is needed again.
    const std::string game = selected_;
    if (actions_.join) actions_.join(game);
    refresh();
    // A join that went through leaves the game here, marked "*": say so, and choose its line,
    // so that "Spiel laden" is the next step.
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        // The join action returns nothing, so success is read from the fresh rows: the game must
        // be there and now offer loading.
        if (rows_[i].name != game || !rows_[i].offersLoad) continue;
        // Selecting the line triggers select through the signal, which sets selected_ and enables
        // the load button.
        list_->setCurrentRow(i);
        presenter_.show(BoxKind::Information, QString(),
                        fromGame(fmt::sprintf("Du nimmst jetzt an der Partie '%s' teil.\n"
                                              "Mit \"Spiel laden\" beginnst du zu spielen."_cp,
                                              game)));
        break;
    }
}

void GameListDialog::newGame() {
    if (offline_) return;
    if (actions_.newGame) actions_.newGame();
    refresh();
}

void GameListDialog::load() {
    if (selected_.empty()) return;
    const std::string game = selected_;
    const std::optional<exchange::LoadedGame> found =
        TransferRunner(ex_).run([game, master = gameMaster_](const exchange::Exchange& ex, ProgressSink&) {
            return exchange::findLoadableGame(ex, game, master);
        });
    // Without a loadable game the dialog stays open, and no message is shown from here.
    if (!found) return;
    bool loaded = false;
    {
        WaitCursor wait;
        // A missing load action counts as a failed load.
        loaded = actions_.load && actions_.load(game, *found);
    }
    if (!loaded) {
        // The list stays open: another game may be chosen, and the loaded one is unchanged.
        presenter_.show(BoxKind::Warning, QString(),
                        fromGame(fmt::sprintf("Partie '%s' : Runde %d für Spieler %d konnte nicht geladen werden !"_cp,
                                              game, found->round, found->position)));
        return;
    }
    accept();
}

}  // namespace torvinel::client
