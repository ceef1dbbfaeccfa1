/*
 * Prints the island map on a printer or into a PDF file, and words the printers for display.
 * printIslandMap chooses the device, asking for a PDF file when no printer can be opened, and
 * leaves the painting to printMapOn. The system's printers are looked up through one function that
 * prefers the stored choice, so the printer shown as current and the one opened follow the same
 * rule.
 */
#include "client/map_printing.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <algorithm>

#include "desktop/presenter.h"
#include "desktop/wait_cursor.h"
#include "mapview/map_print.h"

namespace torvinel::client {

using mapview::DrawOptions;
using mapview::MapModel;
using mapview::MapRenderer;

namespace {

// Written by setDefaultPrinter and read by current(); both must also name the same organisation
// and application, or the choice is not found again.
const QString kSettingsKey = QStringLiteral("Drucker/Standard");

// Keeps no state: each call asks Qt and the settings anew, so a new choice counts from the next
// openDevice() on.
class SystemPrinters : public PrinterSource {
public:
    QList<PrinterEntry> printers() const override {
        QList<PrinterEntry> list;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) list.push_back(entry(info));
        return list;
    }
    std::optional<PrinterEntry> defaultPrinter() const override {
        const QPrinterInfo info = current();
        if (info.isNull()) return std::nullopt;
        return entry(info);
    }
    void setDefaultPrinter(const QString& name) override {
        QSettings(QStringLiteral("Torvinel"), QStringLiteral("Torvinel")).setValue(kSettingsKey, name);
    }
    std::unique_ptr<QPrinter> openDevice() const override {
        const QPrinterInfo info = current();
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }

private:
    // Qt names no port: where the printer stands serves in its place.
    static PrinterEntry entry(const QPrinterInfo& info) { return {info.printerName(), info.location()}; }
    // A stored printer that no longer exists is passed over in favour of the system's default. The
    // result is null when there is no default either, which the callers have to test.
    static QPrinterInfo current() {
        const QString chosen = QSettings(QStringLiteral("Torvinel"), QStringLiteral("Torvinel")).value(kSettingsKey).toString();
        if (!chosen.isEmpty()) {
            const QPrinterInfo info = QPrinterInfo::printerInfo(chosen);
            if (!info.isNull()) return info;
        }
        return QPrinterInfo::defaultPrinter();
    }
};

}  // namespace

std::unique_ptr<PrinterSource> makeSystemPrinters() { return std::make_unique<SystemPrinters>(); }

// A print queue names no port: it is shown by its name alone, not with an empty "()".
QString printerLine(const PrinterEntry& printer) {
    if (printer.ports.isEmpty()) return printer.name;
    return printer.name + QStringLiteral("   (") + printer.ports + ')';
}

// Undoes printerLine: "Laser   (Keller)" gives "Laser", and a line without the separator comes
// back whole.
QString printerNameOfLine(const QString& line) {
    const qsizetype at = line.indexOf(QStringLiteral("   ("));
    return at < 0 ? line : line.left(at);
}

QString currentPrinterText(const PrinterSource& printers) {
    const std::optional<PrinterEntry> current = printers.defaultPrinter();
    if (!current) return QStringLiteral("(keiner)");
    // Takes the first of several ports and drops its last character: "LPT1:,LPT2:" becomes "LPT1:"
    // and then "LPT1". An empty port stays empty, and the name then stands alone.
    QString port = current->ports.section(',', 0, 0);
    port.chop(1);
    if (port.isEmpty()) return current->name;
    return current->name + QStringLiteral("  (") + port + ')';
}

PrintOutcome printMapOn(QPrinter& printer, MapRenderer& renderer, const MapModel& model, const DrawOptions& display,
                        double zoom) {
    const QSize page(printer.width(), printer.height());
    // Tested before the painter begins, so a map that cannot be scaled to the page starts no print
    // job.
    if (!mapview::printScale(page, model.width, model.height, zoom)) return PrintOutcome::NoMap;
    printer.setDocName(QStringLiteral("Torvinel"));
    QPainter painter;
    if (!painter.begin(&printer)) return PrintOutcome::Failed;
    mapview::drawPrintedMap(painter, page, renderer, model, display, zoom);
    // Ended by hand rather than by the destructor, which would discard the result.
    return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

PrintOutcome printIslandMap(Presenter& presenter, const PrinterSource& printers, MapRenderer& renderer,
                            const MapModel* model, const DrawOptions& display,
                            const std::function<QString()>& choosePdf) {
    // Comes before the printer is looked for, so nobody is asked for a PDF file when there is
    // nothing to print.
    if (!model || model->width < 1 || model->height < 1) return PrintOutcome::NoMap;
    std::unique_ptr<QPrinter> printer = printers.openDevice();
    if (!printer) {
        if (!presenter.ask(QStringLiteral("Inselkarte"),
                           QStringLiteral("Es ist kein Drucker eingerichtet.\nAls PDF speichern …?")))
            return PrintOutcome::NoPrinter;
        // A missing callback and a cancelled choice both give an empty name and end as NoPrinter,
        // without a further message.
        const QString file = choosePdf ? choosePdf() : QString();
        if (file.isEmpty()) return PrintOutcome::NoPrinter;
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Set explicitly, so that a file name without the ending .pdf still produces a PDF.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
    }
    // Created only after the question and the file choice, and kept until the function returns.
    WaitCursor wait;
    const PrintOutcome outcome = printMapOn(*printer, renderer, *model, display, mapview::kPrintZoom);
    if (outcome == PrintOutcome::Failed)
        presenter.show(BoxKind::Warning, QString(), QStringLiteral("Die Karte konnte nicht gedruckt werden."));
    // NoMap can also come from printMapOn; it gets no message here and is left to the caller.
    return outcome;
}

}  // namespace torvinel::client
