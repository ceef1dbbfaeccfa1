/*
 * Builds a small fixed-size box from top to bottom in the constructor: a picture drawn from an SVG
 * resource, centred text lines and an OK button that closes it. The order of the calls matters,
 * since resources come first and size and position last.
 */
#include "client/about_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "client/dialogs/dialog_geometry.h"
#include "client/shell.h"

// The resources live in a static library: they are registered by name once.
static void initDesktopResources() { Q_INIT_RESOURCE(desktop); }

namespace torvinel::client {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    initDesktopResources();
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("800"));
    QSvgRenderer svg(QStringLiteral(":/assets/about.svg"));
    // If the drawing cannot be loaded, an empty 160 x 120 picture keeps its place in the layout.
    QPixmap pixmap(svg.isValid() ? svg.defaultSize() : QSize(160, 120));
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    if (svg.isValid()) {
        // The block ends the painter before the pixmap is handed to the label.
        QPainter painter(&pixmap);
        svg.render(&painter);
    }
    picture->setPixmap(pixmap);
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    const auto line = [&](const QString& text, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        if (!name.isEmpty()) label->setObjectName(name);
        layout->addWidget(label);
    };
    line(aboutVersionText(), QStringLiteral("301"));
    line(QStringLiteral("Entworfen und realisiert durch :"), QString());
    line(QStringLiteral("Das Torvinel-Team"), QString());
    line(QStringLiteral("Fragen und Fehler an den Spielleiter eures Servers"), QString());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // Taken after the last widget is added, so the hint covers them all and the placement works
    // with the final size.
    setFixedSize(sizeHint());
    placeDialog(*this, DialogPlace::OverMain, parent);
}

}  // namespace torvinel::client
