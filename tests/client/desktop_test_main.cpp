// The desktop tests run headless: Qt's offscreen platform, 96 dpi, a fixed locale and
// QStandardPaths' test folders, so no test touches the user's own settings.
#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <cstdlib>

#include <gtest/gtest.h>

#include "client/desktop_app.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Text is measured against the font the program uses, whatever else the machine has.
    torvinel::client::useProportionalFont();
    // Qt's standard buttons and dialogs in German, as the program shows them.
    torvinel::client::useGermanTexts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
