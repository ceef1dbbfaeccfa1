#pragma once
// The user list "UserList2.txt": records of four lines (user name, password, e-mail,
// "----------"), appended at the end. New passwords are stored as salted hashes of their
// lower-case form; records that still hold a plain lower-case password keep working.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/transfers.h"

namespace torvinel::exchange {

struct UserRecord {
    std::string name;
    std::string password;  // a hash, or (older lists) the plain password in lower case
    std::string email;
};

// The records of a list: only the first line of every four is a user name. Lines are read
// whole (at most 1000 characters); an unfinished last record still counts.
std::vector<UserRecord> readUserList(const std::filesystem::path& file);

// True for a stored hash whose cost (memory, passes, lanes) is beyond a small multiple of
// what hashPassword uses, or that does not state it: no list this program wrote holds one,
// and checking it could hold the login for a minute. passwordMatches refuses it.
bool hashTooCostly(std::string_view stored);

// The stored form of a new password: a salted hash of its lower-case form; empty when the
// hash could not be made.
std::string hashPassword(std::string_view password);
// True when the typed password (compared in lower case) fits the stored one.
bool passwordMatches(std::string_view stored, std::string_view typed);

// "Admin" and "GameMaster", in any letter case, log in as game master.
bool isGameMasterName(std::string_view name);

struct LoginResult {
    bool accepted = false;
    bool gameMaster = false;
};
// The login dialog's check: offline accepts anyone (never as game master); online the user
// list is fetched, searched (names with regard to case, passwords without) and deleted.
LoginResult login(const Exchange& ex, std::string_view user, std::string_view password, bool offline);

enum class Registration { Registered, Refused, NotStored };
// The registration dialog's work: the field checks, the name test against the list
// (without regard to case), the new record appended and uploaded; the local list is
// deleted. Refused keeps the dialog open.
Registration registerUser(const Exchange& ex, std::string_view user, std::string_view password,
                          std::string_view email);

}  // namespace torvinel::exchange
