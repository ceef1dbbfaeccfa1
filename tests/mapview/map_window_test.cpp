// The map in the desktop program: loaded once per round, painted without a file or a box,
// exported by the real program without a display, printed to PDF through fake printers, and
// the printer dialog.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "../client/desktop_support.h"
#include "desktop/command.h"
#include "client/main_window.h"
#include "client/panels.h"
#include "client/map_printing.h"
#include "mapview/map_print.h"
#include "client/printer_dialog.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "exchange/settings.h"
#include "map_test_support.h"
#include "state/sinks.h"

namespace torvinel::mapview {
namespace {

using client::BoxKind;
using client::currentPrinterText;
using client::PrintOutcome;
using client::PrinterDialog;
using client::PrinterEntry;
using client::PrinterSource;
using client::printerLine;
using client::printerNameOfLine;
using client::printIslandMap;
using client::printMapOn;
using client::GameToLoad;
using client::MainWindow;
using client::RecordingPresenter;
using client::ShellSetup;
using torvinel::test::ScratchDir;
namespace fs = std::filesystem;

using client::test::ProgramRun;
constexpr auto runProgram = client::test::runDesktopProgram;

// QString::fromStdString decodes UTF-8, so the path's narrow string has to be in that encoding.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Printers of a test: a list, a default, and devices that write PDF files.
class FakePrinters : public PrinterSource {
public:
    QList<PrinterEntry> list;
    // Holds a bare name that nothing checks against the list, so a test can also set a default
    // that no longer exists.
    QString chosen;
    fs::path pdf;  // where the default printer's device writes; empty: no device
    QList<PrinterEntry> printers() const override { return list; }
    // Looks the default up by name on every call, and the first match wins. A chosen name that is
    // missing from the list, or an empty list, gives no default.
    std::optional<PrinterEntry> defaultPrinter() const override {
        for (const PrinterEntry& p : list)
            if (p.name == chosen) return p;
        return std::nullopt;
    }
    void setDefaultPrinter(const QString& name) override { chosen = name; }
    // Looks at neither the list nor the chosen name: the pdf path alone decides. Each successful
    // call makes a fresh printer that the caller owns; nullptr tells the caller that no device
    // could be opened.
    std::unique_ptr<QPrinter> openDevice() const override {
        if (pdf.empty()) return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // With PDF output Qt writes the file itself, so the test needs no printer installed on the
        // machine.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(q(pdf));
        return printer;
    }
};

class MapWindowTest : public client::test::PlayedGameSuite {
protected:
    fs::path copyGame() {
        fs::copy(playedGame(), dir_ / "copy");
        return dir_ / "copy";
    }
    ShellSetup setup() {
        ShellSetup s;
        s.programDir = dir_.path();
        return s;
    }
    static GameToLoad game(const fs::path& folder, int position, int round, int latest) {
        return client::test::gameToLoad(folder, position, round, latest);
    }
    static fs::path gameDir() { return playedGame(); }
    // A game folder opened directly: offline, as the program does it.
    static bool open(MainWindow& w, const fs::path& folder, int position, int round, int latest) {
        w.setSession(w.userName(), position == 0, /*offlineMode=*/true);
        return w.loadGame(game(folder, position, round, latest));
    }

