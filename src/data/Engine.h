#pragma once
// The engine layer: one connection to a dossier, on SQLite (a file) or PostgreSQL
// (a postgresql:// URI). Statements are taken as the system writes them and
// translated here; values typed by a person always travel as bound parameters.
#include "data/SqlDialect.h"
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <unordered_map>

namespace tomelia {

// Where a dossier lives: a file path, or a PostgreSQL connection.
struct DossierLocation {
    EngineKind kind = EngineKind::SQLite;
    QString path;                  // SQLite file
    QString host, user, password, database;
    int port = 5432;

    static bool isPostgresUri(const QString& text);
    static DossierLocation parse(const QString& text);
    // The URI with another database name (to reach the server's maintenance database).
    static QString withDatabase(const QString& uri, const QString& database);
};

// Day numbers as stored by SQLite: 0 is 30/12/1899, the fraction is the time of day.
double toDayNumber(const QDateTime& dt);
qint64 toDayNumber(const QDate& d);
QVariant fromDayNumber(double n);   // a QDate when whole, else a QDateTime

// A read query walked from first to last row; columns by name, any letter case.
class Query {
public:
    Query(QSqlQuery&& q, EngineKind kind);
    bool next();
    int columnCount() const { return m_names.size(); }
    QString columnName(int i) const { return m_names.value(i); }
    int indexOf(const QString& name) const;   // -1 when absent
    // Logical value: dates of SQLite come back as QDate/QDateTime, like on PostgreSQL.
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const;
    QString asString(const QString& name) const;            // trimmed of nothing; empty for null
    int asInt(const QString& name, bool* ok = nullptr) const;
    double asDouble(const QString& name, bool* ok = nullptr) const;
    QDate asDate(const QString& name) const;
    QSqlQuery& raw() { return m_q; }

private:
    QSqlQuery m_q;
    EngineKind m_kind;
    QStringList m_names;
    QVector<bool> m_isDate;
    QHash<QString, int> m_index;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens a file path (SQLite, created when missing only if allowCreate) or a postgresql:// URI.
    bool open(const QString& location, QString* error = nullptr, bool allowCreate = false);
    void close();
    bool isOpen() const;
    EngineKind kind() const { return m_kind; }
    QString location() const { return m_location; }
    QSqlDatabase database() const;

    // Translations are kept: the same statements come back on every loan, every row.
    QString translate(const QString& sql) const;

    // Runs a statement that returns no rows. Drop of a view spelt "drop table" is understood.
    bool exec(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);
    // Opens a read query; null (and error set) when the engine refuses it.
    std::unique_ptr<Query> query(const QString& sql, const QVariantList& params = {},
                                 QString* error = nullptr);
    // A statement prepared once and run many times (bulk loads, hot paths).
    QSqlQuery prepare(const QString& sql, QString* error = nullptr);
    bool run(QSqlQuery& prepared, const QVariantList& params, QString* error = nullptr);
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

    // Write transactions: IMMEDIATE on SQLite so the rule checks, the inserts and the
    // counters are taken under one lock. Nested calls join the outer transaction.
    bool begin(QString* error = nullptr);
    bool commit(QString* error = nullptr);
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    QVariant toStorage(const QVariant& v) const;
    bool tableExists(const QString& name) const;
    bool viewExists(const QString& name) const;
    // Declared width of a text column (char(n)/varchar(n)), -1 when unknown.
    int textColumnWidth(const QString& table, const QString& column) const;

    // Online copy of an open SQLite dossier to a file (never a raw copy of a file in use).
    bool backupTo(const QString& target, QString* error = nullptr);

    static bool isUniqueViolation(const QString& errorText);

private:
    bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error);
    bool runStatement(const QString& sql, const QVariantList& params, QString* error);
    void clearCaches();
    bool control(QSqlQuery& q);
    QHash<const QSqlQuery*, QString> m_controlText;
    QString m_connName;
    QSqlDatabase m_db;
    mutable QHash<QString, QString> m_translated;
    // Parameterised statements stay prepared for the life of the connection.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    std::unique_ptr<QSqlQuery> m_begin, m_commit, m_rollback;
    QString m_location;
    EngineKind m_kind = EngineKind::SQLite;
    int m_depth = 0;
    bool m_rollbackOnly = false;
};

// Rolls back unless commit() was reached.
class Transaction {
public:
    explicit Transaction(Engine& e, QString* error = nullptr) : m_e(e) { m_ok = e.begin(error); }
    ~Transaction() { if (m_ok && !m_done) m_e.rollback(); }
    bool ok() const { return m_ok; }
    bool commit(QString* error = nullptr) { m_done = true; return m_ok && m_e.commit(error); }
private:
    Engine& m_e;
    bool m_ok = false;
    bool m_done = false;
};

} // namespace tomelia
