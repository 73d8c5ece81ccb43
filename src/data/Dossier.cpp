/*
 * Picks, creates, opens and closes a dossier for the windows, which plug in through
 * ConnectContext, the login hook and the progress sink. Connect takes a file from the command
 * line, the profile or a dialog, and creates a dossier when the offer file is chosen. It then
 * calls OpenDatabase, which checks the version table, runs the login hook and opens the two table
 * cursors. ConnectDataSteps then prepares views, working datasets and loan defaults. The login
 * hook, progress sink and current user live at namespace level and are shared by every caller.
 */
#include "data/Dossier.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tomelia {

namespace {
// An empty hook lets every login through.
LoginHook g_login;
ProgressSink g_noProgress;
// Not owned; while null, progress() returns the do-nothing sink.
ProgressSink* g_progress = nullptr;

// Components of the data module, stepped one by one while a dossier opens.
enum class Component { Connection, Ouvrages, DsOuvrages, TableOuvrages, Adherents, DsAdherents, TableAdherents,
                       Print, Graph };
// The order of the opening steps and the progress maximum, 9 steps. Only the two table components
// open a cursor; the rest only step the progress.
constexpr Component kComponents[] = {Component::Connection, Component::Ouvrages, Component::DsOuvrages,
                                     Component::TableOuvrages, Component::Adherents, Component::DsAdherents,
                                     Component::TableAdherents, Component::Print, Component::Graph};
}

CurrentUser& currentUser()
{
    // Created on first call and reset by each OpenDatabase.
    static CurrentUser user;
    return user;
}

void setLoginHook(LoginHook hook) { g_login = std::move(hook); }
ProgressSink& progress() { return g_progress ? *g_progress : g_noProgress; }
void setProgressSink(ProgressSink* sink) { g_progress = sink; }

// Codes outside OpenResult get the unknown-result text.
QString openResultMeaning(int code)
{
    switch (code) {
    case OpenOk: return QStringLiteral("ouverte : version acceptée, utilisateur connecté");
    case OpenLoginRefused: return QStringLiteral("connexion refusée ou annulée");
    case OpenBadVersion: return QStringLiteral("version absente ou différente");
    case OpenCannotOpen: return QStringLiteral("la base de données ne peut pas être ouverte");
    case OpenNoConnection: return QStringLiteral("aucune connexion disponible");
    case OpenBadFileName: return QStringLiteral("le nom du fichier contient un point");
    }
    return QStringLiteral("résultat inconnu");
}

QString BuildConnectionString(const QString& fileName, const QString& password)
{
    // The file name and password are inserted as given.
    return "Provider=Microsoft.Jet.OLEDB.4.0;User ID=admin;Data Source=" + fileName + ";"
           "Mode=Share Deny None;Extended Properties=\"\";Persist Security Info=False;"
           "Jet OLEDB:System database=\"\";Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password="
           + password + ";Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
           "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
           "Jet OLEDB:New Database Password=\"\";Jet OLEDB:Create System Database=False;"
           "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=false;"
           "Jet OLEDB:Compact Without Replica Repair=false;Jet OLEDB:SFP=False";
}

std::unique_ptr<Query> RunQuery(Engine& connection, const QString& sql)
{
    QString error;
    // Runs without parameters; on failure the user sees the engine's message and gets null.
    auto q = connection.query(sql, {}, &error);
    if (!q) showMessage(error);
    return q;
}

void ReleaseQuery(std::unique_ptr<Query>& q) { q.reset(); }