    // Windows are locals of the test bodies, so they are destroyed before these two members.
    ScratchDir dir_;
    // Boxes add up over a whole test, across windows that share the presenter, so the counts below
    // are running totals.
    RecordingPresenter presenter_;
};

TEST_F(MapWindowTest, AMissingFileIsOneNoticeAtLoadAndNoneOverTwentyRepaints) {
    // A player whose result of round 0 is gone, and the game master whose round file is.
    const fs::path folder = copyGame();
    // Round 2 is the one displayed, so losing round 0 leaves a gap in the history but does not
    // stop the load.
    fs::remove(folder / resultFileName(0, 1));
    MainWindow w(presenter_, setup());
    w.resize(1000, 800);
    // Qt ignores repaint() on a hidden widget, so without this the loops below would count no
    // paints at all.
    w.show();
    ASSERT_TRUE(open(w, folder, 1, 2, 2));
    ASSERT_NE(w.mapPanel()->model(), nullptr);
    EXPECT_EQ(presenter_.boxes.size(), 1u);
    // repaint() paints at once, where update() would merge the twenty requests into fewer paint
    // events.
    for (int i = 0; i < 20; ++i) w.mapPanel()->viewport()->repaint();
    // Switching the radio buttons changes what is drawn, and this too must work from what is
    // already loaded.
    for (int kind : {111, 112}) {
        QTest::mouseClick(w.controlPanel()->radio(kind), Qt::LeftButton);
        w.mapPanel()->viewport()->repaint();
    }
    EXPECT_EQ(presenter_.boxes.size(), 1u);

    // The move entry changed the move file: the new move is read once more, not per paint,
    // and the panel shows it at once rather than the picture it kept.
    QTest::mouseClick(w.controlPanel()->check(158), Qt::LeftButton);
    // Taken after the click on the check box, so the difference found below comes from the new
    // move and not from the click.
    const QImage before = w.mapPanel()->viewport()->grab().toImage();
    torvinel::test::writeFile(folder / "zug02_01.txt", "ab002,10,o,s\r\n");
    w.mapPanel()->reloadNewMove(DataFolder(folder));
    ASSERT_EQ(w.mapPanel()->model()->newMove.size(), 1u);
    // The last two fields of the line, o and s, become the steps "os", walked from the start field
    // (2, 2).
    EXPECT_EQ(w.mapPanel()->model()->newMove[0], (MovePath{{2, 2}, "os"}));
    EXPECT_NE(w.mapPanel()->viewport()->grab().toImage(), before);

    fs::remove(folder / roundFileName(1));
    // A second presenter keeps the game master's boxes apart from the one the player's window has
    // already shown.
    RecordingPresenter master;
    MainWindow gm(master, setup());
    gm.show();
    // Round 1 is itself the round to display here, so its missing file makes the load fail. In the
    // next load it is merely an earlier round, and round 2 opens.
    EXPECT_FALSE(open(gm, folder, 0, 1, 2));
    ASSERT_TRUE(open(gm, folder, 0, 2, 2));
    // This count covers both attempts, the refused one and the successful one: together they may
    // show a single box.
    const std::size_t atLoad = master.boxes.size();
    EXPECT_EQ(atLoad, 1u);
    for (int i = 0; i < 20; ++i) gm.mapPanel()->viewport()->repaint();
    EXPECT_EQ(master.boxes.size(), atLoad);
}

TEST_F(MapWindowTest, TheExportEqualsTheMapPanelAtTheSameZoom) {
    for (int position : {1, 0}) {
        MainWindow w(presenter_, setup());
        w.resize(1400, 1000);
        w.show();
        ASSERT_TRUE(open(w, gameDir(), position, 2, 2));
        // Zoom 1.5: five steps up.
        for (int i = 0; i < 5; ++i) QTest::mouseClick(w.controlPanel()->button(402), Qt::LeftButton);
        // QImage's comparison treats images of different formats as unequal, so both sides are
        // brought to RGB32 first.
        const QImage panel = w.mapPanel()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

        const fs::path png = dir_ / ("map" + std::to_string(position) + ".png");
        const ProgramRun run = runProgram({QStringLiteral("--export-map"), q(png), QStringLiteral("--game"), q(gameDir()),
                                           QStringLiteral("--player"), QString::number(position),
                                           QStringLiteral("--zoom"), QStringLiteral("1.5")});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QImage exported = QImage(q(png)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(exported.isNull());
        // The viewport and the exported map need not have the same size. Both start at the map's
        // top left corner, so the part they share is compared from there.
        const QRect common = QRect(QPoint(0, 0), exported.size()).intersected(QRect(QPoint(0, 0), panel.size()));
        // Guards the comparison below: a tiny or empty common area would let it pass while showing
        // next to nothing.
        ASSERT_GT(common.width(), 300);
        ASSERT_GT(common.height(), 300);
        EXPECT_EQ(exported.copy(common), panel.copy(common)) << "position " << position;
    }
}

TEST_F(MapWindowTest, ExportWritesSvgAndSaysInOneLineWhatIsWrong) {
    const ProgramRun svg = runProgram({QStringLiteral("--export-map"), q(dir_ / "map.svg"), QStringLiteral("--game"),
                                       q(gameDir()), QStringLiteral("--round"), QStringLiteral("1")});
    ASSERT_EQ(svg.status, 0) << svg.err.toStdString();
    EXPECT_NE(torvinel::test::readFile(dir_ / "map.svg").find("<svg"), std::string::npos);

    const fs::path damaged = copyGame();
    const std::string round = torvinel::test::readFile(damaged / roundFileName(1));
    torvinel::test::writeFile(damaged / roundFileName(1), round.substr(0, round.size() / 2));
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--game"), q(dir_ / "missing")}, "no game folder"},
        {{QStringLiteral("--game"), q(gameDir()), QStringLiteral("--round"), QStringLiteral("7")}, "round 7"},
        {{QStringLiteral("--game"), q(damaged), QStringLiteral("--player"), QStringLiteral("0"), QStringLiteral("--round"),
          QStringLiteral("1")},
         "runde001.dat"},
        {{QStringLiteral("--game"), q(gameDir()), QStringLiteral("--zoom"), QStringLiteral("0")}, "zoom"},
        {{QStringLiteral("--game"), q(gameDir()), QStringLiteral("--zoom"), QStringLiteral("nan")},
         "--zoom: nan is not a number"},
    };
    // A missing earlier result is named, and the map drawn all the same.
    fs::remove(damaged / resultFileName(0, 1));
    const ProgramRun earlier = runProgram({QStringLiteral("--export-map"), q(dir_ / "earlier.png"), QStringLiteral("--game"),
                                           q(damaged), QStringLiteral("--player"), QStringLiteral("1")});
    EXPECT_EQ(earlier.status, 0);
    EXPECT_EQ(earlier.err.count('\n'), 1) << earlier.err.toStdString();
    EXPECT_TRUE(earlier.err.contains(QStringLiteral("res00_01.dat"))) << earlier.err.toStdString();
    EXPECT_FALSE(QImage(q(dir_ / "earlier.png")).isNull());

    for (const auto& c : cases) {
        const ProgramRun run = runProgram(QStringList{QStringLiteral("--export-map"), q(dir_ / "x.png")} + c.args);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_FALSE(fs::exists(dir_ / "x.png"));
    }
}

// A result file that is damaged (empty, cut, NUL bytes) or larger than any result file is
// not drawn from defaults: one line naming it, exit 1, no picture.
TEST_F(MapWindowTest, ExportRefusesADamagedOrOversizedResultFile) {
    const fs::path damaged = copyGame();
    const std::string good = torvinel::test::readFile(damaged / resultFileName(2, 1));
    const auto cases = torvinel::test::damagedResultFiles(good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        torvinel::test::writeFile(damaged / resultFileName(2, 1), c.content);
        const ProgramRun run = runProgram({QStringLiteral("--export-map"), q(dir_ / "x.png"), QStringLiteral("--game"),
                                           q(damaged), QStringLiteral("--player"), QStringLiteral("1")});
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("res02_01.dat"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_FALSE(fs::exists(dir_ / "x.png"));
    }
}

// Needs pdftotext on the search path; "-" sends the text to standard output. If it cannot start or
// takes over 30 seconds, the result is empty and the caller's search for the title fails.
std::string pdfText(const fs::path& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {q(pdf), QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).toStdString();
}

// The first page of a PDF rendered at screen resolution: how many of its pixels are close to
// a colour (-1 when it cannot be rendered).
int pixelsNear(const fs::path& pdf, const fs::path& scratch, QColor colour) {
    QProcess process;
    // With -singlefile the tool adds just ".png" to the given name, without a page number, which
    // is the name read back below.
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), q(pdf), q(scratch)});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return -1;
    const QImage page(q(scratch) + QStringLiteral(".png"));
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Smoothing and colour conversion shift shades a little, so each channel may be off by
            // up to 15. For (0, 0, 255) a pixel (15, 15, 240) counts and (16, 0, 255) does not.
            if (std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16 &&
                std::abs(c.blue() - colour.blue()) < 16)
                ++count;
        }
    return count;
}

