// Opens the program's windows on a sample dossier and saves a picture of each, for the
// README and for reviewing the forms. Run through tools/screenshots.sh (under Xvfb).
#include "app/UFProgression.h"
#include "app/UFTomelia.h"
#include "data/Dossier.h"
#include "data/SampleLibrary.h"
#include "data/Udb.h"
#include "settings/AppPaths.h"
#include "settings/DialogHelpers.h"
#include "settings/Helpers.h"
#include "settings/UQVProfile.h"
#include "settings/Platform.h"
#include "users/UFCHECKPWD.h"
#include "users/Users.h"
#include "users/UFChangePassword.h"
#include "users/UFPWD.h"
#include "users/UFUpdateUser.h"
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTimer>
#include <functional>

using namespace tomelia;

namespace {
QString g_out;

void save(QWidget* w, const QString& name)
{
    QApplication::processEvents();
    const QString file = g_out + '/' + name + ".png";
    if (w->window()->grab().save(file)) std::printf("%s\n", qPrintable(file));
}

// Runs open(), which shows a modal dialog; grabs the dialog once it is on screen and closes it.
void shootModal(const QString& name, const std::function<void()>& open)
{
    QTimer poll;
    poll.setInterval(150);
    QObject::connect(&poll, &QTimer::timeout, [&poll, name] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            poll.stop();
            save(w, name);
            w->close();
        }
    });
    poll.start();
    open();
    poll.stop();
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QFont::insertSubstitution("Traditional Arabic", "Amiri");
    QFont::insertSubstitution("Simplified Arabic", "Noto Naskh Arabic");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Tahoma", "DejaVu Sans");
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: screenshots HOME OUTPUT_DIR\n");
        return 64;
    }
    initHome(args[1]);
    g_out = args[2];
    QDir().mkpath(g_out);
    InitLocale();
    WidgetMessages boxes;
    setMessageService(&boxes);

    const QString dossier = databasesDir() + "/DBBibliotheque1.mdb";
    if (!QFile::exists(dossier)) {
        QString error;
        QDir().mkpath(databasesDir());
        if (!createDossier(dossier, modelDossierPath(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        Engine e;
        e.open(dossier);
        SampleSize size;
        size.works = 2000;
        fillSampleLibrary(e, size, nullptr, &error);
        e.exec("insert into users values('ADMIN','','A')");
        e.exec("insert into users values('BIBLIOTHECAIRE','','B')");
        e.exec("insert into users values('LECTEUR','','C')");
    }

    // A background picture of our own, as a library would put its own photograph there.
    if (!QFile::exists(homeDir() + "/ap.jpg")) {
        QImage bg(1280, 720, QImage::Format_RGB32);
        QPainter p(&bg);
        QLinearGradient g(0, 0, 1280, 720);
        g.setColorAt(0, QColor(18, 40, 70));
        g.setColorAt(1, QColor(90, 60, 30));
        p.fillRect(bg.rect(), g);
        p.setPen(QColor(255, 255, 255, 200));
        QFont f("Amiri", 54);
        p.setFont(f);
        p.drawText(bg.rect().adjusted(0, 0, 0, -120), Qt::AlignCenter, QString::fromUtf8("المكتبة"));
        f.setFamily("DejaVu Serif");
        f.setPointSize(36);
        p.setFont(f);
        p.drawText(bg.rect().adjusted(0, 120, 0, 0), Qt::AlignCenter, QString::fromUtf8("Bibliothèque"));
        p.end();
        bg.save(homeDir() + "/ap.jpg", "JPG");
    }

    // Log in as the administrator without a prompt.
    setLoginHook([](Engine& e) {
        return Login(e, {}, [](const QStringList& names, const QStringList&, int) { return int(names.indexOf("ADMIN")); });
    });
    Tfdb db;
    TFTomelia window(db, "tomelia " + dossier);
    window.resize(1280, 800);
    window.show();
    window.action("Action_connect")->trigger();
    QApplication::processEvents();
    save(&window, "main-window");

    ProgressWindow progress;
    progress.ShowProgress();
    progress.StartProgress(9, QString::fromUtf8("Ouverture de la base de données… s.v.p patientez"));
    progress.StepProgress(6);
    save(progress.window(), "progress");
    progress.CloseProgress();

    for (const auto& [name, act] : {std::pair{"options", "Action_options"}, std::pair{"users", "Action_utilisateur"}})
        shootModal(name, [&window, act = act] { window.action(act)->trigger(); });
    // Our own calculator (the desktop's would be a window of another program).
    qputenv("TOMELIA_OWN_CALCULATOR", "1");
    RunCalculator();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "TFCalculator" || w->inherits("tomelia::TFCalculator")) {
            save(w, "calculator");
            w->close();
        }
    shootModal("password", [] { AskPassword(); });
    shootModal("choose-user", [] { ChooseUser({"ADMIN", "LECTEUR"}, {"", ""}, 8); });
    shootModal("user", [] {
        QString name = "LECTEUR", level = "C";
        EditUser(name, level, false);
    });
    shootModal("change-password", [] { EditPassword(QString(), "LECTEUR", 8); });
    return 0;
}
