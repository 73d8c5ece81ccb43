#pragma once
// Users tables written and read back in a form tests can state in one line.
#include "data/Engine.h"
#include "settings/Helpers.h"
#include "users/Users.h"

namespace testing {

// "NAME|password|level"; a password written "#TEXT" is stored as the hash of TEXT,
// anything else as it stands (the old program's plain text).
inline tomelia::UserLists usersFrom(const QStringList& rows)
{
    tomelia::UserLists u;
    for (const QString& row : rows) {
        const QStringList f = row.split('|');
        u.names << f[0];
        u.passwords << (f[1].startsWith('#') ? tomelia::hashPassword(f[1].mid(1)) : f[1]);
        u.priorites << f[2];
    }
    return u;
}

// The table as "NAME|password|level", in the order of the names.
inline QStringList tableRows(tomelia::Engine& e)
{
    QStringList out;
    auto q = e.query("select * from users order by username");
    while (q && q->next())
        out << tomelia::trimBlanks(q->asString("username")) + '|' + tomelia::trimBlanks(q->asString("password")) + '|'
                   + tomelia::trimBlanks(q->asString("priorite"));
    return out;
}

inline QStringList tableNames(tomelia::Engine& e)
{
    QStringList out;
    for (const QString& row : tableRows(e)) out << row.section('|', 0, 0);
    return out;
}

inline QString storedPassword(tomelia::Engine& e, const QString& name)
{
    return tomelia::trimBlanks(e.scalar("select password from users where username=?", {name}).toString());
}

} // namespace testing
