/*
 * Reads, checks and extends the user list, of which login and registerUser hold a local copy only
 * for the length of one call. Both fetch it, work on the file and remove it again, while an
 * offline login or a refused field ends before the fetch. A stored password is either an Argon2
 * hash or plain text, told apart by its prefix. Typed passwords are lowered the same way in
 * hashPassword and passwordMatches; if one changed alone, stored hashes would stop matching.
 */
#include "exchange/user_list.h"

#include <sodium.h>

#include <cstdio>

#include "state/data_folder.h"
#include "state/file_bounds.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;
namespace {

bool hasControl(std::string_view text) {
    // Tabs and line ends count as control characters. The cast keeps bytes from 0x80 up, such as
    // umlauts, from comparing as negative numbers.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

bool isHash(std::string_view stored) { return stored.starts_with("$argon2"); }

// The value after "name=" in a hash's parameter list "m=65536,t=2,p=1"; -1 when missing.
long long hashParameter(std::string_view stored, std::string_view name) {
    // Goes from separator to separator and tests the text right behind each. In
    // "$argon2id$v=19$m=65536,t=2,p=1$..." the name "t" is found behind the first comma and gives
    // 2. The '=' has to follow at once, so a longer name with the same beginning does not match.
    for (std::size_t at = stored.find('$'); at != std::string_view::npos; at = stored.find_first_of("$,", at + 1)) {
        const std::string_view rest = stored.substr(at + 1);
        if (!rest.starts_with(name) || rest.size() <= name.size() || rest[name.size()] != '=') continue;
        long long value = 0;
        std::size_t i = name.size() + 1;
        // A name without a number counts as missing, which hashTooCostly takes as a reason to
        // refuse.
        if (i >= rest.size() || rest[i] < '0' || rest[i] > '9') return -1;
        for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
            value = value * 10 + (rest[i] - '0');
            if (value > (1LL << 40)) return value;  // far beyond any bound; no overflow
        }
        return value;
    }
    return -1;
}

}  // namespace

// An empty result can mean a file that did not open, held no lines, was too long or failed while
// being read; a caller that must know whether the file is there has to test that itself, as login
// does.
std::vector<UserRecord> readUserList(const fs::path& file) {
    std::vector<UserRecord> records;
    auto reader = openLinesAt(file, FileKind::UserList, 1000);
    if (!reader) return records;
    std::string line;
    std::size_t i = 0;
    for (; reader->next(line); ++i) {
        // A list longer than any list can be, or read in part, holds no record to trust.
        if (i == maxFileLines(FileKind::UserList)) return {};
        if (i % 4 == 0) records.push_back({line, "", ""});
        else if (i % 4 == 1) records.back().password = line;
        else if (i % 4 == 2) records.back().email = line;
    }
    if (reader->failed()) records.clear();
    return records;
}

