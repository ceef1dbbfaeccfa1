#pragma once
// The presenter of the running program: real message boxes.

#include <QPointer>
#include <QWidget>

#include "desktop/presenter.h"

namespace torvinel::client {

// Shows real message boxes over a parent window (which may be null).
class MessageBoxPresenter : public Presenter {
public:
    explicit MessageBoxPresenter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(BoxKind kind, const QString& title, const QString& text) override;
    bool ask(const QString& title, const QString& text) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace torvinel::client
