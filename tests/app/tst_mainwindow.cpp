// The main window driven through its real actions, with scripted answers to dialogs.
#include "TestDossier.h"
#include "app/UFTomelia.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "settings/AppPaths.h"
#include "settings/DialogHelpers.h"
#include "settings/UQVProfile.h"
#include "users/Users.h"
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace tomelia;

// Each slot runs between init and cleanup, which give it its own home folder, profile and freshly
// reset scripted dialogs.
class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartCreatesAndOpensTheFirstDossier();
    void wrongVersionIsRefusedAndConnectStaysEnabled();
    void actionsFollowTheConnection();
    void backupAndRestoreRoundTrip();
    void restoreReconnectsToTheCommandLineDossier();
    void backgroundPicture();
    void levelCMayNotSaveOrRestore();

private:
    // Connects through the window's own action, as a click would.
    void connectVia(TFTomelia& w) { w.action("Action_connect")->trigger(); }
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TQVProfile> m_profile;
    ScriptedMessages m_messages;
    ScriptedFileDialogs m_files;
};

void TstMainWindow::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    initHome(m_home->path());
    // The model is copied into the home folder under the name the window looks for when it creates
    // a dossier.
    QVERIFY(QFile::copy(testing::modelPath(), homeDir() + "/DBModele.mdl"));
    m_profile = std::make_unique<TQVProfile>(profilePath());
    setProfile(m_profile.get());
    // Reassigning clears the answers and records the previous test left behind, before the
    // services are installed again.
    m_messages = ScriptedMessages();
    m_files = ScriptedFileDialogs();
    setMessageService(&m_messages);
    setFileDialogs(&m_files);
}

// The temporary home stays until the next init replaces m_home.
void TstMainWindow::cleanup()
{
    setFileDialogs(nullptr);
    setMessageService(nullptr);
    setProfile(nullptr);
}

void TstMainWindow::firstStartCreatesAndOpensTheFirstDossier()
{
    Tfdb db;
    TFTomelia w(db, "tomelia");
    QVERIFY(!w.action("Action_ouvrages")->isEnabled());
    QCOMPARE(w.windowTitle(), QString("Tomelia version 1.20"));
    // Neither the profile nor the command line names a dossier, so connecting asks for a file in
    // databasesDir. The scripted answer leads to DBBibliotheque1.mdb being created, opened and
    // recorded under DATABASENAME.
    m_files.answers = {databasesDir() + "/" + QString::fromUtf8(kOfferFileName)};
    w.startConnectTimer();
    // The connection starts from a timer, so QTRY_VERIFY spins the event loop until it is up.
    QTRY_VERIFY(db.isConnected());
    QCOMPARE(m_files.askedDirs, QStringList{databasesDir()});
    const QString first = databasesDir() + "/DBBibliotheque1.mdb";
    QCOMPARE(db.current_database, first);
    QCOMPARE(w.windowTitle(), "Tomelia version 1.20 /Database=" + first);
    QCOMPARE(profile().GetValue("DATABASENAME"), first);
    QVERIFY(!w.action("Action_connect")->isEnabled());
    QVERIFY(w.action("Action_ouvrages")->isEnabled());
    // Empty users table: no name shown, and no "CURRENT USERNAME" label either.
    QVERIFY(w.findChild<QLabel*>("L0")->isHidden());
    QVERIFY(w.findChild<QWidget*>("P0")->isVisibleTo(&w));
}

void TstMainWindow::wrongVersionIsRefusedAndConnectStaysEnabled()
{
    QTemporaryDir dir;
    TEST_NEW_DOSSIER(loc, "sqlite", dir);
    {
        Engine e;
        QVERIFY(e.open(loc));
        // A version row the window does not accept; the test expects a refusal with no message
        // box.
        QVERIFY(e.exec("update version set version='BIBLIOTHEQUE-1999-01-01'"));
    }
    Tfdb db;
    TFTomelia w(db, "tomelia " + loc);
    connectVia(w);
    QVERIFY(!db.isConnected());
    QVERIFY(w.action("Action_connect")->isEnabled());
    QVERIFY(m_messages.asked.isEmpty());   // refused silently
    QCOMPARE(w.connectAttempts(), 1);
    // Connecting again asks for a file, since the command line is read only once.
    m_files.answers = {QString()};
    connectVia(w);
    QCOMPARE(m_files.askedDirs.size(), 1);
    QVERIFY(w.action("Action_connect")->isEnabled());
}

