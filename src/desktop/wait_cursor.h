#pragma once
// The wait cursor for as long as a piece of long work runs.

#include <QCursor>
#include <QGuiApplication>

namespace torvinel::client {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace torvinel::client
