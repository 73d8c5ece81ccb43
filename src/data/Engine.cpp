/*
 * Wraps one Qt SQL connection to a dossier held in a SQLite file or on a PostgreSQL server, and
 * hides the differences between the two. DossierLocation turns the user's text into connection
 * settings. open() sets up the connection and the BEGIN/COMMIT/ROLLBACK statements. exec(),
 * query(), scalar() and prepare()/run() pass SQL through translate() and values through
 * toStorage(). On SQLite, dates are stored as day numbers counted from kDayZero, and Query::value
 * turns them back into dates for columns that isDateColumnName flags. begin, commit and rollback
 * share a depth counter, so nested calls join the outer transaction.
 */
#include "data/Engine.h"
#include "data/Schema.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <cmath>

namespace tomelia {

namespace {
// Gives each Engine its own Qt connection name, because Qt keys connections globally by name and a
// second addDatabase under the same name would replace the first engine's connection.
std::atomic<int> g_connCounter{0};
// Day number 0 of the stored day numbers; day 1 is the next calendar day, and so on.
const QDate kDayZero(1899, 12, 30);

QString errorText(const QSqlError& e)
{
    // Prefers the driver's own message, which carries the engine's wording, and falls back to Qt's
    // combined text when the driver gave none.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}
}

// ---------------------------------------------------------------- locations

bool DossierLocation::isPostgresUri(const QString& text)
{
    // Trims first so pasted text with surrounding spaces still counts as a URI; both scheme
    // spellings are recognised in any letter case.
    const QString t = text.trimmed();
    return t.startsWith("postgresql://", Qt::CaseInsensitive) || t.startsWith("postgres://", Qt::CaseInsensitive);
}

DossierLocation DossierLocation::parse(const QString& text)
{
    DossierLocation loc;
    // Anything that is not a postgres URI is taken as a SQLite file path, kept untrimmed.
    if (!isPostgresUri(text)) {
        loc.kind = EngineKind::SQLite;
        loc.path = text;
        return loc;
    }
    loc.kind = EngineKind::PostgreSQL;
    const QUrl url(text.trimmed());
    loc.host = url.host().isEmpty() ? QStringLiteral("127.0.0.1") : url.host();
    loc.port = url.port(5432);
    loc.user = url.userName();
    loc.password = url.password();
    // Drops the leading slash of the path: "/lib" gives "lib", and a URI without a path gives an
    // empty database name.
    loc.database = url.path().mid(1);
    const QUrlQuery q(url);
    if (q.hasQueryItem("user")) loc.user = q.queryItemValue("user");
    if (q.hasQueryItem("password")) loc.password = q.queryItemValue("password");
    if (q.hasQueryItem("host")) loc.host = q.queryItemValue("host");
    return loc;
}

QString DossierLocation::withDatabase(const QString& uri, const QString& database)
{
    QUrl url(uri.trimmed());
    // Only the path changes, so host, port, credentials and query string stay as given.
    url.setPath('/' + database);
    return url.toString();
}

// ---------------------------------------------------------------- day numbers

qint64 toDayNumber(const QDate& d) { return kDayZero.daysTo(d); }

double toDayNumber(const QDateTime& dt)
{
    const double day = double(kDayZero.daysTo(dt.date()));
    // Example: noon two days after kDayZero gives 2 + 43200000/86400000 = 2.5.
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return day + frac;
}

QVariant fromDayNumber(double n)
{
    // Uses floor, not truncation, so a negative number still splits into a whole day and a
    // fraction in [0, 1).
    const double whole = std::floor(n);
    const QDate d = kDayZero.addDays(qint64(whole));
    const double frac = n - whole;
    // Fractions under 1e-9 of a day count as whole, so a date stored as an integer by toStorage
    // comes back as a bare QDate; 2.5 gives a QDateTime at 12:00 two days after kDayZero.
    if (frac < 1e-9)
        return d;
    // The modulo keeps a fraction that rounds up to a full 86400000 ms as 00:00 of the same date
    // rather than an invalid time.
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(std::lround(frac * 86400000.0)) % 86400000));
}

