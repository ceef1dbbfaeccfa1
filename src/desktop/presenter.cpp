#include "desktop/presenter.h"

#include "desktop/game_text.h"

namespace torvinel::client {

void Presenter::notice(NoticeKind kind, std::string_view text) {
    switch (kind) {
        case NoticeKind::Warning: show(BoxKind::Warning, QString(), fromGame(text)); break;
        // The exchange's informing texts are the plain boxes of the dialogs, without an icon.
        case NoticeKind::Information: show(BoxKind::Plain, QString(), fromGame(text)); break;
        case NoticeKind::Question: show(BoxKind::Question, QString(), fromGame(text)); break;
    }
}

bool RecordingPresenter::ask(const QString& title, const QString& text) {
    boxes.push_back({BoxKind::Question, title, text});
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace torvinel::client
