#pragma once
// Every message box of the desktop goes through one presenter: the program's own boxes and the
// engine's notices alike. Production shows QMessageBox; tests record (kind, title, text) and
// answer questions. The boxes themselves are widgets: the client shows them.

#include <QString>
#include <deque>
#include <vector>

#include "state/sinks.h"

namespace torvinel::client {

// The icons of the boxes: the engine's three kinds and the plain box without an icon.
enum class BoxKind { Plain, Warning, Information, Question };

class Presenter : public NoticeSink {
public:
    // A box with an OK button.
    virtual void show(BoxKind kind, const QString& title, const QString& text) = 0;
    // A yes/no question; true for yes.
    virtual bool ask(const QString& title, const QString& text) = 0;

    // Engine notices (Windows-1252) as boxes with an empty title.
    void notice(NoticeKind kind, std::string_view text) override;
};

// Records every box; questions take the queued answers, then yes.
class RecordingPresenter : public Presenter {
public:
    struct Box {
        BoxKind kind;
        QString title;
        QString text;
    };
    void show(BoxKind kind, const QString& title, const QString& text) override { boxes.push_back({kind, title, text}); }
    bool ask(const QString& title, const QString& text) override;

    std::vector<Box> boxes;
    std::deque<bool> answers;
};

}  // namespace torvinel::client
