/*
 * GUI entry point. It takes an optional "--home DIR" pair out of the arguments and sets up home,
 * locale, keyboard, fonts and profile. It then installs message and progress services backed by
 * widgets, shows the maximized main window and arms its connect timer. After the event loop it
 * disconnects, saves the profile and uninstalls both services before their stack objects are
 * destroyed.
 */
#include "app/UFProgression.h"
#include "app/UFTomelia.h"
#include "data/Dossier.h"
#include "data/Udb.h"
#include "settings/AppPaths.h"
#include "settings/DialogHelpers.h"
#include "settings/Helpers.h"
#include "settings/UQVProfile.h"
#include "settings/Platform.h"
#include "users/UFLogin.h"
#include <QApplication>
#include <QFont>

using namespace tomelia;

namespace {
// Fonts the reports and forms name, mapped to the ones installed here.
void substituteFonts()
{
    QFont::insertSubstitution("Traditional Arabic", "Amiri");
    QFont::insertSubstitution("Simplified Arabic", "Noto Naskh Arabic");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Tahoma", "DejaVu Sans");
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("tomelia");
    QApplication::setApplicationDisplayName("Tomelia");
    QStringList args = QApplication::arguments();
    QString home;
    const int h = args.indexOf("--home");
    // Index 0 is the program name; a trailing "--home" with no value stays in the arguments.
    if (h > 0 && h + 1 < args.size()) {
        home = args[h + 1];
        // Both items are removed so the command line handed to the window no longer contains them.
        args.remove(h, 2);
    }
    initHome(home);
    InitLocale();
    SetKeyboardLanguage("FR");
    substituteFonts();
    profile();   // loads Profile.txt before any window

    WidgetMessages boxes;
    setMessageService(&boxes);
    ProgressWindow progressWindow;
    setProgressSink(&progressWindow);
    installLoginDialogs();

    Tfdb db;
    TFTomelia window(db, args.join(' '));
    window.showMaximized();
    window.startConnectTimer();

    const int rc = app.exec();
    Disconnect(db);
    profile().Save();
    setProgressSink(nullptr);
    setMessageService(nullptr);
    return rc;
}
