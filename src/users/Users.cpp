/*
 * Implements the password rules, the login and the rewrite of the users table. Passwords are
 * normalised (trimmed, upper-cased, cut to a width) and then either compared as text or hashed and
 * verified with libsodium's Argon2id, while storedForm brings table values into the same shape.
 * Login reads every row into parallel lists and releases the query before asking the column width.
 * It then picks a user through the call-outs and, on success, replaces an old plain-text password
 * by its hash. Each write goes through a Transaction and widens a PostgreSQL password column first
 * when a hash is written.
 */
#include "users/Users.h"
#include "data/Dossier.h"
#include "data/Engine.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include <sodium.h>
#include <algorithm>

namespace tomelia {

namespace {

// Every string hashPassword writes starts with libsodium's Argon2id prefix, so the prefix alone
// tells a hash from plain text.
const QString kHashPrefix = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

bool sodiumReady()
{
    // A function-local static, so sodium_init runs once, on first use; a failed init is remembered
    // and never retried.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A stored password as the login compares it: hashes as they are, old plain text in capitals.
QString storedForm(const QString& value)
{
    const QString t = trimBlanks(value);
    // Trimming comes first so that a hash padded by a char column still counts as one; a hash is
    // never upper-cased because that would change it. Example: " abc " gives "ABC".
    return isPasswordHash(t) ? t : t.toUpper();
}

// Old tables declare password char(8); on PostgreSQL that would cut a hash, so the
// column is widened the first time a hash is written. SQLite ignores declared widths.
bool ensureHashWidth(Engine& connection, QString* error)
{
    if (connection.kind() != EngineKind::PostgreSQL) return true;
    const int width = connection.textColumnWidth("users", "password");
    // A negative width means the engine could not tell, and nothing is altered. A column at least
    // crypto_pwhash_STRBYTES wide holds any hash string, while char(8) gives 8, which is below
    // that, so the column is widened.
    if (width < 0 || width >= int(crypto_pwhash_STRBYTES)) return true;
    return connection.exec("alter table users alter column password type varchar(255)", {}, error);
}

bool storePassword(Engine& connection, const QString& username, const QString& stored, QString* error)
{
    Transaction t(connection, error);
    if (!t.ok()) return false;
    // Plain text and empty passwords never trigger the widening, so a table holding only those
    // keeps its declared width.
    if (isPasswordHash(stored) && !ensureHashWidth(connection, error)) return false;
    if (!connection.exec("update users set password=? where username=?", {stored, username}, error)) return false;
    return t.commit(error);
}

} // namespace

// ---------------------------------------------------------------- passwords

bool isPasswordHash(const QString& stored) { return stored.startsWith(kHashPrefix); }

QString normalizePassword(const QString& typed, int width)
{
    // Example with width 8: " secret99 " gives "SECRET99", and "ABCDEFG HI" is cut to "ABCDEFG "
    // before the second trim drops the blank. A width of 0 or less cuts nothing.
    QString text = trimBlanks(typed).toUpper();
    if (width > 0) text = text.left(width);
    return trimBlanks(text);
}

QString hashPassword(const QString& normalized)
{
    // An empty result means "no hash" to every caller; Login then keeps the row unchanged.
    if (normalized.isEmpty() || !sodiumReady()) return QString();
    const bool fast = qEnvironmentVariableIsSet("TOMELIA_FAST_HASH");
    const QByteArray text = normalized.toUtf8();
    // libsodium writes a NUL-terminated string into this buffer, and fromLatin1 reads it up to the
    // NUL.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, text.constData(), quint64(text.size()),
                              fast ? crypto_pwhash_argon2id_OPSLIMIT_MIN : crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                              fast ? crypto_pwhash_argon2id_MEMLIMIT_MIN : crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return QString();   // out of memory: the caller keeps the previous password
    return QString::fromLatin1(out);
}

bool passwordMatches(const QString& stored, const QString& typed, int width)
{
    const QString given = normalizePassword(typed, width);
    const QString s = storedForm(stored);
    // For plain text, both sides are compared already normalised, so an empty stored password
    // opens with empty typed text.
    if (!isPasswordHash(s)) return s == given;
    if (given.isEmpty() || !sodiumReady()) return false;
    const QByteArray hash = s.toLatin1();
    const QByteArray text = given.toUtf8();
    // The cost parameters are read from the hash string itself, so hashes made with either the
    // fast or the interactive cost verify alike.
    return crypto_pwhash_str_verify(hash.constData(), text.constData(), quint64(text.size())) == 0;
}

int passwordWidth(Engine& connection)
{
    const int width = connection.textColumnWidth("users", "password");
    // Example: char(8) gives 8; varchar(255) after widening, 0 or an unknown -1 all fall back to
    // 8.
    return width > 0 && width < 100 ? width : 8;
}

// ---------------------------------------------------------------- login

bool Login(Engine& connection, const AskPasswordFn& askPassword, const ChooseUserFn& chooseUser)
{
    CurrentUser& user = currentUser();
    user.username.clear();
    user.password.clear();
    // Level "A" before anything is read, so an empty or unreadable table lets the connection go on
    // at administrator level.
    user.priorite = QStringLiteral("A");

    // Four lists indexed by row. storedNames keeps the name exactly as read for the update's where
    // clause, while names are trimmed and upper-cased.
    QStringList names, passwords, levels, storedNames;
    bool hasPassword = false;
    auto q = RunQuery(connection, "select * from users order by username");
    if (q) {
        hasPassword = q->indexOf("password") >= 0;
        while (q->next()) {
            storedNames << q->asString("username");
            names << trimBlanks(q->asString("username")).toUpper();
            passwords << storedForm(q->asString("password"));
            levels << (q->isNull("priorite") ? QStringLiteral("A") : trimBlanks(q->asString("priorite")).toUpper());
        }
    }
    ReleaseQuery(q);
    // Asked only now: PostgreSQL drops the rows of a query still being read when another runs.
    const int width = hasPassword ? passwordWidth(connection) : 8;

    int p = -1;
    if (names.size() == 1) {
        // A single user gets at most three tries. An empty stored password logs in without asking,
        // and a cancel or a missing askPassword stops at once.
        for (int tries = 0; tries < 3 && p < 0; ++tries) {
            if (passwords[0].isEmpty()) {
                p = 0;
                break;
            }
            const std::optional<QString> typed = askPassword ? askPassword() : std::nullopt;
            if (!typed) break;
            p = passwordMatches(passwords[0], *typed, width) ? 0 : -1;
        }
    } else if (names.size() > 1) {
        p = chooseUser ? chooseUser(names, passwords, width) : -1;
        // Any result outside the lists, including negatives below -1, counts as no login.
        if (p < -1 || p >= names.size()) p = -1;
    }

    if (p >= 0) {
        user.username = names[p];
        user.password = passwords[p];
        user.priorite = levels[p];
        // A table without an administrator must not lock everybody out of its upkeep.
        if (!levels.contains(QStringLiteral("A"))) user.priorite = QStringLiteral("A");
        if (!passwords[p].isEmpty() && !isPasswordHash(passwords[p])) {
            // Written by the old program: this is the moment we know the text, so keep its hash instead.
            // A failure (read-only dossier) leaves the row as it was; it still opens.
            const QString hash = hashPassword(normalizePassword(passwords[p], width));
            QString error;
            if (!hash.isEmpty() && storePassword(connection, storedNames[p], hash, &error)) user.password = hash;
        }
    }
    // True also when there are no rows, which includes a failed query.
    return p >= 0 || names.isEmpty();
}

int findUser(const QStringList& names, const QStringList& passwords, int width, const QString& name,
             const QString& password)
{
    const QString wanted = trimBlanks(name).toUpper();
    for (int i = 0; i < names.size(); ++i) {
        // The name first: a hash is costly to verify.
        if (trimBlanks(names[i]).toUpper() == wanted && passwordMatches(passwords.value(i), password, width))
            return i;
    }
    return -1;
}

bool CheckPriorite(const QString& required, bool warn)
{
    const QString level = currentUser().priorite;
    // required is a set of letters. Example: required "AB" with level "C" is refused and warns
    // once when warn is set.
    const bool passed = !level.isEmpty() && required.contains(level);
    if (!passed && warn)
        messages().ask(QString::fromUtf8("   Priorité insuffisante \r\n   Accès refusé") + QString(22, ' '),
                       QStringLiteral("User"), MsgIcon::Warning, int(MsgButton::Ok), MsgButton::Ok);
    return passed;
}

// ---------------------------------------------------------------- user administration

UserLists readUserList(Engine& connection)
{
    UserLists users;
    auto q = RunQuery(connection, "select * from users order by username");
    if (q) {
        // PostgreSQL pads char columns; trimming makes both engines show and compare alike.
        while (q->next()) {
            users.names << trimBlanks(q->asString("username"));
            users.passwords << trimBlanks(q->asString("password"));
            // Unlike Login, nothing is upper-cased here.
            users.priorites << (q->isNull("priorite") ? QStringLiteral("A") : trimBlanks(q->asString("priorite")));
        }
    }
    ReleaseQuery(q);
    return users;
}

bool writeUserList(Engine& connection, const UserLists& users)
{
    QString error;
    bool ok = false;
    {
        Transaction t(connection, &error);
        ok = t.ok();
        // The widening is checked once, before the delete, and only when some password is a hash.
        if (ok && std::any_of(users.passwords.begin(), users.passwords.end(), isPasswordHash))
            ok = ensureHashWidth(connection, &error);
        // Each step runs only while every earlier one succeeded; error then holds the message of
        // the first step that failed.
        ok = ok && connection.exec("delete from users", {}, &error);
        for (qsizetype i = 0; ok && i < users.count(); ++i)
            ok = connection.exec(" insert into users values(?,?,?)",
                                 {users.names[i], users.passwords.value(i), users.priorites.value(i)}, &error);
        ok = ok && t.commit(&error);
    }
    // The Transaction has ended at the closing brace before any message is shown.
    if (!ok) showMessage(error);
    return ok;
}

bool setUserPassword(Engine& connection, const QString& username, const QString& stored)
{
    QString error;
    if (storePassword(connection, username, stored, &error)) return true;
    showMessage(error);
    return false;
}

// Only exact "A" counts; readUserList trims but does not upper-case, so "a" is not counted.
int CountAdmin(const QStringList& priorites) { return int(priorites.count(QStringLiteral("A"))); }

} // namespace tomelia
