/*
 * Shows the player's clans, settlements, allies and artefacts in four list boxes. The constructor
 * does all the work: it fills the lists from the game state, reads the allies from the round's
 * result file and connects the clan and settlement lists to labels that show details of the
 * selected row. Those two handlers read the state again at each selection, so the GameState has to
 * outlive the dialog and keep its numbering. The folder and the presenter are needed during
 * construction only.
 */
#include "client/info_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/game_text.h"
#include "client/dialogs/dialog_geometry.h"
#include "client/shell.h"
#include "state/game_folder.h"

namespace torvinel::client {

// Any letter not listed counts as negotiating, so an unknown stance still gets a text.
QString stanceText(char stance) {
    switch (stance) {
        case 'a': return QStringLiteral("Angriff");
        case 'f': return QStringLiteral("Flucht");
        case 'n': return QStringLiteral("Nahrungsdiebstahl");
        case 's': return QStringLiteral("Spähen");
        default: return QStringLiteral("Verhandeln");
    }
}

namespace {

// Plain text keeps a game name with "<" in it from being read as markup. A number of 0 leaves the
// label without an object name.
QLabel* label(const QString& text, QWidget* parent, int number = 0) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (number) l->setObjectName(QString::number(number));
    return l;
}

QListWidget* list(int number, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::number(number));
    return l;
}

// Both values go into one arg() call, which replaces the markers in a single pass: the name
// "Nord%2" at "12" gives "Nord%2 (12)". Two chained calls would replace the marker inside the name
// as well.
QString nameAndPosition(std::string_view name, std::string_view position) {
    return QStringLiteral("%1 (%2)").arg(fromGame(name), fromGame(position));
}

// The lines after the count line of "----Verbuendete", up to the next "----" line; none
// when the file cannot be opened.
std::optional<QStringList> allyLines(const DataFolder& folder, int round, int position) {
    // A file that cannot be opened gives nullopt, while one without the section gives an empty
    // list; the constructor shows a message only for the first.
    auto lines = folder.openLines(resultFileName(round, position), 4096);
    if (!lines) return std::nullopt;
    QStringList allies;
    std::string line;
    bool inside = false, countSeen = false;
    while (lines->next(line)) {
        // For the lines "----Verbuendete", "2", "A", "B", "----X" the heading sets inside, "2" is
        // dropped as the count, "A" and "B" are collected and "----X" ends the loop. The count is
        // not compared with the names found.
        if (!inside) {
            inside = line.starts_with("----Verbuendete");
            continue;
        }
        if (!countSeen) {
            countSeen = true;
            continue;
        }
        if (line.starts_with("----")) break;
        allies.append(fromGame(line));
    }
    return allies;
}

}  // namespace

