#include "moveentry/dialogs/message_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "desktop/game_text.h"
#include "desktop/presenter.h"
#include "moveentry/messages.h"
#include "moveentry/move_file_lines.h"

namespace torvinel::moveentry {

using client::fromGame;
using client::toGame;

MessageDialog::MessageDialog(client::Presenter& presenter, const GameState& state, int position,
                             std::filesystem::path folder, std::string moveFile, QWidget* parent)
    : QDialog(parent), presenter_(presenter), folder_(std::move(folder)), moveFile_(std::move(moveFile)) {
    setObjectName(QStringLiteral("57"));
    setWindowTitle(QStringLiteral("Eine Mitteilung senden"));
    auto* grid = new QGridLayout(this);
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("201"));
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    one_ = new QRadioButton(QStringLiteral("an einen bestimmten Mitspieler senden"), this);
    one_->setObjectName(QStringLiteral("111"));
    one_->setChecked(true);
    all_ = new QRadioButton(QStringLiteral("an alle Mitspieler senden"), this);
    all_->setObjectName(QStringLiteral("112"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("136"));
    for (int p = 1; p <= state.playerLimit(); ++p)
        if (!state.player(p).playerName.view().empty()) list_->addItem(fromGame(state.player(p).playerName.view()));
    const std::string_view ownReal =
        position >= 1 && position <= kMaxPlayers ? state.player(position).realName.view() : std::string_view();
    for (int p = 1; p <= state.playerLimit(); ++p) {
        const std::string_view real = state.player(p).realName.view();
        if (real.size() > 1 && real != ownReal) list_->addItem(fromGame(real));
    }
    auto* sendButton = new QPushButton(QStringLiteral("Senden"), this);
    sendButton->setObjectName(QStringLiteral("181"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("182"));
    connect(sendButton, &QPushButton::clicked, this, &MessageDialog::send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    grid->addWidget(edit_, 0, 0, 1, 2);
    grid->addWidget(one_, 1, 0);
    grid->addWidget(all_, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("senden an :"), this), 1, 1);
    grid->addWidget(list_, 2, 1, 2, 1);
    grid->addWidget(sendButton, 4, 0);
    grid->addWidget(cancel, 4, 1);
}

void MessageDialog::send() {
    std::vector<std::string> text;
    for (const QString& line : edit_->toPlainText().split(QLatin1Char('\n'))) text.push_back(toGame(line));
    std::string recipient;
    if (all_->isChecked())
        recipient = std::string(kToAll);
    else if (QListWidgetItem* item = list_->currentItem(); item && item->isSelected())
        recipient = toGame(item->text());
    const TweetLines tweet = tweetLines(text, recipient);
    if (!tweet.refusal.empty()) {
        presenter_.show(client::BoxKind::Warning, QString(), fromGame(tweet.refusal));
        return;
    }
    if (!appendLines(DataFolder(folder_), moveFile_, tweet.lines)) {
        presenter_.show(client::BoxKind::Warning, QString(),
                        QStringLiteral("Datei mit den Zügen kann nicht geöffnet werden !"));
        return;
    }
    accept();
}

}  // namespace torvinel::moveentry
