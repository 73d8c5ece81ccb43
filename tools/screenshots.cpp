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
#include "collection/CopyRules.h"
#include "collection/UFFind_ouvrage.h"
#include "collection/UFMAJ_Ouvrage.h"
#include "collection/UFMAJ_Ouvrage2.h"
#include "collection/UFMAJ_ouvrage_exp.h"
#include "collection/UFOuvrage.h"
#include "reference/Search.h"
#include "reference/UBiblType2011.h"
#include "reference/UFConfig.h"
#include "reference/UFFind_item.h"
#include "reference/UFMAJ_catalog.h"
#include "users/UFCHECKPWD.h"
#include "users/Users.h"
#include "users/UFChangePassword.h"
#include "users/UFPWD.h"
#include "users/UFUpdateUser.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QPainter>
#include <QTimer>
#include <functional>

using namespace tomelia;

namespace {
// The output directory taken from the second argument; save() writes every picture there.
QString g_out;

void save(QWidget* w, const QString& name)
{
    // Lets pending layout and paint events finish so the grab shows the final state.
    QApplication::processEvents();
    const QString file = g_out + '/' + name + ".png";
    // Grabs the whole top-level window, even when w is a widget inside it, and prints the path
    // only when the file was written.
    if (w->window()->grab().save(file)) std::printf("%s\n", qPrintable(file));
}

// Runs open(), which shows a modal dialog; once it is on screen, prepares it (a search
// typed, a tab chosen...), grabs it and closes it.
void shootModal(const QString& name, const std::function<void()>& open,
                const std::function<void(QWidget*)>& prepare = {})
{
    // open() blocks in the dialog's own event loop, so the timer fires from inside it. Every 150
    // ms it looks for a modal widget and, on the first one found, stops polling, prepares and
    // saves it, then closes it so open() returns.
    QTimer poll;
    poll.setInterval(150);
    QObject::connect(&poll, &QTimer::timeout, [&poll, name, prepare] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            poll.stop();
            if (prepare) prepare(w);
            QApplication::processEvents();
            save(w, name);
            w->close();
        }
    });
    poll.start();
    open();
    // Also stops polling when open() returned without any modal dialog appearing.
    poll.stop();
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Maps the font names used by the forms to fonts installed on the Linux machine, so the
    // pictures do not fall back to a default font.
    QFont::insertSubstitution("Traditional Arabic", "Amiri");
    QFont::insertSubstitution("Simplified Arabic", "Noto Naskh Arabic");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Tahoma", "DejaVu Sans");
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: screenshots HOME OUTPUT_DIR\n");
        // Exits with 64 when HOME or OUTPUT_DIR is missing.
        return 64;
    }
    // Done before any path or profile is read, since databasesDir() and homeDir() are used below.
    initHome(args[1]);
    g_out = args[2];
    QDir().mkpath(g_out);
    InitLocale();
    // Real message boxes, so any box a window raises appears in its picture.
    WidgetMessages boxes;
    setMessageService(&boxes);

    const QString dossier = databasesDir() + "/DBBibliotheque1.mdb";
    // The sample dossier is built only on the first run; later runs reuse it with its 2000 works.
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
        // Three users, all without a password, so the login below can pick ADMIN without any
        // prompt.
        e.exec("insert into users values('ADMIN','','A')");
        e.exec("insert into users values('BIBLIOTHECAIRE','','B')");
        e.exec("insert into users values('LECTEUR','','C')");
    }

    // A background picture of our own, as a library would put its own photograph there.
    if (!QFile::exists(homeDir() + "/ap.jpg")) {
        // A 1280×720 gradient with two centred lines of text, written only when ap.jpg is missing.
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
        // The prompt call-out is empty because, with three users, Login goes straight to the
        // choice call-out, which here returns ADMIN's index.
        return Login(e, {}, [](const QStringList& names, const QStringList&, int) { return int(names.indexOf("ADMIN")); });
    });
    Tfdb db;
    TFTomelia window(db, "tomelia " + dossier);
    window.resize(1280, 800);
    window.show();
    // Connecting goes through the login hook above and opens the dossier in the main window.
    window.action("Action_connect")->trigger();
    QApplication::processEvents();
    save(&window, "main-window");

    ProgressWindow progress;
    progress.ShowProgress();
    // Nine steps in all, advanced to six, so the bar is shown part filled.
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
    // Reference data: every tab of the configuration window, in both languages.
    for (const char* lang : {"..", "AR"}) {
        profile().SetValue("LANGUE", lang);
        // Language ".." is saved as "fr-ar" and "AR" as "ar". Each tab is saved on its own, and
        // shootModal then saves the dialog once more, showing the last tab.
        shootModal(QString("config-%1").arg(lang == QString("AR") ? "ar" : "fr-ar"), [] { Show_Config(); },
                   [lang](QWidget* w) {
                       auto* pc = w->findChild<QTabWidget*>("PC");
                       for (int i = 0; pc && i < pc->count(); ++i) {
                           pc->setCurrentIndex(i);
                           QApplication::processEvents();
                           save(w, QString("config-%1-%2").arg(lang == QString("AR") ? "ar" : "fr-ar",
                                                                pc->widget(i)->objectName()));
                       }
                   });
    }
    // Restores the language for the remaining windows.
    profile().SetValue("LANGUE", "..");
    shootModal("node-editor", [] { Edit_Catalog(BiblInf()->Catalogs->GetItem(2)); });
    shootModal("finder-arabic-search", [] { Find_Item(FindAuteur); }, [](QWidget* w) {
        w->findChild<QLineEdit*>("EFind")->setText(QString::fromUtf8("حداد;كريم"));
        QMetaObject::invokeMethod(w->findChild<QPushButton*>("BFind"), "click");
    });

    // Collection: the browser on a filled node, the work form and sheet, a copy, the search.
    profile().SetValue("CURRENT_CODE_CATALOG", "00001000010000100000");
    shootModal("catalogue-browser", [&db] { Show_Ouvrages(db); });
    // Reopens the works data set on work 7, so the form and sheet below show that work.
    db.db_ouvrages.close();
    db.db_ouvrages.setCommandText("select * from qv_ouvrages where code_ouvrage=7");
    db.db_ouvrages.open();
    shootModal("work-form", [&db] { Edit_Ouvrage(db, false); });
    shootModal("work-sheet", [&db] { Show_Ouvrage(db); });
    {
        // The copies data set lives only in this block, after the copy editor has been grabbed.
        DataSet copies;
        setupCopiesDataSet(db, copies);
        openCopies(db, copies, 7);
        shootModal("copy-editor", [&db, &copies] { Edit_Exemplaire(db, copies); });
    }
    shootModal("work-search-arabic", [&db] { Find_Ouvrages(db, false); }, [](QWidget* w) {
        w->findChild<QLineEdit*>("EFind")->setText(QString::fromUtf8("رواية;حداد"));
        QMetaObject::invokeMethod(w->findChild<QPushButton*>("BFind"), "click");
        // About one second (40 × 25 ms) of event processing lets the search results fill in before
        // the grab.
        for (int i = 0; i < 40; ++i) {
            QApplication::processEvents();
            QThread::msleep(25);
        }
    });

    // The login dialogs are shown here outside any login, only to be grabbed: no user is
    // preselected and both passwords are empty.
    shootModal("password", [] { AskPassword(); });
    shootModal("choose-user", [] { ChooseUser({"ADMIN", "LECTEUR"}, {"", ""}, 8); });
    shootModal("user", [] {
        QString name = "LECTEUR", level = "C";
        EditUser(name, level, false);
    });
    shootModal("change-password", [] { EditPassword(QString(), "LECTEUR", 8); });
    // Returns without entering app.exec(): each window was already shown and closed above.
    return 0;
}