std::string hashPassword(std::string_view password) {
    // sodium_init may be called repeatedly: it returns 1 when the library is already set up, and
    // only a negative value is a failure.
    if (sodium_init() < 0) return {};
    std::string lower = toLowerAscii(password);
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new salt, so the same password gives a different text every time. A stored
    // hash can therefore be checked only through passwordMatches, not by hashing again and
    // comparing.
    if (crypto_pwhash_str(out, lower.data(), lower.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return out;
}

bool hashTooCostly(std::string_view stored) {
    if (!isHash(stored)) return false;
    // Our own hashes use the interactive limits; a list may hold older ones of the same
    // kind, but nothing this program wrote costs more than a small multiple of them.
    constexpr long long kFactor = 4;
    // The hash states its memory in KiB and libsodium its limit in bytes, hence the division by
    // 1024 below. With interactive limits of 65536 KiB and 2 passes, a hash may state up to
    // m=262144, t=8 and p=4.
    const long long memoryKiB = hashParameter(stored, "m");
    const long long passes = hashParameter(stored, "t");
    const long long lanes = hashParameter(stored, "p");
    return memoryKiB < 0 || passes < 0 || lanes < 0 ||
           memoryKiB > kFactor * static_cast<long long>(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) ||
           passes > kFactor * static_cast<long long>(crypto_pwhash_OPSLIMIT_INTERACTIVE) || lanes > kFactor;
}

bool passwordMatches(std::string_view stored, std::string_view typed) {
    std::string lower = toLowerAscii(typed);
    // A plain record is lowered too, so capitals in the list do no harm. An empty one matches only
    // an empty entry.
    if (!isHash(stored)) return !stored.empty() ? toLowerAscii(stored) == lower : lower.empty();
    // Has to come before the verification, which spends whatever memory and passes the stored text
    // asks for.
    if (hashTooCostly(stored)) return false;
    if (sodium_init() < 0) return false;
    // The library expects a terminated string, which a string_view does not promise.
    std::string hash(stored);
    return crypto_pwhash_str_verify(hash.c_str(), lower.data(), lower.size()) == 0;
}

// login grants the role by this test and registerUser refuses names by it, so a name added here
// changes both.
bool isGameMasterName(std::string_view name) {
    return equalsIgnoreCaseAscii(name, "Admin") || equalsIgnoreCaseAscii(name, "GameMaster");
}

LoginResult login(const Exchange& ex, std::string_view user, std::string_view password, bool offline) {
    if (offline) return {true, false};
    fetchUserList(ex);
    LoginResult result;
    std::error_code ec;
    // The presence of the file decides, not the result of the fetch, which has already shown its
    // own warning.
    if (!fs::exists(ex.localUserList(), ec)) {
        ex.inform("Userliste kann nicht geoeffnet werden !");
    } else {
        for (const auto& record : readUserList(ex.localUserList())) {
            if (record.name != user) continue;
            if (hashTooCostly(record.password)) {
                // Checking it would hold the login for a minute and take a gigabyte.
                ex.warn("Das gespeicherte Passwort dieses Benutzers ist aufwendiger zu pruefen als jedes, das dieses Programm anlegt; es wird nicht geprueft !");
                continue;
            }
            // The search goes on after a match or a mismatch: where a name occurs twice, either
            // record's password is accepted.
            if (passwordMatches(record.password, password)) result.accepted = true;
        }
    }
    // Removed before the result is looked at, so that the copy with everybody's passwords is
    // deleted after a refused login too.
    fs::remove(ex.localUserList(), ec);
    if (!result.accepted) {
        ex.inform("Passwort nicht korrekt !");
        return result;
    }
    result.gameMaster = isGameMasterName(user);
    return result;
}

Registration registerUser(const Exchange& ex, std::string_view user, std::string_view password,
                          std::string_view email) {
    // Cut before the checks, so that the text tested is the text stored.
    user = user.substr(0, 80);
    password = password.substr(0, 80);
    email = email.substr(0, 80);
    if (user.size() < 4) {
        ex.warn("Username zu kurz ! Mindestens 4 Zeichen !");
        return Registration::Refused;
    }
    if (password.size() < 4) {
        ex.warn("Passwort zu kurz ! Mindestens 4 Zeichen !");
        return Registration::Refused;
    }
    if (email.empty()) {
        ex.warn("Bitte gib deine Email-Adresse ein !");
        return Registration::Refused;
    }
    // A line end inside a field would shift every record after it.
    if (hasControl(user) || hasControl(password) || hasControl(email)) {
        ex.warn(toCp1252("Bitte keine Steuerzeichen in Name, Passwort und Email-Adresse !"));
        return Registration::Refused;
    }
    // The game master's names belong to the installation: whoever registered one would fetch
    // everybody's orders. "alle" addresses every realm, and a ':' ends a message's recipient.
    if (isGameMasterName(user) || equalsIgnoreCaseAscii(user, "alle")) {
        ex.inform("Username existiert schon !");
        return Registration::Refused;
    }
    if (user.find(':') != std::string_view::npos) {
        ex.warn("Der Username darf keinen Doppelpunkt enthalten !");
        return Registration::Refused;
    }
    fetchUserList(ex);
    const fs::path list = ex.localUserList();
    std::error_code ec;
    // Stays NotStored through every failure below; only a successful upload changes it.
    Registration result = Registration::NotStored;
    if (!fs::exists(list, ec)) {
        ex.inform("Userliste kann nicht geoeffnet werden !");
    } else {
        for (const auto& record : readUserList(list)) {
            // Stricter than login, which regards case: "Anna" and "anna" cannot both be
            // registered.
            if (equalsIgnoreCaseAscii(record.name, user)) {
                ex.inform("Username existiert schon !");
                // This return skips the removal at the end, so the copy has to go here.
                fs::remove(list, ec);
                return Registration::Refused;
            }
        }
    }
    std::string hash = hashPassword(password);
    // Without a hash nothing may be appended: a record with an empty password line would accept an
    // empty entry.
    if (fs::exists(list, ec) && !hash.empty()) {
        // The list is whole or replaced whole: appended in memory, written under a temporary name.
        std::FILE* f = std::fopen(list.c_str(), "rb");
        std::string content;
        if (f) {
            char buffer[1 << 14];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) content.append(buffer, n);
            std::fclose(f);
        }
        // Without this, a last line lacking its end would run into the new name as
        // "----------Anna", and the new record's lines would be read in the wrong places.
        if (!content.empty() && content.back() != '\n') content += "\r\n";
        TextWriter record;
        record.line(user);
        record.line(hash);
        record.line(email);
        record.line("----------");
        // f is already closed and serves only as the sign that the list could be opened. Without
        // that test, an unreadable list would be replaced by one holding the new record alone.
        if (f && DataFolder(list.parent_path()).writeFile(list.filename().string(), content + record.text())) {
            if (putUserList(ex)) result = Registration::Registered;
        } else {
            ex.inform("Userliste kann nicht geoeffnet werden !");
        }
    } else if (fs::exists(list, ec)) {
        ex.inform("Userliste kann nicht geoeffnet werden !");
    }
    fs::remove(list, ec);
    return result;
}

}  // namespace torvinel::exchange
