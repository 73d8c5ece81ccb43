#pragma once
// Users and access: the login against the dossier's users table, the access check, the
// stored form of passwords and the rewrite of the table by the user list. The dialogs
// live in the UI library and reach the login through the call-outs below.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tomelia {

class Engine;

// ---- passwords

// Stored passwords are Argon2id hashes of the normalised text; an empty password stays
// empty. Rows written by the old program hold the text itself and are still accepted.
bool isPasswordHash(const QString& stored);
// What is compared: trimmed, upper-cased, cut to the width the passwords were set with.
QString normalizePassword(const QString& typed, int width);
// Hash of an already normalised password; empty for an empty one. TOMELIA_FAST_HASH
// selects the smallest cost (tests only).
QString hashPassword(const QString& normalized);
// Whether the typed text opens a stored password (hash, old plain text or empty).
bool passwordMatches(const QString& stored, const QString& typed, int width);
// Comparison width: the declared width of users.password when below 100, else 8 (a
// column widened to hold hashes keeps the width its passwords were set with).
int passwordWidth(Engine& connection);

// ---- login

// AskPassword: the typed text, nothing when cancelled.
using AskPasswordFn = std::function<std::optional<QString>()>;
// ChooseUser (names, stored passwords, width): position of the user who logged in, negative otherwise.
using ChooseUserFn = std::function<int(const QStringList& names, const QStringList& passwords, int width)>;

// Logs in against the users table and sets currentUser(); true lets the connection proceed.
// An old plain-text password is replaced by its hash at a successful login.
bool Login(Engine& connection, const AskPasswordFn& askPassword, const ChooseUserFn& chooseUser);
// The check of the user-choice dialog: first position whose name equals the typed name
// (trimmed, upper-cased) and whose password the typed password opens; -1 when none.
int findUser(const QStringList& names, const QStringList& passwords, int width, const QString& name,
             const QString& password);
// Whether the logged-in user's level is one of the required letters; warns when asked to.
bool CheckPriorite(const QString& required, bool warn);

// ---- user administration

// One entry per user, in the order of the table's user names.
struct UserLists {
    QStringList names, passwords, priorites;
    qsizetype count() const { return names.size(); }
};
// The table as the user list shows it: trimmed of the engine's padding; a null name or
// password reads as empty, a null level as "A". An unreadable table gives empty lists.
UserLists readUserList(Engine& connection);
// Replaces the table by the lists in one transaction. A failure keeps the previous table,
// shows the engine's message and returns false.
bool writeUserList(Engine& connection, const UserLists& users);
// Stores one user's password (already in stored form); shows the engine's message on failure.
bool setUserPassword(Engine& connection, const QString& username, const QString& stored);
// Number of entries whose level is exactly "A".
int CountAdmin(const QStringList& priorites);

// ---- entry operations of the user windows (defined in the UI library)

// The user list over the table; true when the table was rewritten.
bool Edit_Users(Engine& connection);
// The logged-in user's own password; true when a new one was accepted. On an empty
// table it opens the user list instead.
bool Change_Password(Engine& connection);

} // namespace tomelia
