#pragma once
// Printing the island map (command 131) and the printers it can go to: the printers sit
// behind an interface, so that tests print to PDF files through a fake.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "mapview/map_renderer.h"

class QPrinter;

namespace torvinel::client {

class Presenter;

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
// parentheses, the name alone when it has no port, "(keiner)" without a default printer.
QString currentPrinterText(const PrinterSource& printers);

enum class PrintOutcome { Printed, NoPrinter, NoMap, Failed };

// Prints the map on the printer as the document "Torvinel".
PrintOutcome printMapOn(QPrinter& printer, mapview::MapRenderer& renderer, const mapview::MapModel& model,
                        const mapview::DrawOptions& display, double zoom);

// Command 131: the map at zoom 2.0 on the default printer. Without a printer the user is
// told so and offered a PDF file instead (choosePdf names it; empty: cancelled). The screen's
// origin and zoom are not touched: the print has its own.
PrintOutcome printIslandMap(Presenter& presenter, const PrinterSource& printers, mapview::MapRenderer& renderer,
                            const mapview::MapModel* model, const mapview::DrawOptions& display,
                            const std::function<QString()>& choosePdf);

}  // namespace torvinel::client