void TstMainWindow::actionsFollowTheConnection()
{
    QTemporaryDir dir;
    TEST_NEW_DOSSIER(loc, "sqlite", dir);
    Tfdb db;
    TFTomelia w(db, "tomelia " + loc);
    connectVia(w);
    QVERIFY(db.isConnected());
    // While connected every action but connect is enabled; after disconnecting only connect and
    // exit stay on.
    for (QAction* a : w.ActionList1())
        QCOMPARE(a->isEnabled(), a->objectName() != "Action_connect");
    w.action("Action_disconnect")->trigger();
    QVERIFY(!db.isConnected());
    for (QAction* a : w.ActionList1())
        QCOMPARE(a->isEnabled(), a->objectName() == "Action_connect" || a->objectName() == "Action_exit");
    QVERIFY(!w.findChild<QWidget*>("P0")->isVisibleTo(&w));
}

void TstMainWindow::backupAndRestoreRoundTrip()
{
    // This dossier is reached through DATABASENAME in the profile, not through the command line.
    const QString dossier = databasesDir() + "/DBBibliotheque1.mdb";
    QString error;
    QVERIFY(QDir().mkpath(databasesDir()));
    QVERIFY2(createDossier(dossier, modelDossierPath(), &error), qPrintable(error));
    profile().SetValue("DATABASENAME", dossier);
    Tfdb db;
    TFTomelia w(db, "tomelia");
    connectVia(w);
    QVERIFY(db.isConnected());
    QVERIFY(db.connection().exec("insert into qv_auteurs values(1,'Avant la sauvegarde')"));

    // Saving onto the open dossier's own path does nothing; elsewhere it copies while open.
    m_files.answers = {dossier.toUpper(), m_home->filePath("copie.mdb")};
    w.action("Action_save_database")->trigger();
    QVERIFY(!QFile::exists(m_home->filePath("copie.mdb")));
    w.action("Action_save_database")->trigger();
    QVERIFY(QFile::exists(m_home->filePath("copie.mdb")));
    QVERIFY(db.isConnected());

    // This row exists only in the open dossier: the copy holds 2 rows (code 0 and author 1) and
    // the open dossier 3.
    QVERIFY(db.connection().exec("insert into qv_auteurs values(2,'Après la sauvegarde')"));
    // Restore the copy, which bears another name: it lands in the databases folder and opens.
    m_files.answers = {m_home->filePath("copie.mdb")};
    w.action("Action_restore_database")->trigger();
    QVERIFY(db.isConnected());
    QCOMPARE(db.current_database, databasesDir() + "/copie.mdb");
    QCOMPARE(profile().GetValue("DATABASENAME"), databasesDir() + "/copie.mdb");
    QCOMPARE(db.connection().scalar("select count(*) from qv_auteurs").toInt(), 2);   // code 0 and author 1

    // Restoring a file over the dossier of the same name keeps the replaced one as a dated copy.
    QVERIFY(QFile::copy(m_home->filePath("copie.mdb"), m_home->filePath("DBBibliotheque1.mdb")));
    m_files.answers = {m_home->filePath("DBBibliotheque1.mdb")};
    w.action("Action_restore_database")->trigger();
    QVERIFY(db.isConnected());
    QCOMPARE(db.current_database, dossier);
    const QStringList kept = QDir(databasesDir()).entryList({"DBBibliotheque1_avant_restauration_*.mdb"});
    QCOMPARE(kept.size(), 1);
    Engine old;
    QVERIFY(old.open(databasesDir() + "/" + kept.first()));
    QCOMPARE(old.scalar("select count(*) from qv_auteurs").toInt(), 3);   // the replaced dossier, intact
}

