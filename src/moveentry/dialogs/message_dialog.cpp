/*
 * Builds the form for a message and turns what was typed into lines appended to the move file. The
 * constructor reads the game state once to fill the recipient list and keeps no reference to it,
 * while the presenter is kept by reference and has to outlive the dialog. One character test
 * serves both the live note below the text and the final check in send(). Sending runs from that
 * check through the recipient and tweetLines to appendLines, and a failure at any stage shows a
 * box and leaves the form open with its text.
 */
#include "moveentry/dialogs/message_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "desktop/game_text.h"
#include "desktop/presenter.h"
#include "moveentry/dialogs/realm_note.h"
#include "moveentry/messages.h"
#include "moveentry/move_file_lines.h"

namespace torvinel::moveentry {

using client::fromGame;
using client::toGame;

namespace {

// The characters of a text that Windows-1252 cannot hold, each once, in order.
QString unsendableCharacters(const QString& text) {
    // Works on whole code points, so a character stored as a surrogate pair is tested and reported
    // as one. For "ł→ł" the result is "ł→".
    QString found;
    for (const char32_t c : text.toUcs4()) {
        // The line break never reaches the conversion: send() splits the text at it.
        if (c == U'\n') continue;
        const QString one = QString::fromUcs4(&c, 1);
        if (!client::fitsGameText(one) && !found.contains(one)) found += one;
    }
    return found;
}

}  // namespace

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
    // The two radio buttons share a parent, so Qt keeps them exclusive: checking one clears the
    // other.
    one_->setChecked(true);
    all_ = new QRadioButton(QStringLiteral("an alle Mitspieler senden"), this);
    all_->setObjectName(QStringLiteral("112"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("136"));
    for (int p = 1; p <= state.playerLimit(); ++p)
        if (!state.player(p).playerName.view().empty()) list_->addItem(fromGame(state.player(p).playerName.view()));
    // A position out of range gives an empty name, which excludes nobody below.
    const std::string_view ownReal =
        position >= 1 && position <= kMaxPlayers ? state.player(position).realName.view() : std::string_view();
    for (int p = 1; p <= state.playerLimit(); ++p) {
        const std::string_view real = state.player(p).realName.view();
        // Drops empty and one-character names as well as the own one. The comparison is by text,
        // so another player with the same real name is left out too.
        if (real.size() > 1 && real != ownReal) list_->addItem(fromGame(real));
    }
    // Before the first meeting nobody is in the list; a message to all goes anyway.
    QLabel* noneMet = noRealmMetNote(this, state, QStringLiteral("Eine Mitteilung an alle Mitspieler geht trotzdem."));
    if (!metAnotherRealm(state) && list_->count() == 0) all_->setChecked(true);
    // The move file holds Windows-1252 only: what it cannot hold is named while it is typed.
    unsendable_ = new QLabel(this);
    unsendable_->setObjectName(QStringLiteral("unsendable"));
    unsendable_->setTextFormat(Qt::PlainText);
    unsendable_->setStyleSheet(QStringLiteral("color: #b00000"));
    unsendable_->setWordWrap(true);
    unsendable_->hide();
    // Runs on each change, pasted text included, and hides the note again once the last such
    // character is gone.
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        const QString bad = unsendableCharacters(edit_->toPlainText());
        unsendable_->setText(bad.isEmpty() ? QString() : unsendableText(bad));
        unsendable_->setVisible(!bad.isEmpty());
    });
    auto* sendButton = new QPushButton(QStringLiteral("Senden"), this);
    sendButton->setObjectName(QStringLiteral("181"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("182"));
    // Connected to send() and not to accept(), so that a refused message does not close the
    // dialog.
    connect(sendButton, &QPushButton::clicked, this, &MessageDialog::send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    grid->addWidget(edit_, 0, 0, 1, 2);
    grid->addWidget(one_, 1, 0);
    grid->addWidget(all_, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("senden an :"), this), 1, 1);
    grid->addWidget(list_, 2, 1, 2, 1);
    grid->addWidget(unsendable_, 4, 0, 1, 2);
    grid->addWidget(noneMet, 5, 0, 1, 2);
    grid->addWidget(sendButton, 6, 0);
    grid->addWidget(cancel, 6, 1);
}

QString MessageDialog::unsendableText(const QString& characters) {
    QStringList each;
    // Split by code point again, so "ł→" is shown as "ł →".
    for (const char32_t c : characters.toUcs4()) each << QString::fromUcs4(&c, 1);
    return QStringLiteral("Diese Zeichen kann eine Mitteilung nicht enthalten: %1\nErsetze oder lösche sie.")
        .arg(each.join(QLatin1Char(' ')));
}

void MessageDialog::send() {
    // Sent, they would arrive as "?".
    if (const QString bad = unsendableCharacters(edit_->toPlainText()); !bad.isEmpty()) {
        presenter_.show(client::BoxKind::Warning, QString(), unsendableText(bad));
        return;
    }
    std::vector<std::string> text;
    // Empty lines are kept: "a", a blank line and "b" give three strings, and an empty field gives
    // one empty string.
    for (const QString& line : edit_->toPlainText().split(QLatin1Char('\n'))) text.push_back(toGame(line));
    std::string recipient;
    // The list can have a current row that is not selected, hence the second test. With no choice
    // made, the recipient stays empty and goes to tweetLines like that.
    if (all_->isChecked())
        recipient = std::string(kToAll);
    else if (QListWidgetItem* item = list_->currentItem(); item && item->isSelected())
        recipient = toGame(item->text());
    const TweetLines tweet = tweetLines(text, recipient);
    if (!tweet.refusal.empty()) {
        presenter_.show(client::BoxKind::Warning, QString(), fromGame(tweet.refusal));
        return;
    }
    // Writing comes last, after the checks above have passed, so a refused message leaves nothing
    // in the move file.
    if (!appendLines(DataFolder(folder_), moveFile_, tweet.lines)) {
        presenter_.show(client::BoxKind::Warning, QString(),
                        QStringLiteral("Datei mit den Zügen kann nicht geöffnet werden !"));
        return;
    }
    accept();
}

}  // namespace torvinel::moveentry
