#pragma once
// Printing the island map (command 131) and the printers it can go to: the printers sit
// behind an interface, so that tests print to PDF files through a fake.

#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "mapview/map_renderer.h"

class QPainter;
class QPrinter;

namespace torvinel::client {
class Presenter;
}

namespace torvinel::mapview {

struct PrinterEntry {
    QString name;
    QString ports;
};

class PrinterSource {
public:
    virtual ~PrinterSource() = default;
    virtual QList<PrinterEntry> printers() const = 0;
    virtual std::optional<PrinterEntry> defaultPrinter() const = 0;
    // Makes the printer the default of the following print jobs.
    virtual void setDefaultPrinter(const QString& name) = 0;
    // A device for the default printer; null when there is none.
    virtual std::unique_ptr<QPrinter> openDevice() const = 0;
};

// The machine's printers through Qt; the choice made in the printer dialog is kept in the
// program's own settings store, the system's default applies until then.
std::unique_ptr<PrinterSource> makeSystemPrinters();

// A line of the printer list: name, three blanks and the ports in parentheses.
QString printerLine(const PrinterEntry& printer);
// The name a list line stands for: the text before "   (".
QString printerNameOfLine(const QString& line);
// The current printer: name, two blanks and the port without its last character in
// parentheses; empty parts without a default printer.
QString currentPrinterText(const PrinterSource& printers);

// The scale of the printed map on a page: 44 % of the page per map dimension at the zoom,
// made smaller where the map with its margins and labels would not fit. None for a map
// without columns or rows.
struct PrintScale {
    float sx = 0;
    float sy = 0;
};
std::optional<PrintScale> printScale(QSize page, int mapWidth, int mapHeight, double zoom,
                                     Margins margins = kPrintMargins);

// The title and the map on a page of the given size, from column 1 and row 1; `display`
// gives the view kind and overlays.
void drawPrintedMap(QPainter& painter, QSize page, MapRenderer& renderer, const MapModel& model,
                    const DrawOptions& display, double zoom);

enum class PrintOutcome { Printed, NoPrinter, NoMap, Failed };

// Prints the map on the printer as the document "Torvinel".
PrintOutcome printMapOn(QPrinter& printer, MapRenderer& renderer, const MapModel& model, const DrawOptions& display,
                        double zoom);

// Command 131: the map at zoom 2.0 on the default printer. Without a printer the user is
// told so and offered a PDF file instead (choosePdf names it; empty: cancelled). The screen's
// origin and zoom are not touched: the print has its own.
PrintOutcome printIslandMap(client::Presenter& presenter, const PrinterSource& printers, MapRenderer& renderer,
                            const MapModel* model, const DrawOptions& display,
                            const std::function<QString()>& choosePdf);

inline constexpr double kPrintZoom = 2.0;

}  // namespace torvinel::mapview