TEST_F(MapWindowTest, PrintingPutsTheTitleAndTheWholeMapOnThePageAndKeepsTheScreen) {
    auto fake = std::make_unique<FakePrinters>();
    // The window takes ownership below, but the object itself stays where it is, so this reference
    // can still change the path while the window lives.
    FakePrinters& printers = *fake;
    printers.list = {{QStringLiteral("P1"), QStringLiteral("LPT1:")}};
    printers.chosen = QStringLiteral("P1");
    printers.pdf = dir_ / "map.pdf";
    MainWindow w(presenter_, setup());
    w.setPrinters(std::move(fake));
    w.resize(1000, 800);
    w.show();
    ASSERT_TRUE(open(w, gameDir(), 2, 2, 2));
    for (int i = 0; i < 5; ++i) QTest::mouseClick(w.controlPanel()->button(402), Qt::LeftButton);
    // Zoom and origin are moved off their starting values so that the checks at the end can tell
    // "kept" from "reset".
    w.mapPanel()->setViewOrigin(3, 2);
    w.dispatch(number(client::Command::PrintMap));
    EXPECT_TRUE(presenter_.boxes.empty());
    ASSERT_TRUE(fs::exists(printers.pdf));
    const std::string text = pdfText(printers.pdf);
    // In a player's own state slot 0 is that player, so this is the name of position 2.
    const std::string title = "Inselkarte von " + w.state().player(0).playerName.str() + ", Runde 2";
    EXPECT_NE(text.find(title), std::string::npos) << text;
    // On paper the grid is a hairline, seen at any resolution, and the borders between realms
    // are as wide against their fields as on the screen: at 72 dpi both still show.
    const int grid = pixelsNear(printers.pdf, dir_ / "page", QColor(0, 0, 255));
    const int borders = pixelsNear(printers.pdf, dir_ / "page", QColor(0, 120, 0));
    // A failed rendering gives -1, which misses both limits, so it cannot pass for a good page.
    EXPECT_GT(grid, 2000);
    EXPECT_GT(borders, 100);
    EXPECT_EQ(w.mapPanel()->viewColumn(), 3);
    EXPECT_EQ(w.mapPanel()->viewRow(), 2);
    EXPECT_DOUBLE_EQ(w.zoom(), 1.5);
    EXPECT_DOUBLE_EQ(w.mapPanel()->zoom(), 1.5);

    // No printer: the offer of a PDF, declined, writes nothing.
    printers.pdf.clear();
    // The first print left this file behind; it has to go before the last check can say anything
    // about the second print.
    fs::remove(dir_ / "map.pdf");
    presenter_.answers = {false};
    w.dispatch(number(client::Command::PrintMap));
    // The first print showed no box, so the one counted here is the offer.
    ASSERT_EQ(presenter_.boxes.size(), 1u);
    EXPECT_TRUE(presenter_.boxes[0].text.contains(QStringLiteral("Als PDF speichern")));
    EXPECT_FALSE(fs::exists(dir_ / "map.pdf"));
}