// ---------------------------------------------------------------- Query

Query::Query(QSqlQuery&& q, EngineKind kind) : m_q(std::move(q)), m_kind(kind)
{
    // Reads the column names once from the result's record; m_names, m_isDate and m_index all use
    // the column position.
    const QSqlRecord rec = m_q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        m_names << name;
        // isDateColumnName decides from the name alone which columns value() converts.
        m_isDate << isDateColumnName(name);
        if (!m_index.contains(name.toLower()))   // the first of equal names wins
            m_index.insert(name.toLower(), i);
    }
}

bool Query::next() { return m_q.next(); }

// Keys were stored lower-cased, so lookups ignore case; an unknown name gives -1, which value()
// passes to the driver unchanged and isNull() treats as null.
int Query::indexOf(const QString& name) const { return m_index.value(name.toLower(), -1); }

QVariant Query::value(int i) const
{
    QVariant v = m_q.value(i);
    // Out-of-range indexes, columns not flagged as dates and nulls come back as read, as does
    // everything on PostgreSQL, whose driver already returns date types.
    if (i < 0 || i >= m_isDate.size() || !m_isDate[i] || v.isNull())
        return v;
    if (m_kind == EngineKind::SQLite) {
        bool ok = false;
        const double n = v.toDouble(&ok);
        // A non-text number in a date column is a day number as written by toStorage.
        if (ok && v.typeId() != QMetaType::QString)
            return fromDayNumber(n);
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            bool isNum = false;
            // Text is tried first as a day number such as "2.5", then as an ISO date from its
            // first ten characters, so text with a time after the date yields just the date; text
            // matching neither is returned unchanged.
            const double m = s.toDouble(&isNum);
            if (isNum) return fromDayNumber(m);
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (d.isValid()) return d;
        }
    }
    return v;
}

QVariant Query::value(const QString& name) const { return value(indexOf(name)); }

bool Query::isNull(const QString& name) const
{
    const int i = indexOf(name);
    // Tests the raw driver value, not the converted one; an unknown column counts as null.
    return i < 0 || m_q.value(i).isNull();
}

QString Query::asString(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull()) return QString();
    // Dates are shown day first; date-times keep their seconds.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString("dd/MM/yyyy hh:mm:ss");
    return v.toString();
}

int Query::asInt(const QString& name, bool* ok) const
{
    const QVariant v = value(name);
    bool good = false;
    int r = 0;
    if (!v.isNull() && v.isValid()) {
        // Text is trimmed and must parse as a whole integer, so "  42 " gives 42 but "4.5" fails;
        // other types go through a double rounded to nearest, so 2.5 gives 3.
        if (v.typeId() == QMetaType::QString)
            r = v.toString().trimmed().toInt(&good);
        else {
            const double d = v.toDouble(&good);
            r = good ? int(std::llround(d)) : 0;
        }
    }
    // On failure ok is false and the result is 0, so only ok tells a stored 0 from an unreadable
    // value.
    if (ok) *ok = good;
    return good ? r : 0;
}

double Query::asDouble(const QString& name, bool* ok) const
{
    const QVariant v = value(name);
    bool good = false;
    // Null yields 0.0 with ok false.
    const double d = v.isNull() ? 0.0 : v.toDouble(&good);
    if (ok) *ok = good;
    return good ? d : 0.0;
}

QDate Query::asDate(const QString& name) const
{
    const QVariant v = value(name);
    // A date-time loses its time; any other value goes through QVariant's own date conversion,
    // which gives an invalid date for non-dates.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

// ---------------------------------------------------------------- Engine

Engine::Engine() : m_connName(QStringLiteral("tomelia_%1").arg(++g_connCounter)) {}

Engine::~Engine()
{
    // Closes first, then releases this object's handle before removeDatabase, since Qt expects no
    // QSqlDatabase for a connection to stay in use when it is removed.
    close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connName))
        QSqlDatabase::removeDatabase(m_connName);
}

