/*
 * Resolves the home directory once, keeps it in g_home, and builds the databases folder, the
 * profile file and the model dossier path from it. homeDir resolves it on first use with the
 * default order when initHome was never called.
 */
#include "settings/AppPaths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tomelia {

namespace {
QString g_home;

QString exeDir()
{
    // The current directory is used when no application object exists yet.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}
}

void initHome(const QString& explicitHome)
{
    QString home = explicitHome;
    if (home.isEmpty())
        home = qEnvironmentVariable("TOMELIA_HOME");
    if (home.isEmpty()) {
        const QString dir = exeDir();
        if (QFileInfo(dir).isWritable())
            home = dir;
        else
            home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    // The folder is created before it is made absolute, so a new user data folder exists by the
    // time homeDir returns it.
    QDir().mkpath(home);
    // cleanPath drops any trailing separator, which the appended "/databases" and "/Profile.txt"
    // rely on.
    g_home = QDir::cleanPath(QFileInfo(home).absoluteFilePath());
}

QString homeDir()
{
    if (g_home.isEmpty())
        initHome();
    return g_home;
}

QString databasesDir() { return homeDir() + "/databases"; }
QString profilePath() { return homeDir() + "/Profile.txt"; }

QString modelDossierPath()
{
    const QString inHome = homeDir() + '/' + kModelFileName;
    if (QFileInfo::exists(inHome))
        return inHome;
    const QString beside = exeDir() + '/' + kModelFileName;
    if (QFileInfo::exists(beside))
        return beside;
    // When the dossier is in neither place, the path in the home is returned, so a new dossier is
    // created there.
    return inHome;
}

} // namespace tomelia