int OpenDatabase(Tfdb* owner, const QString& fileName, const QString& versionTag, const QString& password)
{
    Q_UNUSED(password);   // the engines protect a dossier with their own means
    // Cleared first, so a failed open leaves nobody logged in.
    currentUser() = CurrentUser();
    if (!owner) return OpenNoConnection;
    Engine& conn = owner->connection();

    // Database URIs skip the file-name check.
    const bool postgres = DossierLocation::isPostgresUri(fileName);
    if (!postgres) {
        // The name is upper-cased for the message only: this file system tells case apart.
        const QString upper = fileName.toUpper();
        // completeBaseName keeps everything before the last dot. "my.lib.mdb" gives "MY.LIB",
        // which is refused, while "lib.mdb" gives "LIB", which passes.
        if (QFileInfo(upper).completeBaseName().contains('.')) {
            showMessage("Nom du fichier de base de données incorrecte\r\n" + upper);
            return OpenBadFileName;
        }
    }
    if (!conn.open(fileName, nullptr, false))
        return OpenCannotOpen;

    {
        auto q = RunQuery(conn, "select * from version");
        QString version;
        int rows = 0;
        if (q) {
            while (q->next()) {
                // Every row is counted, but the version is read from the first one only.
                if (++rows == 1) version = q->asString("version");
            }
        }
        ReleaseQuery(q);
        // Exactly one row is required, and the comparison ignores spaces at the ends and letter
        // case, so " v1 " matches "V1". Zero or several rows also count as a bad version.
        if (rows != 1 || version.trimmed().toUpper() != versionTag.trimmed().toUpper()) {
            owner->closeConnection();
            return OpenBadVersion;
        }
    }

    // Created before the login hook runs, so the hook can read it.
    if (!conn.tableExists("users"))
        conn.exec(kCreateUsersSql);
    if (g_login && !g_login(conn)) {
        owner->closeConnection();
        return OpenLoginRefused;
    }
    owner->ADOConnection1AfterConnect();

    ProgressSink& p = progress();
    p.ShowProgress();
    p.StartProgress(int(std::size(kComponents)), QStringLiteral("Ouverture de la base de données… s.v.p patientez"));
    for (Component c : kComponents) {
        TableCursor* cursor = c == Component::TableOuvrages ? &owner->qv_ouvrages
                            : c == Component::TableAdherents ? &owner->qv_adherents : nullptr;
        if (cursor) {
            QString error;
            // A cursor that fails to open is only reported; opening goes on and still returns
            // OpenOk.
            if (!cursor->open(conn, &error))
                showMessage("TableName=" + cursor->tableName() + "\r\nIndexName=" + cursor->indexName() + "\r\n" + error);
        }
        p.StepProgress(1);
    }
    p.CloseProgress();
    return OpenOk;
}

// ---------------------------------------------------------------- dossiers

QString nextDossierName(const QString& databasesDir)
{
    // Returns the lowest free number from 1: if 1 and 2 exist it gives ...3, and if only 2 exists
    // it gives ...1.
    for (int n = 1;; ++n) {
        const QString name = QDir(databasesDir).filePath(QStringLiteral("DBBibliotheque%1.mdb").arg(n));
        if (!QFileInfo::exists(name)) return name;
    }
}

