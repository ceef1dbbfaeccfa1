/*
 * Builds the form for starting a new game, turns its fields into an exchange::NewGameRequest and
 * hands that to the server transfer. The constructor fills in the defaults, request() reads the
 * fields back and forces the numbers into range, and ok() checks the start, adds a seed and runs
 * the creation. The dialog is accepted only when that run reports Done; otherwise it stays open
 * with the fields as typed. The Exchange and the Presenter are held by reference, so both have to
 * outlive the dialog.
 */
#include "client/dialogs/new_game_dialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <fmt/printf.h>

#include "client/dialogs/dialog_parts.h"
#include "desktop/game_text.h"
#include "desktop/transfer_runner.h"
#include "exchange/zat.h"
#include "setup/new_game.h"
#include "state/text.h"

namespace torvinel::client {
namespace {

// Indexes text without a bounds check, so a caller has to compare the size first.
bool digitsAt(std::string_view text, std::initializer_list<int> positions) {
    return std::all_of(positions.begin(), positions.end(),
                       [&](int i) { return text[i] >= '0' && text[i] <= '9'; });
}

int number(std::string_view text) { return leadingInt(text); }

}  // namespace

// The order of the checks matters: the size comes first because date[2] and digitsAt() index
// unchecked, and the digits are tested before number() reads a part. "29.02.2024" passes, while
// "29.02.2100" fails: 2100 divides by 100 but not by 400, so its February keeps 28 days.
bool isStartDateTime(std::string_view date, std::string_view time) {
    if (date.size() != 10 || date[2] != '.' || date[5] != '.' || !digitsAt(date, {0, 1, 3, 4, 6, 7, 8, 9}))
        return false;
    if (time.size() != 5 || time[2] != ':' || !digitsAt(time, {0, 1, 3, 4})) return false;
    const int day = number(date.substr(0, 2)), month = number(date.substr(3, 2)), year = number(date.substr(6, 4));
    const int hour = number(time.substr(0, 2)), minute = number(time.substr(3, 2));
    // The month has to lie within 1 to 12 before it serves as an index into kDays below. Hours end
    // at 23, so "24:00" is refused.
    if (year < 2000 || month < 1 || month > 12 || hour > 23 || minute > 59) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = month == 2 && leap ? 29 : kDays[month - 1];
    return day >= 1 && day <= days;
}

// The cast keeps only the low 32 bits, so the upper half of the tick count is folded into them
// first. A count of 0x100000005 gives 5 ^ 1 = 4.
std::uint32_t seedFromClock() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

NewGameDialog::NewGameDialog(const exchange::Exchange& ex, Presenter& presenter, std::function<std::tm()> clock,
                             DataFolder lists, std::function<std::uint32_t()> seed, QWidget* parent)
    : QDialog(parent), ex_(ex), presenter_(presenter), lists_(std::move(lists)), seed_(std::move(seed)) {
    setWindowTitle(QStringLiteral("Neue Partie beginnen"));
    const std::tm today = clock ? clock() : exchange::localNow();
    name_ = numberedEdit(this, 201, 80);
    date_ = numberedEdit(this, 206, 10);
    // std::tm counts months from 0 and years from 1900: tm_mday 5, tm_mon 2 and tm_year 124 give
    // "05.03.2024", the form isStartDateTime() expects.
    date_->setText(QString::fromStdString(
        fmt::sprintf("%02d.%02d.%04d", today.tm_mday, today.tm_mon + 1, today.tm_year + 1900)));
    time_ = numberedEdit(this, 207, 5);
    time_->setText(QStringLiteral("19:00"));
    width_ = numberedEdit(this, 202, 5);
    width_->setText(QStringLiteral("52"));
    height_ = numberedEdit(this, 203, 5);
    height_->setText(QStringLiteral("40"));
    players_ = numberedEdit(this, 205, 5);
    players_->setText(QStringLiteral("12"));
    // The maximum follows its constant, but the minimum is written out: a change to kMinWidth
    // needs the 26 here changed too, and likewise kMinHeight the 20 below.
    auto* widthRange = new QLabel(QStringLiteral("(min. 26, max. %1)").arg(kMaxWidth), this);
    widthRange->setObjectName(QStringLiteral("302"));
    auto* heightRange = new QLabel(QStringLiteral("(min. 20, max. %1)").arg(kMaxHeight), this);
    heightRange->setObjectName(QStringLiteral("303"));

    auto* intervals = new QGroupBox(QStringLiteral("Intervall :"), this);
    auto* intervalLayout = new QGridLayout(intervals);
    interval_ = new QButtonGroup(this);
    interval_->setExclusive(true);
    struct Choice {
        int number;
        const char* text;
        int minutes;
    };
    static constexpr Choice kChoices[] = {{111, "7 Tage", 10080}, {112, "3.5 Tage", 5040},  {113, "1 Tag", 1440},
                                          {114, "1 Stunde", 60},  {115, "20 Minuten", 20}, {116, "10 Minuten", 10},
                                          {117, "5 Minuten", 5},  {118, "2 Minuten", 2}};
    // The bound has to match the number of entries in kChoices.
    for (int i = 0; i < 8; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kChoices[i].text), intervals);
        radio->setObjectName(QString::number(kChoices[i].number));
        // The length in minutes is the button's id, so request() can take checkedId() as the
        // interval without a table; 3.5 days are 3.5 * 1440 = 5040.
        interval_->addButton(radio, kChoices[i].minutes);
        // Fills two columns of four from top to bottom: i = 5 lands in row 1, column 1.
        intervalLayout->addWidget(radio, i % 4, i / 4);
    }
    // button() looks up by id and returns null for an unknown one, so 10080 has to stay among the
    // choices.
    interval_->button(10080)->setChecked(true);

    victory_ = new QComboBox(this);
    victory_->setObjectName(QStringLiteral("141"));
    victory_->addItems({QStringLiteral("sehr gering"), QStringLiteral("gering"), QStringLiteral("normal"),
                        QStringLiteral("mehr"), QStringLiteral("viel mehr"), QStringLiteral("endlos")});
    victory_->setCurrentIndex(2);

    auto* okButton = numberedButton(this, 181, QStringLiteral("OK"));
    okButton->setDefault(true);
    auto* cancelButton = numberedButton(this, 182, QStringLiteral("Cancel"));

    auto* form = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* field, QWidget* note = nullptr) {
        form->addWidget(new QLabel(label, this), row, 0);
        form->addWidget(field, row, 1);
        if (note) form->addWidget(note, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Name der Partie :"), name_);
    addRow(QStringLiteral("Startdatum :"), date_);
    addRow(QStringLiteral("Startzeit :"), time_);
    addRow(QStringLiteral("Breite :"), width_, widthRange);
    addRow(QString::fromUtf8("Höhe :"), height_, heightRange);
    addRow(QStringLiteral("Spieler :"), players_);
    addRow(QStringLiteral("erforderliche Siegpunkte :"), victory_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(intervals);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &NewGameDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    name_->setFocus();
    placeDialog(*this, DialogPlace::OnScreen, parent, 0.5);
}

// Has no side effects: a value out of range is limited in the request only, and the field keeps
// what was typed. Texts are cut after the conversion by toGame(), so the lengths count game
// characters.
exchange::NewGameRequest NewGameDialog::request() const {
    exchange::NewGameRequest r;
    r.name = toGame(name_->text()).substr(0, 80);
    r.startDate = toGame(date_->text()).substr(0, 10);
    r.startTime = toGame(time_->text()).substr(0, 5);
    // checkedId() is -1 when no button is checked; the request then keeps its own default.
    if (interval_->checkedId() > 0) r.zatMinutes = interval_->checkedId();
    r.width = std::clamp(leadingInt(toGame(width_->text())), kMinWidth, kMaxWidth);
    r.height = std::clamp(leadingInt(toGame(height_->text())), kMinHeight, kMaxHeight);
    r.players = std::clamp(leadingInt(toGame(players_->text())), kMinPlayers, kMaxPlayers);
    // The request counts the victory levels from 1: the preset "normal" has index 2 and is sent as
    // 3.
    r.victory = victory_->currentIndex() + 1;
    return r;
}

void NewGameDialog::ok() {
    exchange::NewGameRequest r = request();
    // A start that is no real date would make the game due at once, before anyone joined.
    if (!r.name.empty() && !isStartDateTime(r.startDate, r.startTime)) {
        presenter_.show(BoxKind::Warning, QString(),
                        QStringLiteral("Gib Datum (TT.MM.JJJJ) und Uhrzeit (hh:mm) des Starts richtig ein !"));
        return;
    }
    // Drawn anew at each press of "OK" that gets this far, so a second try does not reuse the
    // first seed. An empty seed function falls back to the clock.
    r.seed = seed_ ? seed_() : seedFromClock();
    // The island is made and round 0 uploaded on the transfer's thread.
    const exchange::DialogOutcome outcome = TransferRunner(ex_).run(
        [r, lists = lists_](const exchange::Exchange& ex, ProgressSink& progress) {
            return exchange::createAndPublishGame(ex, r, lists, progress);
        });
    if (outcome == exchange::DialogOutcome::Done) accept();
}

}  // namespace torvinel::client