QSqlDatabase Engine::database() const { return m_db; }

// isValid guards the default handle held before any open().
bool Engine::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

QString Engine::translate(const QString& sql) const
{
    auto it = m_translated.constFind(sql);
    if (it != m_translated.constEnd()) return it.value();
    const QString t = translateSql(sql, m_kind);
    // Keyed by the untranslated text; once more than 2000 entries are held, the whole cache is
    // emptied before the new one is added, which bounds memory when callers build statements with
    // values inline.
    if (m_translated.size() > 2000) m_translated.clear();   // statements built with values vary without end
    m_translated.insert(sql, t);
    return t;
}

bool Engine::control(QSqlQuery& q)
{
    // On SQLite the statement was prepared in open() and simply runs again; on PostgreSQL it was
    // never prepared, so its text is looked up by the query object's address, which is why open()
    // records each control statement in m_controlText.
    return m_kind == EngineKind::SQLite ? q.exec() : q.exec(m_controlText.value(&q));
}

void Engine::clearCaches()
{
    // Must run before the connection is closed or replaced, since every cached QSqlQuery belongs
    // to the old connection and the m_controlText keys are the addresses of those queries.
    m_controlText.clear();
    m_prepared.clear();
    m_begin.reset();
    m_commit.reset();
    m_rollback.reset();
}

bool Engine::open(const QString& location, QString* error, bool allowCreate)
{
    // Each open starts over. A pending transaction is rolled back, translations are dropped
    // because they depend on the engine kind, and the previous connection of this name is removed
    // after the handle is released.
    close();
    const DossierLocation loc = DossierLocation::parse(location);
    m_kind = loc.kind;
    m_location = location;
    m_translated.clear();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connName))
        QSqlDatabase::removeDatabase(m_connName);

    if (loc.kind == EngineKind::SQLite) {
        // Without allowCreate a missing file is refused here, because SQLite would otherwise
        // create an empty database at that path.
        if (!allowCreate && !QFileInfo(loc.path).isFile()) {
            if (error) *error = QStringLiteral("Fichier introuvable : %1").arg(loc.path);
            return false;
        }
        m_db = QSqlDatabase::addDatabase("QSQLITE", m_connName);
        QSqlDatabase& db = m_db;
        db.setDatabaseName(loc.path);
        // Waits up to 10000 ms for another connection's lock before a statement fails as busy.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        if (!db.open()) {
            if (error) *error = errorText(db.lastError());
            return false;
        }
        QSqlQuery q(db);
        // A file that is not a database (the offer file, say) fails here, not later.
        if (!q.exec("PRAGMA journal_mode=WAL") || !q.exec("PRAGMA synchronous=FULL")
            || !q.exec("select count(*) from sqlite_master")) {
            if (error) *error = errorText(q.lastError());
            // Releases the query before closing the database so no active statement holds the
            // connection; m_db stays set, so isOpen() is false and the next open() removes it.
            q = QSqlQuery();
            db.close();
            return false;
        }
        q.exec("PRAGMA foreign_keys=OFF");
    } else {
        m_db = QSqlDatabase::addDatabase("QPSQL", m_connName);
        QSqlDatabase& db = m_db;
        db.setHostName(loc.host);
        db.setPort(loc.port);
        db.setUserName(loc.user);
        db.setPassword(loc.password);
        db.setDatabaseName(loc.database);
        // Gives up on an unreachable server after 10 seconds instead of waiting indefinitely.
        db.setConnectOptions("connect_timeout=10");
        if (!db.open()) {
            if (error) *error = errorText(db.lastError());
            return false;
        }
        QSqlQuery q(db);
        q.exec("SET client_min_messages = warning");
        // ISO output and day-first reading of ambiguous day/month input, matching the day-first
        // order Query::asString shows.
        q.exec("SET datestyle = 'ISO, DMY'");
    }
    m_depth = 0;
    m_rollbackOnly = false;
    // SQLite compiles these once; PostgreSQL cannot prepare transaction control and
    // runs the text each time.
    auto prepared = [this](const char* sql) {
        auto q = std::make_unique<QSqlQuery>(m_db);
        if (m_kind == EngineKind::SQLite) q->prepare(QString::fromLatin1(sql));
        // Recorded for both engines, though control() reads the text only on PostgreSQL.
        m_controlText[q.get()] = QString::fromLatin1(sql);
        return q;
    };
    // IMMEDIATE takes SQLite's write lock when the transaction starts rather than at its first
    // write.
    m_begin = prepared(m_kind == EngineKind::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
    m_commit = prepared("COMMIT");
    m_rollback = prepared("ROLLBACK");
    return true;
}

