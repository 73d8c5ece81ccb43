#pragma once
// Choosing, creating, opening and closing a dossier: everything of the connect and
// disconnect sequences that needs no window. Windows plug their dialogs in through
// ConnectContext and the progress and login call-outs.
#include <QString>
#include <functional>
#include <memory>

namespace tomelia {

class Engine;
class Query;
class Tfdb;
class TQVProfile;

enum OpenResult {
    OpenOk = 0,          // opened, version accepted, user logged in, table cursors open
    OpenLoginRefused = 1,
    OpenBadVersion = 2,
    OpenCannotOpen = 3,
    OpenNoConnection = 4,
    OpenBadFileName = 5,
};
QString openResultMeaning(int code);

inline constexpr const char* kDatabasePassword = "60417395";
inline constexpr const char* kOfferFileName = "Créer un nouveau Dossier.mdb";

// The logged-in user of the current connection.
struct CurrentUser {
    QString username;
    QString password;
    QString priorite = QStringLiteral("A");
};
CurrentUser& currentUser();

// Login call-out, run once the version is accepted; returns whether the connection may
// proceed. Until the users subsystem installs its own, everyone gets in.
using LoginHook = std::function<bool(Engine&)>;
void setLoginHook(LoginHook hook);

// Progress call-outs (the progress window); the default does nothing.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void ShowProgress() {}
    virtual void StartProgress(int maximum, const QString& message) { (void)maximum; (void)message; }
    virtual void StepProgress(int n) { (void)n; }
    virtual void CloseProgress() {}
};
ProgressSink& progress();
void setProgressSink(ProgressSink* sink);

QString BuildConnectionString(const QString& fileName, const QString& password);

// Opens a read query; on failure shows the engine's message alone and returns null.
std::unique_ptr<Query> RunQuery(Engine& connection, const QString& sql);
void ReleaseQuery(std::unique_ptr<Query>& q);

int OpenDatabase(Tfdb* owner, const QString& fileName, const QString& versionTag, const QString& password);

// ---- dossiers

// "DBBibliotheque" + the first free number + ".mdb" in the folder.
QString nextDossierName(const QString& databasesDir);
// Writes the offer file (one line holding its own name), replacing it.
bool writeOfferFile(const QString& databasesDir);
bool isOfferFile(const QString& path);
// Creates a dossier: a copy of the model for a file path, a new database with the
// schema for a postgresql:// URI. Refuses to overwrite; says what went wrong.
bool createDossier(const QString& location, const QString& modelPath, QString* error);
// Builds the empty model dossier (a SQLite file) from the schema description.
bool buildModelDossier(const QString& path, QString* error);

// ---- the connect and disconnect sequences

struct ConnectContext {
    int attempts = 0;                 // the connect attempt counter
    QString commandLine;              // the whole command line: program, blank, file name
    QString databasesDir;
    QString modelPath;
    // The open dialog on a folder; returns the chosen file, empty when cancelled.
    std::function<QString(const QString& startDir)> chooseFile;
    std::function<void(const QString& caption)> setCaption;
    std::function<void()> refresh;
    std::function<void(Tfdb&)> createCache;
    std::function<void()> freeCache;
    // Shown when a new dossier could not be made (the model is missing, say).
    std::function<void(const QString& message)> reportError;
};

// Runs the connect sequence; true when connected.
bool Connect(Tfdb& db, TQVProfile& profile, ConnectContext& ctx);
// The data steps once the dossier is open: views, reserved catalogue row, works left
// under CLIPBOARD back at the root, working datasets, loan defaults in the profile.
void ConnectDataSteps(Tfdb& db, TQVProfile& profile);
void Disconnect(Tfdb& db, ConnectContext* ctx = nullptr);

inline constexpr const char* kMainCaptionPrefix = "Logiciel de Gestion de la Bibliothèque - version 1.00 - ";

} // namespace tomelia
