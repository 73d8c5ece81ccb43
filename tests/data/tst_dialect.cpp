// Translation of the system's statements into each engine's dialect, as text.
#include "data/SqlDialect.h"
#include <QTest>

using tomelia::EngineKind;

// Compares translateSql's text output against expected strings, without opening any database.
class TstDialect : public QObject {
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
};

void TstDialect::translate_data()
{
    // Each row is a Jet-style statement and its expected SQLite and PostgreSQL texts.
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");

    // IIf becomes a CASE wrapped in parentheses, and a nested IIf is translated inside it.
    // left(c,2) becomes substr(c,1,2) for SQLite only.
    QTest::newRow("iif") << "select IIf(a=0,b,0) AS r from t"
                         << "select (CASE WHEN a=0 THEN b ELSE 0 END) AS r from t"
                         << "select (CASE WHEN a=0 THEN b ELSE 0 END) AS r from t";
    QTest::newRow("nested iif and function in argument")
        << "sum(iif(x is null,0,iif(left(c,2)='ab',1,2)))"
        << "sum((CASE WHEN x is null THEN 0 ELSE (CASE WHEN substr(c,1,2)='ab' THEN 1 ELSE 2 END) END))"
        << "sum((CASE WHEN x is null THEN 0 ELSE (CASE WHEN left(c,2)='ab' THEN 1 ELSE 2 END) END))";
    QTest::newRow("comma inside a string argument")
        << "IIf(a='x,y',1,2)" << "(CASE WHEN a='x,y' THEN 1 ELSE 2 END)" << "(CASE WHEN a='x,y' THEN 1 ELSE 2 END)";
    // For SQLite, Date() turns into an integer day count built from julianday. The year/month/day
    // row adds the same offset back before strftime.
    QTest::newRow("today") << "d+n-Date()" << "d+n-CAST(julianday('now','localtime') - 2415018.5 AS INTEGER)"
                           << "d+n-CURRENT_DATE";
    QTest::newRow("year month day")
        << "year(h.d)*10000+month(h.d)*100+day(h.d)"
        << "CAST(strftime('%Y', (h.d) + 2415018.5) AS INTEGER)*10000+CAST(strftime('%m', (h.d) + 2415018.5) AS INTEGER)*100"
           "+CAST(strftime('%d', (h.d) + 2415018.5) AS INTEGER)"
        << "CAST(EXTRACT(YEAR FROM (h.d)) AS INTEGER)*10000+CAST(EXTRACT(MONTH FROM (h.d)) AS INTEGER)*100"
           "+CAST(EXTRACT(DAY FROM (h.d)) AS INTEGER)";
    QTest::newRow("brackets") << "[qv_x].nbr" << "qv_x.nbr" << "qv_x.nbr";
    // "+" becomes "||" only where one side is a quoted literal, so n+1 stays.
    QTest::newRow("plus joins texts beside a literal")
        << "c.code=t.c5+'000' and 'a' + b and n+1"
        << "c.code=t.c5||'000' and 'a' || b and n+1" << "c.code=t.c5||'000' and 'a' || b and n+1";
    // Dates are read day first ('05/01/2026' becomes '2026-01-05'). Impossible or partial dates
    // stay as written.
    QTest::newRow("date literal") << "values(1,'05/01/2026',3)" << "values(1,46027,3)"
                                  << "values(1,'2026-01-05',3)";
    QTest::newRow("not a date") << "where t='31/02/2026' or t='1/2'" << "where t='31/02/2026' or t='1/2'"
                                << "where t='31/02/2026' or t='1/2'";
    QTest::newRow("quoted apostrophes and keywords in strings untouched")
        << "insert into t values('l''IIf(a,b,c) left(x,1)')"
        << "insert into t values('l''IIf(a,b,c) left(x,1)')" << "insert into t values('l''IIf(a,b,c) left(x,1)')";
    // Names that merely begin like a function, such as date_op or left_x, are kept.
    QTest::newRow("column named like a function stays")
        << "select date_op, left_x from t" << "select date_op, left_x from t" << "select date_op, left_x from t";
}

void TstDialect::translate()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    // The Jet input is itself the source, so only the two target engines are checked.
    QCOMPARE(tomelia::translateSql(jet, EngineKind::SQLite), sqlite);
    QCOMPARE(tomelia::translateSql(jet, EngineKind::PostgreSQL), postgres);
}

QTEST_GUILESS_MAIN(TstDialect)
#include "tst_dialect.moc"