void TstMainWindow::restoreReconnectsToTheCommandLineDossier()
{
    QTemporaryDir dir;
    TEST_NEW_DOSSIER(loc, "sqlite", dir);
    QVERIFY(QFile::copy(loc, m_home->filePath("autre.mdb")));
    Tfdb db;
    TFTomelia w(db, "tomelia " + loc);
    connectVia(w);
    // The restored file lands in databasesDir, but the reconnection at attempt 0 takes the
    // command-line dossier instead.
    m_files.answers = {m_home->filePath("autre.mdb")};
    w.action("Action_restore_database")->trigger();
    QVERIFY(QFile::exists(databasesDir() + "/autre.mdb"));
    QCOMPARE(db.current_database, loc);   // the command line comes first at attempt 0
}

void TstMainWindow::backgroundPicture()
{
    QTemporaryDir dir;
    TEST_NEW_DOSSIER(loc, "sqlite", dir);
    Tfdb db;
    TFTomelia w(db, "tomelia " + loc);
    connectVia(w);
    auto* image = w.findChild<QLabel*>("Image4");
    QVERIFY(image->pixmap().isNull());   // no ap.jpg at start
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QVERIFY(img.save(m_home->filePath("fond.jpg"), "JPG"));
    QFile text(m_home->filePath("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("pas une image");
    text.close();
    // Two answers for two triggers: a real 40x30 JPEG first, then a text file.
    m_files.answers = {m_home->filePath("fond.jpg"), m_home->filePath("notes.txt")};
    w.action("Action_arriere_plan")->trigger();
    QVERIFY(QFile::exists(homeDir() + "/ap.jpg"));
    QVERIFY(!image->pixmap().isNull());
    // A file that is no picture is copied all the same; the display keeps the previous one.
    w.action("Action_arriere_plan")->trigger();
    QVERIFY(!image->pixmap().isNull());
    QFile ap(homeDir() + "/ap.jpg");
    QVERIFY(ap.open(QIODevice::ReadOnly));
    // The text file was copied over ap.jpg byte for byte.
    QCOMPARE(ap.readAll(), QByteArray("pas une image"));
}

void TstMainWindow::levelCMayNotSaveOrRestore()
{
    QTemporaryDir dir;
    TEST_NEW_DOSSIER(loc, "sqlite", dir);
    {
        Engine e;
        QVERIFY(e.open(loc));
        // With an "A" row in the table, Login keeps the reader's own level instead of raising it
        // to "A".
        QVERIFY(e.exec("insert into users values('ADMIN','','A')"));
        QVERIFY(e.exec("insert into users values('LECTEUR','','C')"));
    }
    // The reader picks their own name in the user-choice dialog.
    setLoginHook([](Engine& e) {
        // Two rows send Login to the choice call-out, so no password prompt is needed; a missing
        // name would give -1 and no login.
        return Login(e, {}, [](const QStringList& names, const QStringList&, int) { return int(names.indexOf("LECTEUR")); });
    });
    Tfdb db;
    TFTomelia w(db, "tomelia " + loc);
    connectVia(w);
    // The hook is cleared right after connecting so that later connections use the default login.
    setLoginHook({});
    QVERIFY(db.isConnected());
    QCOMPARE(currentUser().priorite, QString("C"));
    QCOMPARE(w.findChild<QLabel*>("L1")->text(), QString("LECTEUR"));
    QVERIFY(!w.findChild<QLabel*>("L0")->isHidden());
    for (const char* name : {"Action_save_database", "Action_restore_database"}) {
        m_messages.asked.clear();
        w.action(name)->trigger();
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(m_messages.asked[0].caption, QString("User"));
        QVERIFY(m_messages.asked[0].text.startsWith(QString::fromUtf8("   Priorité insuffisante \r\n   Accès refusé")));
        // The level check refuses before any file dialog opens, and the connection is left as it
        // was.
        QVERIFY(m_files.askedDirs.isEmpty());   // stopped before any file was asked for
        QVERIFY(db.isConnected());
    }
}

// QTEST_MAIN builds the application object and runs each private slot in declaration order, with
// init and cleanup around every one.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