InfoDialog::InfoDialog(const GameState& state, bool gameMasterView, const DataFolder& folder, int position,
                       Presenter& presenter, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Info"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    const PlayerState& own = state.player(0);
    // The client holds its clans and settlements from 0; the game master's round file
    // counts them from 1.
    const int first = gameMasterView ? 1 : 0;

    auto* clanBox = new QGroupBox(QStringLiteral(" Sippen : "), this);
    auto* clanGrid = new QGridLayout(clanBox);
    QListWidget* clans = list(101, clanBox);
    clanGrid->addWidget(clans, 0, 0, 1, 2);
    clanGrid->addWidget(label(QStringLiteral("Total :"), clanBox), 1, 0);
    clanGrid->addWidget(label(QString::number(own.clanLimit()), clanBox, 102), 1, 1);
    clanGrid->addWidget(label(QStringLiteral("Position :"), clanBox), 2, 0);
    QLabel* clanPosition = label(QString(), clanBox, 103);
    clanGrid->addWidget(clanPosition, 2, 1);
    clanGrid->addWidget(label(QStringLiteral("Bewohner :"), clanBox), 3, 0);
    QLabel* clanPeople = label(QString(), clanBox, 104);
    clanGrid->addWidget(clanPeople, 3, 1);
    clanGrid->addWidget(label(QStringLiteral("Befehl :"), clanBox), 4, 0);
    QLabel* clanStance = label(QString(), clanBox, 105);
    clanGrid->addWidget(clanStance, 4, 1);
    // Row 0 is the clan at index first, so the handler below has to add the same offset. With a
    // limit of 3 the client lists indexes 0 to 2 and the game master 1 to 3.
    for (int c = first; c < own.clanLimit() + first; ++c)
        clans->addItem(nameAndPosition(own.clans[c].name(), own.clans[c].position()));
    // The label pointers and first are captured by value, since the constructor's locals are gone
    // when a row is selected; state is captured by reference.
    connect(clans, &QListWidget::currentRowChanged, this, [=, &state](int row) {
        // Qt reports row -1 when no item is current; with the offset it would address a wrong clan
        // or lie before the array.
        if (row < 0) return;
        const ClanRecord& clan = state.player(0).clans[row + first];
        clanPosition->setText(fromGame(clan.position()));
        clanPeople->setText(QStringLiteral("%1 ").arg(clan.people()));
        clanStance->setText(stanceText(clan.stance()));
    });
    top->addWidget(clanBox);

    auto* settlementBox = new QGroupBox(QStringLiteral(" Siedlungen : "), this);
    auto* settlementGrid = new QGridLayout(settlementBox);
    QListWidget* settlements = list(111, settlementBox);
    settlementGrid->addWidget(settlements, 0, 0, 1, 2);
    // The count comes from the state and bounds the loop below, so it is forced into 0 to 200: a
    // negative one gives an empty list, and 250 would show 200. The total shown is the limited
    // number.
    const int settlementCount = std::clamp(state.settlementCount, 0, 200);
    settlementGrid->addWidget(label(QStringLiteral("Total :"), settlementBox), 1, 0);
    settlementGrid->addWidget(label(QString::number(settlementCount), settlementBox, 112), 1, 1);
    settlementGrid->addWidget(label(QStringLiteral("Position :"), settlementBox), 2, 0);
    QLabel* settlementPosition = label(QString(), settlementBox, 113);
    settlementGrid->addWidget(settlementPosition, 2, 1);
    settlementGrid->addWidget(label(QStringLiteral("Ausdehnung :"), settlementBox), 3, 0);
    QLabel* settlementExtent = label(QString(), settlementBox, 114);
    settlementGrid->addWidget(settlementExtent, 3, 1);
    // Uses the same offset as the clans: in the game master's view 200 settlements run from index
    // 1 to 200.
    for (int s = first; s < settlementCount + first; ++s)
        settlements->addItem(nameAndPosition(state.settlement(s).name(), state.settlement(s).position()));
    connect(settlements, &QListWidget::currentRowChanged, this, [=, &state](int row) {
        if (row < 0) return;
        const SettlementRecord& settlement = state.settlement(row + first);
        settlementPosition->setText(fromGame(settlement.position()));
        settlementExtent->setText(QStringLiteral("%1 ").arg(settlement.extent()));
    });
    top->addWidget(settlementBox);

    auto* bottom = new QHBoxLayout;
    layout->addLayout(bottom);
    auto* allyBox = new QGroupBox(QStringLiteral(" Verbündete : "), this);
    auto* allyLayout = new QVBoxLayout(allyBox);
    QListWidget* allies = list(121, allyBox);
    allyLayout->addWidget(allies);
    // An unreadable result file does not stop the dialog: the message appears while it is being
    // built, and the ally list stays empty.
    if (auto lines = allyLines(folder, state.round, position))
        allies->addItems(*lines);
    else
        presenter.show(BoxKind::Plain, QString(), QStringLiteral("Resultfile kann nicht geoeffnet werden !"));
    bottom->addWidget(allyBox);

    auto* artefactBox = new QGroupBox(QStringLiteral(" Artefakte : "), this);
    auto* artefactGrid = new QGridLayout(artefactBox);
    QListWidget* artefacts = list(131, artefactBox);
    artefactGrid->addWidget(artefacts, 0, 0, 1, 2);
    // Limited to kMaxArtefacts because the loop indexes own.artefacts directly. Unlike clans and
    // settlements, artefacts count from 0 in both views, so first is not added.
    const int artefactCount = std::clamp(own.artefactCount, 0, kMaxArtefacts);
    for (int a = 0; a < artefactCount; ++a) artefacts->addItem(fromGame(own.artefacts[a].view()));
    artefactGrid->addWidget(label(QStringLiteral("Total :"), artefactBox), 1, 0);
    artefactGrid->addWidget(label(QString::number(artefactCount), artefactBox, 132), 1, 1);
    artefactGrid->addWidget(label(QStringLiteral("gewonnene Kämpfe :"), artefactBox), 2, 0);
    artefactGrid->addWidget(label(QString::number(own.wonFights), artefactBox, 133), 2, 1);
    bottom->addWidget(artefactBox);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    placeDialog(*this, DialogPlace::OverMain, parent);
}

}  // namespace torvinel::client
