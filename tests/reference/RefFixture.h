#pragma once
// What the reference-data tests share: opening a test dossier through the data module,
// running fixture statements, and making the engine itself refuse a write.
#include "TestDossier.h"
#include "data/Dossier.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include <QSqlError>
#include <QSqlQuery>

namespace testing {

inline QStringList engines() { return {"sqlite", "postgresql"}; }

inline bool openDossier(tomelia::Tfdb& db, const QString& location)
{
    return tomelia::OpenDatabase(&db, location, tomelia::kVersionTag, tomelia::kDatabasePassword) == tomelia::OpenOk;
}

inline void exec(tomelia::Engine& e, const QString& sql, const QVariantList& params = {})
{
    QString error;
    QVERIFY2(e.exec(sql, params, &error), qPrintable(sql + " : " + error));
}

inline int count(tomelia::Engine& e, const QString& sql, const QVariantList& params = {})
{
    return e.scalar(sql, params).toInt();
}

// Statements given to the engine as they are, past the translation layer.
inline void execRaw(tomelia::Engine& e, const QString& sql)
{
    QSqlQuery q(e.database());
    QVERIFY2(q.exec(sql), qPrintable(sql + " : " + q.lastError().text()));
}

inline const char* kRefusal = "refus de la base";

// The engine refuses every `event` (insert, update, delete) on the table from now on, or
// only on the rows meeting `when` (say "old.code=3"): a trigger that raises, the way a
// constraint or a permission would.
inline void refuse(tomelia::Engine& e, const QString& table, const QString& event, const QString& when = {})
{
    const QString name = "refuse_" + table + "_" + event;
    const QString cond = when.isEmpty() ? QString() : " when (" + when + ")";
    if (e.kind() == tomelia::EngineKind::SQLite) {
        execRaw(e, QStringLiteral("create trigger %1 before %2 on %3 for each row%4 begin select raise(abort, '%5'); end")
                       .arg(name, event, table, cond, kRefusal));
    } else {
        execRaw(e, QStringLiteral("create or replace function tomelia_refuse() returns trigger language plpgsql "
                                  "as $$ begin raise exception '%1'; end $$").arg(kRefusal));
        execRaw(e, QStringLiteral("create trigger %1 before %2 on %3 for each row%4 execute function tomelia_refuse()")
                       .arg(name, event, table, cond));
    }
}

// Every row of a table in key order, one line each: to tell whether a table was touched.
inline QStringList dump(tomelia::Engine& e, const QString& table)
{
    QStringList rows;
    const QString key = tomelia::primaryKeyOf(table);
    auto q = e.query("select * from " + table + (key.isEmpty() ? QString() : " order by " + key));
    if (!q) return {"unreadable " + table};
    while (q->next()) {
        QStringList cells;
        for (int i = 0; i < q->columnCount(); ++i) cells << q->value(i).toString();
        rows << cells.join('|');
    }
    return rows;
}

} // namespace testing
