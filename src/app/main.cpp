#include "app/UFTomelia.h"
#include "data/Dossier.h"
#include "data/Udb.h"
#include "settings/AppPaths.h"
#include "settings/Helpers.h"
#include "settings/UQVProfile.h"
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

using namespace tomelia;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("tomelia");
    QStringList args = QApplication::arguments();
    QString home;
    const int h = args.indexOf("--home");
    if (h > 0 && h + 1 < args.size()) {
        home = args[h + 1];
        args.remove(h, 2);
    }
    initHome(home);
    InitLocale();

    Tfdb db;
    TFTomelia window(db);
    window.show();

    ConnectContext ctx;
    ctx.commandLine = args.join(' ');
    ctx.databasesDir = databasesDir();
    ctx.modelPath = modelDossierPath();
    ctx.chooseFile = [&window](const QString& dir) {
        return QFileDialog::getOpenFileName(&window, QString(), dir);
    };
    ctx.setCaption = [&window](const QString& c) { window.setWindowTitle(c); };
    ctx.refresh = [&window] { window.Refresh(); };
    ctx.reportError = [&window](const QString& m) { QMessageBox::warning(&window, QString(), m); };
    // Connect once the window is on screen.
    QTimer::singleShot(10, &window, [&] { Connect(db, profile(), ctx); });

    const int rc = app.exec();
    Disconnect(db, &ctx);
    profile().Save();
    return rc;
}