// The middle of a field's drawn square in the map panel's viewport.
QPoint middleOf(const client::MapPanel& panel, FieldXY field) {
    const MapGeometry g = panel.drawOptions().geometry(*panel.model());
    return {g.left(field.x) + 12, g.top(field.y) + 12};
}

// The game master sees every realm's clans as a player sees the own: their people, summed
// per field, on the map and in the info panel, and the stance of the clan there; the export
// draws from the same model.
TEST_F(MapWindowTest, TheGameMastersMapShowsEveryClansPeople) {
    MainWindow w(presenter_, setup());
    w.resize(1000, 800);
    w.show();
    ASSERT_TRUE(open(w, gameDir(), 0, 2, 2));
    const GameState& round = w.state();
    const MapModel& model = *w.mapPanel()->model();
    std::map<std::pair<int, int>, int> people;
    std::map<std::pair<int, int>, char> stance;
    for (int p = 1; p <= round.playerLimit(); ++p)
        for (int c = 1; c <= round.player(p).clanLimit(); ++c) {
            const ClanRecord& clan = round.clan(p, c);
            if (clan.people() <= 0) continue;
            const FieldXY f = parseCoord(clan.position());
            people[{f.x, f.y}] += clan.people();
            stance[{f.x, f.y}] = clan.stance();
        }
    ASSERT_GE(people.size(), 3u);
    int fields = 0;
    for (int x = 1; x <= model.width; ++x)
        for (int y = 1; y <= model.height; ++y) {
            const auto it = people.find({x, y});
            EXPECT_EQ(model.ownPeople(x, y), it == people.end() ? 0 : it->second) << x << "," << y;
            EXPECT_EQ(model.clanMarks(x, y), it == people.end() ? '0' : '1') << x << "," << y;
            EXPECT_EQ(model.foreignPeople(x, y), 0);
            fields += it != people.end();
        }
    EXPECT_EQ(fields, static_cast<int>(people.size()));

    // Hovering a clan's field names its people and stance.
    const auto [field, count] = *people.begin();
    QTest::mouseMove(w.mapPanel()->viewport(), middleOf(*w.mapPanel(), {field.first, field.second}));
    EXPECT_EQ(w.infoPanel()->value(301)->text().toStdString(), formatCoord(field.first, field.second));
    EXPECT_EQ(w.infoPanel()->value(304)->text(), QString::number(count));
    EXPECT_EQ(w.infoPanel()->value(305)->text(), QString(QChar::fromLatin1(stance[field])));

    // On the screen the number stands below the field's picture: gone without it.
    const DrawOptions options = w.mapPanel()->drawOptions();
    auto without = std::make_unique<MapModel>(model);
    without->ownPeople.fill(0);
    const QImage shown = test::render(w.mapPanel()->renderer(), model, options);
    const QImage bare = test::render(w.mapPanel()->renderer(), *without, options);
    const MapGeometry g = options.geometry(model);
    const QRect cell(g.left(field.first), g.top(field.second) + 16, 20, 9);
    EXPECT_NE(shown.copy(cell), bare.copy(cell));

    // The export of the game master's map reads the same people.
    RecordingNotices notices;
    const auto exported = loadMapModel(DataFolder(gameDir()), 2, 0, 0, notices);
    ASSERT_NE(exported, nullptr);
    EXPECT_TRUE(notices.entries.empty());
    EXPECT_EQ(exported->ownPeople(field.first, field.second), count);
}

