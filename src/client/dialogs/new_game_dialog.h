#pragma once
// "Neue Partie beginnen": creates a game on the server with round 0 and its list entry. The
// creator keeps no file of it and the loaded game stays as it is.

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string_view>

#include "desktop/presenter.h"
#include "exchange/games.h"
#include "exchange/transfers.h"
#include "state/data_folder.h"

namespace torvinel::client {

// True for a real calendar date "dd.mm.yyyy" and a time of day "hh:mm".
bool isStartDateTime(std::string_view date, std::string_view time);

// A seed for a new island from the clock, different from one start to the next.
std::uint32_t seedFromClock();

class NewGameDialog : public QDialog {
    Q_OBJECT
public:
    // clock gives the local time for today's date; seed gives each game's island seed.
    NewGameDialog(const exchange::Exchange& ex, Presenter& presenter, std::function<std::tm()> clock,
                  DataFolder lists, std::function<std::uint32_t()> seed = seedFromClock, QWidget* parent = nullptr);

    // The request the fields make now: sizes and players limited to their ranges.
    exchange::NewGameRequest request() const;
    // "OK": a missing name, a start that is no real date and time, or a name that exists keep
    // the dialog open, and so does a creation that failed on the way.
    void ok();

private:
    const exchange::Exchange& ex_;
    Presenter& presenter_;
    DataFolder lists_;
    std::function<std::uint32_t()> seed_;
    QLineEdit* name_;
    QLineEdit* date_;
    QLineEdit* time_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLineEdit* players_;
    QButtonGroup* interval_;
    QComboBox* victory_;
};

}  // namespace torvinel::client
