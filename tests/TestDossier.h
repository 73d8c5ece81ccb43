#pragma once
// Test dossiers on both engines: a SQLite file made from the model in a temporary folder,
// or a fresh database on the private PostgreSQL server that scripts/test.sh starts.
#include "data/Dossier.h"
#include "data/Engine.h"
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace testing {

inline QString modelPath() { return qEnvironmentVariable("TOMELIA_MODEL"); }
inline QString postgresServer() { return qEnvironmentVariable("TOMELIA_TEST_PG"); }

// Adds the column "engine" with one row per engine.
inline void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

// Creates an empty dossier on the engine and returns its location. Skips the PostgreSQL
// row when no server was given, unless TOMELIA_REQUIRE_PG says one must be there.
#define TEST_NEW_DOSSIER(var, engine, dir)                                                          \
    QString var;                                                                                    \
    do {                                                                                            \
        QString why_;                                                                               \
        var = testing::newDossier(engine, dir, &why_);                                              \
        if (var.isEmpty()) {                                                                        \
            if (why_ == "skip") QSKIP("no PostgreSQL server (TOMELIA_TEST_PG)");                    \
            QFAIL(qPrintable(why_));                                                                \
        }                                                                                           \
    } while (0)

inline QString newDossier(const QString& engine, const QTemporaryDir& dir, QString* why)
{
    QString location;
    if (engine == "sqlite") {
        location = dir.filePath("DBTest" + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".mdb");
    } else {
        const QString server = postgresServer();
        if (server.isEmpty()) {
            *why = qEnvironmentVariableIsSet("TOMELIA_REQUIRE_PG") ? "TOMELIA_TEST_PG is not set" : "skip";
            return QString();
        }
        location = tomelia::DossierLocation::withDatabase(
            server, "t_" + QUuid::createUuid().toString(QUuid::Id128).left(12));
    }
    if (!tomelia::createDossier(location, modelPath(), why))
        return QString();
    return location;
}

} // namespace testing