// A presenter whose boxes let the window paint while they are open, as a real box's event
// loop does.
class PaintingPresenter : public RecordingPresenter {
public:
    std::function<void()> whileShown;
    void show(BoxKind kind, const QString& title, const QString& text) override {
        RecordingPresenter::show(kind, title, text);
        if (whileShown) whileShown();
    }
};

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A chart stepped back to a round whose earlier file is missing: one notice, and the chart
// is painted once it has loaded, with the rounds there are.
TEST_F(MapWindowTest, AChartAfterRoundBackIsPaintedAndAMissingFileIsOneNotice) {
    const struct {
        int position;
        std::string removed;
    } cases[] = {{1, resultFileName(0, 1)}, {0, roundFileName(0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        const fs::path folder = dir_ / ("game" + std::to_string(c.position));
        fs::copy(gameDir(), folder);
        fs::remove(folder / c.removed);
        PaintingPresenter presenter;
        MainWindow w(presenter, setup());
        w.resize(1000, 800);
        w.show();
        QWidget* viewport = w.mapPanel()->viewport();
        int paintsInBox = -1;
        presenter.whileShown = [&] {
            viewport->repaint();
            paintsInBox = 0;
        };
        PaintCounter counter;
        viewport->installEventFilter(&counter);
        ASSERT_TRUE(open(w, folder, c.position, 2, 2));
        QTest::mouseClick(w.controlPanel()->radio(113), Qt::LeftButton);
        QCoreApplication::processEvents();
        const std::size_t before = presenter.boxes.size();
        presenter.whileShown = [&] {
            viewport->repaint();
            paintsInBox = counter.paints;
        };
        QTest::mouseClick(w.controlPanel()->button(403), Qt::LeftButton);
        EXPECT_EQ(w.state().round, 1);
        ASSERT_EQ(presenter.boxes.size(), before + 1);
        EXPECT_TRUE(presenter.boxes.back().text.contains(QString::fromStdString(c.removed)))
            << presenter.boxes.back().text.toStdString();
        // After the box the panel is painted again, now with the chart.
        QTRY_VERIFY(counter.paints > paintsInBox);
        const QImage chart = viewport->grab().toImage();
        int black = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x) black += QColor(chart.pixel(x, y)).lightness() < 60;
        EXPECT_GT(black, 200);
        viewport->removeEventFilter(&counter);
    }
}

// A player's map opens with the own clans in view, the game master's at the first field;
// another round of the same game keeps the origin the player chose.
TEST_F(MapWindowTest, APlayersMapOpensAtTheOwnClans) {
    exchange::Settings settings;
    settings.graphicFactor = 2.0;
    ASSERT_TRUE(exchange::writeSettings(settings, dir_ / exchange::kSettingsFileName));
    int elsewhere = 0, fits = 0;
    for (int position : {1, 2, 3, 0}) {
        SCOPED_TRACE(position);
        MainWindow w(presenter_, setup());
        w.resize(1000, 800);
        w.show();
        ASSERT_TRUE(open(w, gameDir(), position, 2, 2));
        QCoreApplication::processEvents();
        client::MapPanel& panel = *w.mapPanel();
        ASSERT_DOUBLE_EQ(panel.zoom(), 2.0);
        if (position == 0) {
            EXPECT_EQ(panel.viewColumn(), 1);
            EXPECT_EQ(panel.viewRow(), 1);
            continue;
        }
        elsewhere += panel.viewColumn() != 1 || panel.viewRow() != 1;
        const MapModel& model = *panel.model();
        const MapGeometry g = panel.drawOptions().geometry(model);
        const QRect view = panel.viewport()->rect();
        const auto inView = [&](int x, int y) {
            return view.contains(QRect(QPoint(g.left(x), g.top(y)), QPoint(g.left(x + 1) - 1, g.top(y + 1) - 1)));
        };
        // Every own field is in view where the box around them fits, else the box's middle.
        int own = 0, seen = 0;
        QRect box;
        for (int x = 1; x <= model.width; ++x)
            for (int y = 1; y <= model.height; ++y)
                if (model.ownPeople(x, y) > 0) {
                    ++own;
                    seen += inView(x, y);
                    box |= QRect(x, y, 1, 1);
                }
        ASSERT_GT(own, 0);
        const MapGeometry first(1, 1, g.sx(), g.sy(), kScreenMargins, model.width, model.height);
        if (box.width() <= first.columnsShown(view.width()) && box.height() <= first.rowsShown(view.height())) {
            EXPECT_EQ(seen, own) << "box " << box.left() << "-" << box.right() << " × " << box.top() << "-" << box.bottom();
        }
        EXPECT_TRUE(inView(box.center().x(), box.center().y()));
        fits += seen == own;

        // The player moves the map; "<<" keeps it where it is.
        panel.setViewOrigin(panel.viewColumn() + 1, panel.viewRow());
        const int column = panel.viewColumn(), row = panel.viewRow();
        QTest::mouseClick(w.controlPanel()->button(403), Qt::LeftButton);
        ASSERT_EQ(w.state().round, 1);
        EXPECT_EQ(panel.viewColumn(), column);
        EXPECT_EQ(panel.viewRow(), row);
    }
    // The game has realms away from the first field, and realms seen whole.
    EXPECT_GT(elsewhere, 0);
    EXPECT_GT(fits, 0);
}

// A new round shows no field of the old one in the info panel until the mouse comes to one.
TEST_F(MapWindowTest, TheFieldTextsGoWithTheRound) {
    MainWindow w(presenter_, setup());
    w.resize(1000, 800);
    w.show();
    ASSERT_TRUE(open(w, gameDir(), 1, 2, 2));
    QTest::mouseMove(w.mapPanel()->viewport(), middleOf(*w.mapPanel(), {3, 4}));
    ASSERT_EQ(w.infoPanel()->value(301)->text(), QStringLiteral("ac004"));
    for (int button : {403, 404}) {
        QTest::mouseClick(w.controlPanel()->button(button), Qt::LeftButton);
        for (int control : {301, 302, 303, 304, 305, 307})
            EXPECT_TRUE(w.infoPanel()->value(control)->text().isEmpty()) << button << " " << control;
        QTest::mouseMove(w.mapPanel()->viewport(), middleOf(*w.mapPanel(), {3, 5}));
        EXPECT_EQ(w.infoPanel()->value(301)->text(), QStringLiteral("ac005"));
        QTest::mouseMove(w.mapPanel()->viewport(), middleOf(*w.mapPanel(), {3, 4}));
    }
}

TEST(MapPrintTest, TheWholeMapFitsThePageWhateverItsSize) {
    for (QSize page : {QSize(4960, 7016), QSize(7016, 4960), QSize(595, 842)})
        for (auto [width, height] : {std::pair{26, 20}, std::pair{130, 100}, std::pair{2, 2}}) {
            // The scale is bounded by the page. For 4960 wide and 26 columns of 24 units the limit
            // checked below is 4960 · 0.88 / 624, about 6.99; the small extra term absorbs float
            // rounding.
            const std::optional<PrintScale> scale = printScale(page, width, height, kPrintZoom);
            ASSERT_TRUE(scale);
            MapModel model;
            model.width = width;
            model.height = height;
            DrawOptions o;
            o.scaleX = scale->sx;
            o.scaleY = scale->sy;
            // The drawing size includes the margins, so the check has to use those of the print
            // for the fit to mean anything.
            o.margins = kPrintMargins;
            const QSize drawn = MapRenderer::drawingSize(model, o);
            EXPECT_LE(drawn.width(), page.width()) << width << "x" << height;
            EXPECT_LE(drawn.height(), page.height()) << width << "x" << height;
            // Never larger than 44 % of the page per dimension at zoom 2.
            EXPECT_LE(scale->sx, page.width() * 0.88f / (width * 24) + 1e-4f);
        }
    // Without columns or rows there is nothing to divide the page by, so no scale comes back and
    // callers must test for it.
    EXPECT_FALSE(printScale(QSize(4960, 7016), 0, 20, kPrintZoom));
    EXPECT_FALSE(printScale(QSize(4960, 7016), 26, 0, kPrintZoom));

    // A map without columns prints nothing.
    FakePrinters printers;
    ScratchDir dir;
    // The printer is fully usable, so the outcome NoMap can come from the map alone.
    printers.list = {{QStringLiteral("P1"), QStringLiteral("LPT1:")}};
    printers.chosen = QStringLiteral("P1");
    printers.pdf = dir / "empty.pdf";
    RecordingPresenter presenter;
    MapRenderer renderer;
    MapModel empty;
    EXPECT_EQ(printIslandMap(presenter, printers, renderer, &empty, DrawOptions{}, {}), PrintOutcome::NoMap);
    EXPECT_FALSE(fs::exists(printers.pdf));
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST(PrinterDialogTest, ListsThePrintersAndOkWithoutAChoiceKeepsTheDefault) {
    FakePrinters printers;
    printers.list = {{QStringLiteral("P1"), QStringLiteral("LPT1:")}, {QStringLiteral("P2"), QStringLiteral("FILE:")}};
    printers.chosen = QStringLiteral("P1");
    {
        PrinterDialog dialog(printers);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucker wechseln"));
        EXPECT_EQ(dialog.current()->text(), QStringLiteral("P1  (LPT1)"));
        ASSERT_EQ(dialog.list()->count(), 2);
        EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("P1   (LPT1:)"));
        EXPECT_EQ(dialog.list()->item(1)->text(), QStringLiteral("P2   (FILE:)"));
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("401"))->isEnabled());
        dialog.findChild<QPushButton*>(QStringLiteral("181"))->click();
        EXPECT_EQ(printers.chosen, QStringLiteral("P1"));
    }
    // The second printer is chosen, shown on reopening and preselected there.
    printers.chosen = QStringLiteral("P2");
    {
        PrinterDialog dialog(printers);
        EXPECT_EQ(dialog.current()->text(), QStringLiteral("P2  (FILE)"));
        EXPECT_EQ(dialog.list()->currentRow(), 1);
        dialog.list()->setCurrentRow(0);
        dialog.findChild<QPushButton*>(QStringLiteral("182"))->click();
        EXPECT_EQ(printers.chosen, QStringLiteral("P2"));
    }
    {
        PrinterDialog dialog(printers);
        dialog.list()->setCurrentRow(0);
        dialog.findChild<QPushButton*>(QStringLiteral("181"))->click();
        EXPECT_EQ(printers.chosen, QStringLiteral("P1"));
    }
    // No printers: OK writes nothing.
    FakePrinters none;
    none.chosen = QStringLiteral("X");
    PrinterDialog dialog(none);
    EXPECT_EQ(dialog.current()->text(), QStringLiteral("(keiner)"));
    dialog.findChild<QPushButton*>(QStringLiteral("181"))->click();
    EXPECT_EQ(none.chosen, QStringLiteral("X"));
}

// Print queues of the system have no port: no empty "()" beside their names.
TEST(PrinterDialogTest, AQueueWithoutAPortIsShownByItsName) {
    FakePrinters printers;
    printers.list = {{QStringLiteral("Buero"), QString()}, {QStringLiteral("P2"), QStringLiteral("FILE:")}};
    printers.chosen = QStringLiteral("Buero");
    PrinterDialog dialog(printers);
    EXPECT_EQ(dialog.current()->text(), QStringLiteral("Buero"));
    ASSERT_EQ(dialog.list()->count(), 2);
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("Buero"));
    EXPECT_EQ(dialog.list()->item(1)->text(), QStringLiteral("P2   (FILE:)"));
    dialog.list()->setCurrentRow(1);
    dialog.findChild<QPushButton*>(QStringLiteral("181"))->click();
    EXPECT_EQ(printers.chosen, QStringLiteral("P2"));
    PrinterDialog again(printers);
    again.list()->setCurrentRow(0);
    again.findChild<QPushButton*>(QStringLiteral("181"))->click();
    EXPECT_EQ(printers.chosen, QStringLiteral("Buero"));
}

}  // namespace
}  // namespace torvinel::mapview