void Engine::close()
{
    // Uses a fresh query because the cached ROLLBACK is freed by clearCaches just below, so an
    // unfinished transaction is rolled back, not committed, on close.
    if (m_depth > 0 && isOpen()) QSqlQuery(m_db).exec("ROLLBACK");
    clearCaches();
    if (m_db.isValid() && m_db.isOpen()) m_db.close();
    m_depth = 0;
}

bool Engine::prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error)
{
    const QString text = translate(sql);
    bool ok;
    // Without parameters the translated text runs directly; otherwise it is prepared and the
    // values are bound in order after toStorage.
    if (params.isEmpty()) {
        ok = q.exec(text);
    } else {
        ok = q.prepare(text);
        if (ok) {
            for (const QVariant& p : params)
                q.addBindValue(toStorage(p));
            ok = q.exec();
        }
    }
    if (!ok && error)
        *error = errorText(q.lastError());
    return ok;
}

bool Engine::exec(const QString& sql, const QVariantList& params, QString* error)
{
    if (!isOpen()) {
        if (error) *error = QStringLiteral("Aucune base de données ouverte");
        return false;
    }
    // Jet drops a view with "drop table"; the engines want "drop view".
    static const QRegularExpression dropRe(QStringLiteral("^\\s*drop\\s+table\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*;?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString statement = sql;
    const auto m = dropRe.match(sql);
    // Example: "DROP TABLE q_view;" on a view becomes "drop view q_view" on SQLite and "drop view
    // q_view cascade" on PostgreSQL; the pattern accepts only one plain identifier, and a real
    // table is left alone.
    if (m.hasMatch() && viewExists(m.captured(1)))
        statement = "drop view " + m.captured(1) + (m_kind == EngineKind::PostgreSQL ? " cascade" : "");
    if (m_kind == EngineKind::PostgreSQL && m_depth > 0) {
        // A failed statement must not poison the surrounding transaction.
        QSqlQuery sp(m_db);
        // Savepoints exist only inside a transaction, hence m_depth > 0; each one is released or
        // rolled back before exec returns, so the fixed name never stacks.
        sp.exec("SAVEPOINT tomelia_stmt");
        const bool ok = runStatement(statement, params, error);
        sp.exec(ok ? "RELEASE SAVEPOINT tomelia_stmt" : "ROLLBACK TO SAVEPOINT tomelia_stmt");
        return ok;
    }
    return runStatement(statement, params, error);
}

bool Engine::runStatement(const QString& sql, const QVariantList& params, QString* error)
{
    // Statements without parameters run through a throwaway query and are not cached.
    if (params.isEmpty()) {
        QSqlQuery q(m_db);
        return prepareAndRun(q, sql, params, error);
    }
    // The cache is keyed by the untranslated text, so a batch insert's full-size statement is
    // prepared once; above 200 entries the cache is emptied.
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        auto q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        if (!q->prepare(translate(sql))) {
            if (error) *error = errorText(q->lastError());
            return false;
        }
        if (m_prepared.size() > 200) m_prepared.clear();
        it = m_prepared.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = *it->second;
    // Binds by position, overwriting the values of the previous run.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, toStorage(params[i]));
    const bool ok = q.exec();
    if (!ok && error) *error = errorText(q.lastError());
    // finish() frees the result so the cached statement can run again without the driver seeing it
    // as still active.
    q.finish();
    return ok;
}

std::unique_ptr<Query> Engine::query(const QString& sql, const QVariantList& params, QString* error)
{
    if (!isOpen()) {
        if (error) *error = QStringLiteral("Aucune base de données ouverte");
        return nullptr;
    }
    QSqlQuery q(database());
    q.setForwardOnly(true);
    // Same savepoint guard as exec: a refused read returns null and leaves the PostgreSQL
    // transaction usable.
    if (m_kind == EngineKind::PostgreSQL && m_depth > 0) {
        QSqlQuery sp(database());
        sp.exec("SAVEPOINT tomelia_query");
        const bool ok = prepareAndRun(q, sql, params, error);
        sp.exec(ok ? "RELEASE SAVEPOINT tomelia_query" : "ROLLBACK TO SAVEPOINT tomelia_query");
        if (!ok) return nullptr;
    } else if (!prepareAndRun(q, sql, params, error)) {
        return nullptr;
    }
    // Query takes ownership of the executed QSqlQuery, so rows are fetched only as next() is
    // called.
    return std::make_unique<Query>(std::move(q), m_kind);
}

QSqlQuery Engine::prepare(const QString& sql, QString* error)
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    // The query is returned even when preparation failed, with error set; run() on it then fails.
    if (!q.prepare(translate(sql)) && error)
        *error = errorText(q.lastError());
    return q;
}

bool Engine::run(QSqlQuery& prepared, const QVariantList& params, QString* error)
{
    // Binds by position and runs without a savepoint, even inside a PostgreSQL transaction.
    for (int i = 0; i < params.size(); ++i)
        prepared.bindValue(i, toStorage(params[i]));
    if (prepared.exec())
        return true;
    if (error) *error = errorText(prepared.lastError());
    return false;
}

QVariant Engine::scalar(const QString& sql, const QVariantList& params, QString* error)
{
    auto q = query(sql, params, error);
    // Gives an invalid QVariant both for a refused query and for an empty result; value(0) applies
    // the date conversion.
    if (!q || !q->next())
        return QVariant();
    return q->value(0);
}

bool Engine::begin(QString* error)
{
    // A nested begin only counts; no SQL is sent and any rollback-only mark from an inner rollback
    // stays.
    if (m_depth > 0) {
        ++m_depth;
        return true;
    }
    // m_begin is null before the first open() and after close().
    if (!m_begin || !control(*m_begin)) {
        if (error) *error = m_begin ? errorText(m_begin->lastError()) : QStringLiteral("Aucune base de données ouverte");
        return false;
    }
    m_depth = 1;
    m_rollbackOnly = false;
    return true;
}

bool Engine::commit(QString* error)
{
    // With no transaction, commit returns false without setting error.
    if (m_depth == 0) return false;
    // An inner commit only decrements and returns false once an inner rollback has doomed the
    // transaction. Example: begin, begin, rollback, commit makes that commit send ROLLBACK and
    // report "Transaction annulée".
    if (--m_depth > 0) return !m_rollbackOnly;
    if (m_rollbackOnly) {
        control(*m_rollback);
        if (error) *error = QStringLiteral("Transaction annulée");
        return false;
    }
    // After a failed COMMIT a ROLLBACK is sent so the connection does not stay inside a
    // transaction; m_depth is already 0.
    if (!control(*m_commit)) {
        if (error) *error = errorText(m_commit->lastError());
        control(*m_rollback);
        return false;
    }
    return true;
}

void Engine::rollback()
{
    // A rollback without a transaction is ignored. An inner rollback cannot undo part of the work,
    // so it marks the whole transaction to be rolled back by the outermost commit or rollback.
    if (m_depth == 0) return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    control(*m_rollback);
    m_rollbackOnly = false;
}

QVariant Engine::toStorage(const QVariant& v) const
{
    // PostgreSQL takes dates natively; on SQLite a QDate becomes an integer day number, so two
    // days after kDayZero stores 2.
    if (v.isNull() || m_kind != EngineKind::SQLite)
        return v;
    if (v.typeId() == QMetaType::QDate)
        return qlonglong(toDayNumber(v.toDate()));
    if (v.typeId() == QMetaType::QDateTime) {
        const double n = toDayNumber(v.toDateTime());
        // A date-time at midnight is stored as an integer, the same as the plain date, so equality
        // tests against date values match; noon stores 2.5.
        if (n == std::floor(n)) return qlonglong(n);
        return n;
    }
    return v;
}

bool Engine::tableExists(const QString& name) const
{
    QSqlQuery q(database());
    // SQLite names are compared ignoring case. PostgreSQL catalogues hold unquoted names in lower
    // case, so the argument is lowered to match; only the current schema is searched.
    if (m_kind == EngineKind::SQLite) {
        q.prepare("select 1 from sqlite_master where type='table' and lower(name)=lower(?)");
    } else {
        q.prepare("select 1 from information_schema.tables where table_schema=current_schema() "
                  "and table_type='BASE TABLE' and table_name=lower(?)");
    }
    q.addBindValue(name);
    return q.exec() && q.next();
}

bool Engine::viewExists(const QString& name) const
{
    QSqlQuery q(database());
    if (m_kind == EngineKind::SQLite)
        q.prepare("select 1 from sqlite_master where type='view' and lower(name)=lower(?)");
    else
        q.prepare("select 1 from information_schema.views where table_schema=current_schema() and table_name=lower(?)");
    q.addBindValue(name);
    return q.exec() && q.next();
}

int Engine::textColumnWidth(const QString& table, const QString& column) const
{
    QSqlQuery q(database());
    if (m_kind == EngineKind::SQLite) {
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!ident.match(table).hasMatch()) return -1;
        if (!q.exec("PRAGMA table_info(" + table + ")")) return -1;
        static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
        while (q.next()) {
            // table_info gives the column name in field 1 and the declared type in field 2;
            // "varchar(40)" yields 40, and a type without "(n)" yields -1.
            if (q.value(1).toString().compare(column, Qt::CaseInsensitive) != 0) continue;
            const auto m = width.match(q.value(2).toString());
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        }
        return -1;
    }
    q.prepare("select character_maximum_length from information_schema.columns "
              "where table_schema=current_schema() and table_name=lower(?) and column_name=lower(?)");
    q.addBindValue(table);
    q.addBindValue(column);
    // character_maximum_length is null for non-character columns, which gives -1.
    if (q.exec() && q.next() && !q.value(0).isNull())
        return q.value(0).toInt();
    return -1;
}

bool Engine::backupTo(const QString& target, QString* error)
{
    if (m_kind != EngineKind::SQLite) {
        if (error) *error = QStringLiteral("La copie de sauvegarde d'une base PostgreSQL se fait avec pg_dump.");
        return false;
    }
    QSqlQuery q(database());
    // VACUUM INTO has SQLite write a consistent copy while this connection stays open; the target
    // path is bound as a parameter.
    q.prepare("VACUUM INTO ?");
    q.addBindValue(target);
    if (!q.exec()) {
        if (error) *error = errorText(q.lastError());
        return false;
    }
    return true;
}

bool Engine::isUniqueViolation(const QString& errorText)
{
    // Matches SQLite's message, PostgreSQL's message or SQLSTATE 23505, PostgreSQL's code for
    // unique violations, so callers can test an error without knowing the engine.
    return errorText.contains("UNIQUE constraint failed", Qt::CaseInsensitive)
        || errorText.contains("duplicate key", Qt::CaseInsensitive)
        || errorText.contains("23505");
}

} // namespace tomelia