bool writeOfferFile(const QString& databasesDir)
{
    QFile f(QDir(databasesDir).filePath(QString::fromUtf8(kOfferFileName)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The content is the file's own name in UTF-8 followed by CRLF; false only when the file
    // cannot be opened.
    f.write(QString::fromUtf8(kOfferFileName).toUtf8() + "\r\n");
    return true;
}

bool isOfferFile(const QString& path)
{
    // Only the file name counts, ignoring case, so the folder does not matter.
    return QFileInfo(path).fileName().compare(QString::fromUtf8(kOfferFileName), Qt::CaseInsensitive) == 0;
}

bool buildModelDossier(const QString& path, QString* error)
{
    // An old file and its SQLite side files are deleted, so the schema is built from scratch.
    QFile::remove(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    Engine e;
    if (!e.open(path, error, true)) return false;
    if (!createSchema(e, error)) return false;
    // One self-contained file, ready to be copied.
    e.exec("PRAGMA journal_mode=DELETE");
    e.exec("VACUUM");
    e.close();
    return true;
}

bool createDossier(const QString& location, const QString& modelPath, QString* error)
{
    if (!DossierLocation::isPostgresUri(location)) {
        if (!QFileInfo::exists(modelPath)) {
            if (error) *error = QStringLiteral("Le modèle de dossier est introuvable : %1\r\n"
                                               "Le nouveau dossier ne peut pas être créé.").arg(modelPath);
            return false;
        }
        if (QFileInfo::exists(location)) {
            if (error) *error = QStringLiteral("Le fichier existe déjà : %1").arg(location);
            return false;
        }
        QDir().mkpath(QFileInfo(location).absolutePath());
        if (!QFile::copy(modelPath, location)) {
            if (error) *error = QStringLiteral("Impossible de copier le modèle vers %1").arg(location);
            return false;
        }
        // A copy keeps the model's permissions, so a read-only model would otherwise give a
        // read-only dossier.
        QFile::setPermissions(location, QFile::permissions(location) | QFileDevice::WriteOwner);
        return true;
    }
    const DossierLocation loc = DossierLocation::parse(location);
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The name is pasted into "create database", so only plain identifiers are accepted.
    if (!ident.match(loc.database).hasMatch()) {
        if (error) *error = QStringLiteral("Nom de base de données PostgreSQL incorrect : %1").arg(loc.database);
        return false;
    }
    {
        Engine admin;
        if (!admin.open(DossierLocation::withDatabase(location, "postgres"), error)) return false;
        // Looked up in lower case because PostgreSQL folds unquoted names to lower case.
        const bool exists = admin.scalar("select 1 from pg_database where datname=?", {loc.database.toLower()}).isValid();
        if (!exists && !admin.exec("create database " + loc.database, {}, error)) return false;
    }
    Engine e;
    if (!e.open(location, error)) return false;
    // An existing empty database is reused, but one with a version table is refused.
    if (e.tableExists("version")) {
        if (error) *error = QStringLiteral("La base %1 contient déjà un dossier.").arg(loc.database);
        return false;
    }
    return createSchema(e, error);
}

// ---------------------------------------------------------------- connect

void ConnectDataSteps(Tfdb& db, TQVProfile& profile)
{
    Engine& conn = db.connection();
    rebuildViews(conn);
    // The reserved catalogue row is inserted on every connect.
    conn.exec("insert into qv_catalog values('CLIPBOARD','CLIPBOARD','CLIPBOARD',NULL,NULL)");
    // Works left under CLIPBOARD go back to the root catalogue code.
    conn.exec("update qv_ouvrages set code_catalog='00000000000000000000' where code_catalog='CLIPBOARD'");
    db.db_adherents.setCommandText(Tfdb::kIdleAdherents);
    db.db_ouvrages.setCommandText(Tfdb::kIdleOuvrages);
    db.db_adherents.open();
    db.db_ouvrages.open();
    // A value that is not a number, or is zero, is replaced: "" or "0" becomes "5", while "7" is
    // kept.
    for (const auto& [key, fallback] : {std::pair{"EMPRUNT_NBR_MAX_OUVRAGE", "5"}, std::pair{"DUREE_EMPRUNT_NBR_JOURS", "3"}}) {
        bool ok = false;
        const int v = profile.GetValue(key).trimmed().toInt(&ok);
        if (!ok || v == 0) profile.SetValue(key, fallback);
    }
}

bool Connect(Tfdb& db, TQVProfile& profile, ConnectContext& ctx)
{
    // Already connected counts as not connecting.
    if (db.isConnected()) return false;
    QDir().mkpath(ctx.databasesDir);
    QString fileName;
    if (ctx.attempts == 0) {
        const int blank = ctx.commandLine.indexOf(' ');
        // Takes the text after the first blank, so "prog C:/x.mdb" gives "C:/x.mdb". Later
        // attempts start with an empty name and go straight to the dialog.
        fileName = blank >= 0 ? ctx.commandLine.mid(blank + 1).trimmed() : QString();
        const bool usable = DossierLocation::isPostgresUri(fileName) || (!fileName.isEmpty() && QFileInfo(fileName).isFile());
        if (!usable) fileName = profile.GetValue("DATABASENAME");
    }
    ++ctx.attempts;
    // Checks again, because the profile value may name a missing file.
    const bool exists = DossierLocation::isPostgresUri(fileName) || (!fileName.isEmpty() && QFileInfo(fileName).isFile());
    if (!exists) {
        // Written so the dialog lists it; choosing it creates a new dossier under the next free
        // name.
        writeOfferFile(ctx.databasesDir);
        if (!ctx.chooseFile) return false;
        fileName = ctx.chooseFile(ctx.databasesDir);
        if (fileName.isEmpty()) return false;
        // Lets the closed dialog repaint before the long open.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        if (isOfferFile(fileName)) {
            const QString target = nextDossierName(ctx.databasesDir);
            QString error;
            if (!createDossier(target, ctx.modelPath, &error)) {
                if (ctx.reportError) ctx.reportError(error);
                else showMessage(error);
                return false;
            }
            fileName = target;
        }
    }
    if (OpenDatabase(&db, fileName, kVersionTag, kDatabasePassword) != OpenOk)
        return false;
    db.current_database = fileName;
    // The profile keeps the name only after a successful open.
    profile.SetValue("DATABASENAME", fileName);
    if (ctx.setCaption) ctx.setCaption(QString::fromUtf8(kMainCaptionPrefix) + fileName);
    if (ctx.createCache) ctx.createCache(db);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    ConnectDataSteps(db, profile);
    if (ctx.refresh) ctx.refresh();
    return true;
}

void Disconnect(Tfdb& db, ConnectContext* ctx)
{
    // The cache is freed before the connection closes, and windows refresh afterwards to show the
    // disconnected state.
    if (ctx && ctx->freeCache) ctx->freeCache();
    db.closeConnection();
    if (ctx && ctx->refresh) ctx->refresh();
}

} // namespace tomelia
