// Opening a dossier (OpenDatabase and its result codes) and the connect and disconnect
// sequences with their dialog, new dossiers, command line and remembered file.
#include "TestDossier.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QDir>
#include <QFile>

using namespace tomelia;

namespace {

// Root catalogue code: OpenDatabase sets it as the current catalogue, and connect moves works
// filed under CLIPBOARD into it.
const QString kRoot = QString::fromLatin1(kRootCatalog);
const QString kOffer = QString::fromUtf8(kOfferFileName);
// Every engine-driven row runs once per name here.
QStringList engines() { return {"sqlite", "postgresql"}; }

// Fails the test with the statement and the engine's error beside it.
void exec(Engine& e, const QString& sql, const QVariantList& params = {})
{
    QString error;
    QVERIFY2(e.exec(sql, params, &error), qPrintable(sql + " : " + error));
}

// Records what the progress window is told.
class RecordingProgress : public ProgressSink {
public:
    // Consecutive steps are recorded as one "step" entry, so the sequence does not depend on how
    // many steps ran.
    QStringList calls;
    int maximum = -1;
    int position = 0;
    void ShowProgress() override { calls << "show"; }
    void StartProgress(int max, const QString& message) override
    {
        // Starting resets the position, so position and maximum describe the latest run.
        calls << "start";
        maximum = max;
        position = 0;
        this->message = message;
    }
    void StepProgress(int n) override
    {
        if (calls.last() != "step") calls << "step";
        position += n;
    }
    void CloseProgress() override { calls << "close"; }
    QString message;
};

} // namespace

// Each test gets a fresh temporary home and profile. Messages go to a scripted service that
// records what was asked.
class TstDossier : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;    // the program's home, fresh for each test
    std::unique_ptr<TQVProfile> m_profile;
    ScriptedMessages m_messages;

    // The connect context as the main window fills it, with its call-outs recorded.
    QStringList m_dialogStarts;               // starting folder of each open dialog
    QStringList m_dialogFolderContents;       // what that folder held when the dialog opened
    QStringList m_answers;                    // files the person picks, in turn ("" cancels)
    QStringList m_errors;
    QString m_caption;
    int m_refreshes = 0, m_cachesMade = 0, m_cachesFreed = 0;

    QString databasesDir() const { return m_dir->filePath("databases"); }
    // Each callback records into the members above. chooseFile notes its starting folder and the
    // files there at that moment, then returns the next scripted answer, or an empty string (a
    // cancel) once the answers run out. createCache fails the test if it is called before the
    // database is connected.
    ConnectContext context(const QString& commandLine = "tomelia")
    {
        ConnectContext ctx;
        ctx.commandLine = commandLine;
        ctx.databasesDir = databasesDir();
        ctx.modelPath = testing::modelPath();
        ctx.chooseFile = [this](const QString& startDir) {
            m_dialogStarts << startDir;
            m_dialogFolderContents << QDir(startDir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name).join('|');
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        };
        ctx.setCaption = [this](const QString& c) { m_caption = c; };
        ctx.refresh = [this] { ++m_refreshes; };
        ctx.createCache = [this](Tfdb& db) { QVERIFY(db.isConnected()); ++m_cachesMade; };
        ctx.freeCache = [this] { ++m_cachesFreed; };
        ctx.reportError = [this](const QString& m) { m_errors << m; };
        return ctx;
    }
    // A dossier in the databases folder, made from the model.
    QString makeDossier(const QString& name)
    {
        QDir().mkpath(databasesDir());
        const QString path = QDir(databasesDir()).filePath(name);
        QString error;
        // Only a warning, so a dossier that could not be made shows up in the test's own checks.
        if (!createDossier(path, testing::modelPath(), &error)) qWarning("%s", qPrintable(error));
        return path;
    }

private slots:
    void initTestCase()
    {
        // Every test depends on the model dossier, so the run stops here without it.
        QVERIFY2(QFileInfo::exists(testing::modelPath()), "TOMELIA_MODEL names no model dossier");
        setMessageService(&m_messages);
    }
    void cleanupTestCase() { setMessageService(nullptr); }

    void init()
    {
        // Counters and records start empty for each test, so the counts compared are per test.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_profile = std::make_unique<TQVProfile>(m_dir->filePath("Profile.txt"));
        setProfile(m_profile.get());
        m_messages.asked.clear();
        m_dialogStarts.clear();
        m_dialogFolderContents.clear();
        m_answers.clear();
        m_errors.clear();
        m_caption.clear();
        m_refreshes = m_cachesMade = m_cachesFreed = 0;
    }
    void cleanup()
    {
        // Hooks and the profile pointer are cleared before the profile and folder they refer to
        // are destroyed.
        setLoginHook({});
        setProgressSink(nullptr);
        setProfile(nullptr);
        m_profile.reset();
        m_dir.reset();
    }

    // ---------------------------------------------------------------- OpenDatabase

    void openResult_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("dossier");     // how the file or database is prepared
        // The expected OpenDatabase result, as an int.
        QTest::addColumn<int>("code");
        for (const QString& e : engines()) {
            QTest::addRow("%s: fresh dossier", qPrintable(e)) << e << "fresh" << int(OpenOk);
            QTest::addRow("%s: tag in other case and blanks", qPrintable(e)) << e << "tag spelt loosely" << int(OpenOk);
            QTest::addRow("%s: two version rows", qPrintable(e)) << e << "two version rows" << int(OpenBadVersion);
            QTest::addRow("%s: other tag", qPrintable(e)) << e << "other tag" << int(OpenBadVersion);
            QTest::addRow("%s: missing", qPrintable(e)) << e << "missing" << int(OpenCannotOpen);
        }
        QTest::newRow("sqlite: offer file") << "sqlite" << "offer file" << int(OpenCannotOpen);
    }
    // Prepares the location for the case: a path never created for "missing", the offer file, or a
    // new dossier whose version table is then edited. A lower-case tag with blanks still opens,
    // while a second version row or another tag is refused.
    void openResult()
    {
        QFETCH(QString, engine);
        QFETCH(QString, dossier);
        QFETCH(int, code);
        QString location;
        if (dossier == "missing") {
            if (engine == "sqlite") {
                location = m_dir->filePath("absent.mdb");
            } else {
                if (testing::postgresServer().isEmpty()) QSKIP("no PostgreSQL server (TOMELIA_TEST_PG)");
                location = DossierLocation::withDatabase(testing::postgresServer(), "t_absent_database");
            }
        } else if (dossier == "offer file") {
            QVERIFY(writeOfferFile(m_dir->path()));
            location = m_dir->filePath(kOffer);
        } else {
            TEST_NEW_DOSSIER(made, engine, *m_dir);
            location = made;
            Engine e;
            QVERIFY(e.open(location));
            if (dossier == "tag spelt loosely")
                exec(e, "update version set version=' bibliotheque-2011-08-28 '");
            else if (dossier == "two version rows")
                exec(e, "insert into version(version) values('BIBLIOTHEQUE-2011-08-28')");
            else if (dossier == "other tag")
                exec(e, "update version set version='BIBLIOTHEQUE-2009-01-01'");
        }
        // Set beforehand so the checks below show OpenDatabase resets the user, to an empty name
        // and priority "A", on success and on refusal alike.
        currentUser() = {"ancien", "secret", "C"};
        Tfdb db;
        QCOMPARE(OpenDatabase(&db, location, kVersionTag, kDatabasePassword), code);
        QCOMPARE(db.isConnected(), code == OpenOk);
        QCOMPARE(db.qv_ouvrages.isOpen(), code == OpenOk);
        QCOMPARE(db.qv_adherents.isOpen(), code == OpenOk);
        QVERIFY(m_messages.asked.isEmpty());   // every refusal here is silent
        QCOMPARE(currentUser().username, QString());
        QCOMPARE(currentUser().priorite, QString("A"));
        if (code == OpenOk)
            QCOMPARE(db.current_code_catalog, kRoot);
    }

    // A dot in the base name is refused with one message. The message holds the path upper-cased
    // after a CRLF.
    void fileNameWithDot()
    {
        const QString path = m_dir->filePath("my.lib.mdb");
        QString error;
        QVERIFY2(createDossier(path, testing::modelPath(), &error), qPrintable(error));
        Tfdb db;
        QCOMPARE(OpenDatabase(&db, path, kVersionTag, kDatabasePassword), int(OpenBadFileName));
        QVERIFY(!db.isConnected());
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(m_messages.asked.first().text,
                 "Nom du fichier de base de données incorrecte\r\n" + path.toUpper());
        QVERIFY(m_messages.asked.first().text.endsWith("/MY.LIB.MDB"));
    }

    // The login runs once the users table is there; a refusal closes the connection.
    void login_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("accept");
        for (const QString& e : engines()) {
            QTest::addRow("%s: refused", qPrintable(e)) << e << false;
            QTest::addRow("%s: accepted", qPrintable(e)) << e << true;
        }
    }
    // The users table is dropped first, so usersThere shows it is made again before the hook runs.
    // The hook runs exactly once, and its answer alone chooses between OpenOk and
    // OpenLoginRefused.
    void login()
    {
        QFETCH(QString, engine);
        QFETCH(bool, accept);
        TEST_NEW_DOSSIER(location, engine, *m_dir);
        {
            Engine e;
            QVERIFY(e.open(location));
            exec(e, "drop table users");
        }
        int logins = 0;
        bool usersThere = false;
        setLoginHook([&](Engine& conn) {
            ++logins;
            usersThere = conn.tableExists("users");
            return accept;
        });
        Tfdb db;
        QCOMPARE(OpenDatabase(&db, location, kVersionTag, kDatabasePassword), accept ? int(OpenOk) : int(OpenLoginRefused));
        QCOMPARE(logins, 1);
        QVERIFY(usersThere);
        QCOMPARE(db.isConnected(), accept);
        QVERIFY(m_messages.asked.isEmpty());
    }

    void progressReachesEnd()
    {
        TEST_NEW_DOSSIER(location, "sqlite", *m_dir);
        RecordingProgress p;
        setProgressSink(&p);
        Tfdb db;
        QCOMPARE(OpenDatabase(&db, location, kVersionTag, kDatabasePassword), int(OpenOk));
        // Show, start, one or more steps and close, in that order, ending with the position equal
        // to the maximum.
        QCOMPARE(p.calls, QStringList({"show", "start", "step", "close"}));
        QVERIFY(p.maximum > 0);
        QCOMPARE(p.position, p.maximum);   // 100 %
        QCOMPARE(p.message, QString::fromUtf8("Ouverture de la base de données… s.v.p patientez"));
    }

    // ---------------------------------------------------------------- Connect

    // The dialog offers a new dossier; choosing the offer file makes the first free
    // DBBibliothequeN.mdb in the databases folder from the model and opens it.
    void newDossierFromDialog_data()
    {
        QTest::addColumn<QStringList>("present");     // dossiers already in the folder
        QTest::addColumn<bool>("offerElsewhere");      // the offer file picked from another folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("first start") << QStringList() << false << "DBBibliotheque1.mdb";
        QTest::newRow("first gap") << QStringList{"DBBibliotheque1.mdb", "DBBibliotheque3.mdb"} << false
                                   << "DBBibliotheque2.mdb";
        QTest::newRow("offer file from another folder") << QStringList() << true << "DBBibliotheque1.mdb";
    }
    // The dossiers already present are made first. The answer picks the offer file, in upper case
    // when it lies in the databases folder. The offer file is in that folder before the dialog
    // opens, and it holds its own name. With DBBibliotheque1 and 3 present, the new one is
    // DBBibliotheque2, and it is made in the databases folder even when the offer file came from
    // elsewhere.
    void newDossierFromDialog()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, offerElsewhere);
        QFETCH(QString, expected);
        for (const QString& name : present) makeDossier(name);
        const QString elsewhere = m_dir->filePath("ailleurs");
        if (offerElsewhere) {
            QVERIFY(QDir().mkpath(elsewhere));
            QVERIFY(writeOfferFile(elsewhere));
        }
        // The name is recognised in any letter case.
        m_answers << (offerElsewhere ? QDir(elsewhere).filePath(kOffer) : QDir(databasesDir()).filePath(kOffer.toUpper()));
        ConnectContext ctx = context();
        Tfdb db;

        QVERIFY(Connect(db, *m_profile, ctx));
        const QString target = QDir(databasesDir()).filePath(expected);
        QCOMPARE(m_dialogStarts, QStringList{databasesDir()});
        QStringList before = present;
        before << kOffer;
        before.sort();
        QCOMPARE(m_dialogFolderContents, QStringList{before.join('|')});
        QFile offer(QDir(databasesDir()).filePath(kOffer));
        QVERIFY(offer.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(offer.readAll()).trimmed(), kOffer);

        QVERIFY(QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(QDir(elsewhere).filePath(expected)));
        QVERIFY(db.isConnected());
        QCOMPARE(db.current_database, target);
        QCOMPARE(m_profile->GetValue("DATABASENAME"), target);
        QCOMPARE(m_caption, QString::fromUtf8(kMainCaptionPrefix) + target);
        QCOMPARE(ctx.attempts, 1);
        QCOMPARE(m_cachesMade, 1);
        QCOMPARE(m_refreshes, 1);
        QVERIFY(m_errors.isEmpty());
    }

    // A model path that does not exist gives one error naming it. No dossier, profile entry,
    // caption or cache comes of it, yet the attempt is still counted.
    void missingModel()
    {
        m_answers << QDir(databasesDir()).filePath(kOffer);
        ConnectContext ctx = context();
        ctx.modelPath = m_dir->filePath("nulle-part/DBModele.mdl");
        Tfdb db;
        QVERIFY(!Connect(db, *m_profile, ctx));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(ctx.modelPath), qPrintable(m_errors.first()));
        QVERIFY(!db.isConnected());
        QVERIFY(!QFileInfo::exists(QDir(databasesDir()).filePath("DBBibliotheque1.mdb")));
        QCOMPARE(m_profile->GetValue("DATABASENAME"), QString());
        QVERIFY(m_caption.isEmpty());
        QCOMPARE(m_cachesMade, 0);
        QCOMPARE(ctx.attempts, 1);
    }

    void cancelledDialog()
    {
        ConnectContext ctx = context();
        Tfdb db;
        // With no scripted answer the dialog cancels. The databases folder then holds only the
        // offer file, and nothing is refreshed.
        QVERIFY(!Connect(db, *m_profile, ctx));
        QCOMPARE(m_dialogStarts.size(), 1);
        QVERIFY(!db.isConnected());
        QCOMPARE(QDir(databasesDir()).entryList(QDir::Files), QStringList{kOffer});
        QCOMPARE(ctx.attempts, 1);
        QCOMPARE(m_refreshes, 0);
    }

    // At the first attempt the file after the command line's first blank wins, else the
    // remembered DATABASENAME; no dialog either way.
    void commandLine_data()
    {
        QTest::addColumn<QString>("commandLine");   // %1 stands for the command-line dossier
        QTest::addColumn<bool>("opensCommandLineFile");
        QTest::newRow("file after the program") << "/opt/tomelia/tomelia %1" << true;
        QTest::newRow("blanks around the file") << "tomelia    %1  " << true;
        QTest::newRow("program alone") << "/opt/tomelia/tomelia" << false;
        QTest::newRow("file that does not exist") << "tomelia /nulle/part/lib.mdb" << false;
        QTest::newRow("quoted program path with a blank") << "\"/opt/my prog/tomelia\" %1" << false;
    }
    // Both a command-line dossier and a remembered one exist, and the row says which should open.
    // The quoted program path has its first blank inside the quotes, so the remembered dossier
    // opens. A file that does not exist falls back to the remembered dossier too; no dialog shows
    // in either case.
    void commandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, opensCommandLineFile);
        const QString onCommandLine = m_dir->filePath("data/lib.mdb");
        QString error;
        QVERIFY2(createDossier(onCommandLine, testing::modelPath(), &error), qPrintable(error));
        const QString remembered = makeDossier("Souvenir.mdb");
        m_profile->SetValue("DATABASENAME", remembered);
        ConnectContext ctx = context(commandLine.contains("%1") ? commandLine.arg(onCommandLine) : commandLine);
        Tfdb db;
        QVERIFY(Connect(db, *m_profile, ctx));
        const QString expected = opensCommandLineFile ? onCommandLine : remembered;
        QCOMPARE(db.current_database, expected);
        QCOMPARE(m_profile->GetValue("DATABASENAME"), expected);
        QVERIFY(m_dialogStarts.isEmpty());
        QCOMPARE(ctx.attempts, 1);
    }

    // Command line and DATABASENAME count only while the counter is 0: after a disconnect
    // the dialog always opens.
    void reconnectAsksDialog()
    {
        const QString remembered = makeDossier("Souvenir.mdb");
        const QString other = makeDossier("Autre.mdb");
        m_profile->SetValue("DATABASENAME", remembered);
        ConnectContext ctx = context("tomelia " + remembered);
        Tfdb db;
        QVERIFY(Connect(db, *m_profile, ctx));
        // A second connect while connected returns false and counts no attempt.
        QVERIFY(!Connect(db, *m_profile, ctx));   // already connected: nothing happens
        QCOMPARE(ctx.attempts, 1);
        QCOMPARE(m_refreshes, 1);

        // Disconnect closes the datasets, frees the cache and refreshes. The attempt counter is
        // then no longer 0, so the next connect opens the dialog despite the command line and the
        // remembered name.
        Disconnect(db, &ctx);
        QVERIFY(!db.isConnected());
        QVERIFY(!db.db_ouvrages.isActive());
        QVERIFY(!db.qv_ouvrages.isOpen());
        QCOMPARE(m_cachesFreed, 1);
        QCOMPARE(m_refreshes, 2);

        QVERIFY(!Connect(db, *m_profile, ctx));   // dialog cancelled
        QCOMPARE(m_dialogStarts, QStringList{databasesDir()});
        // A cancelled dialog still counts as an attempt, so the one that succeeds is the third.
        QCOMPARE(ctx.attempts, 2);
        m_answers << other;
        QVERIFY(Connect(db, *m_profile, ctx));
        QCOMPARE(m_dialogStarts.size(), 2);
        QCOMPARE(db.current_database, other);
        QCOMPARE(m_profile->GetValue("DATABASENAME"), other);
        QCOMPARE(ctx.attempts, 3);
    }

    // A dossier refused by OpenDatabase leaves everything as it was, without a message.
    void refusedDossierChangesNothing()
    {
        const QString remembered = makeDossier("Souvenir.mdb");
        const QString old = makeDossier("Ancien.mdb");
        {
            Engine e;
            QVERIFY(e.open(old));
            exec(e, "update version set version='BIBLIOTHEQUE-2005-01-01'");
        }
        m_profile->SetValue("DATABASENAME", remembered);
        ConnectContext ctx = context("tomelia " + old);
        Tfdb db;
        // The command-line dossier carries an old tag. Connect does not fall back to the
        // remembered dossier: nothing is opened, the profile keeps the old name, and no caption or
        // message appears.
        QVERIFY(!Connect(db, *m_profile, ctx));
        QVERIFY(!db.isConnected());
        QCOMPARE(m_profile->GetValue("DATABASENAME"), remembered);
        QVERIFY(db.current_database.isEmpty());
        QVERIFY(m_caption.isEmpty());
        QVERIFY(m_messages.asked.isEmpty());
        QCOMPARE(ctx.attempts, 1);
    }

    // What every connect puts in order, on a dossier given on the command line.
    void connectPutsDossierInOrder_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("maxBefore");
        QTest::addColumn<QString>("daysBefore");
        QTest::addColumn<QString>("maxAfter");
        QTest::addColumn<QString>("daysAfter");
        for (const QString& e : engines()) {
            // Zero, non-numeric or missing borrowing settings become 5 and 3, while valid ones are
            // kept.
            QTest::addRow("%s: zero and not a number", qPrintable(e)) << e << "0" << "abc" << "5" << "3";
            QTest::addRow("%s: missing", qPrintable(e)) << e << "" << "" << "5" << "3";
            QTest::addRow("%s: valid values kept", qPrintable(e)) << e << "7" << "14" << "7" << "14";
        }
    }
    void connectPutsDossierInOrder()
    {
        QFETCH(QString, engine);
        QFETCH(QString, maxBefore);
        QFETCH(QString, daysBefore);
        QFETCH(QString, maxAfter);
        QFETCH(QString, daysAfter);
        TEST_NEW_DOSSIER(location, engine, *m_dir);
        {
            Engine e;
            QVERIFY(e.open(location));
            exec(e, "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage) values(1,'CLIPBOARD','Coupé')");
            exec(e, "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage) values(2,'0102','Rangé')");
            for (const QString& v : {"qv_emprunt_hist1", "qv_emprunt_hist2", "qv_stat_ouvrages", "qv_stat_ouvrages_exp"})
                e.exec("drop table " + v);
            for (const QString& v : {"qv_emprunt_hist1", "qv_emprunt_hist2", "qv_stat_ouvrages", "qv_stat_ouvrages_exp"})
                QVERIFY(!e.viewExists(v));
        }
        m_profile->SetValue("EMPRUNT_NBR_MAX_OUVRAGE", maxBefore);
        m_profile->SetValue("DUREE_EMPRUNT_NBR_JOURS", daysBefore);
        ConnectContext ctx = context("tomelia " + location);
        Tfdb db;
        // Set to other values so the checks below show connect resets them to the root catalogue
        // and 0.
        db.current_code_catalog = "0102";
        db.current_type_adherent = 3;
        QVERIFY(Connect(db, *m_profile, ctx));
        QVERIFY(m_dialogStarts.isEmpty());
        QCOMPARE(db.current_database, location);
        QCOMPARE(m_profile->GetValue("DATABASENAME"), location);

        Engine& e = db.connection();
        // Work 1, filed under CLIPBOARD, moves to the root, while work 2 keeps its own catalogue.
        QCOMPARE(e.scalar("select code_catalog from qv_ouvrages where code_ouvrage=1").toString(), kRoot);
        QCOMPARE(e.scalar("select code_catalog from qv_ouvrages where code_ouvrage=2").toString(), QString("0102"));
        auto q = e.query("select * from qv_catalog where code_catalog='CLIPBOARD'");
        // The reserved CLIPBOARD catalogue row exists with its name as both labels and no symbol
        // or description.
        QVERIFY(q && q->next());
        QCOMPARE(q->asString("lib_fr"), QString("CLIPBOARD"));
        QCOMPARE(q->asString("lib_ar"), QString("CLIPBOARD"));
        QVERIFY(q->isNull("Symbole"));
        QVERIFY(q->isNull("description"));
        q.reset();
        // All four dropped views are made again and can be queried.
        for (const QString& v : {"qv_emprunt_hist1", "qv_emprunt_hist2", "qv_stat_ouvrages", "qv_stat_ouvrages_exp"}) {
            QVERIFY2(e.viewExists(v), qPrintable(v));
            QVERIFY2(e.query("select * from " + v), qPrintable(v));
        }
        // The two work datasets are left open and empty on their idle queries, and the works table
        // can still be looked up by code.
        QCOMPARE(db.db_ouvrages.commandText(), QString(Tfdb::kIdleOuvrages));
        QCOMPARE(db.db_adherents.commandText(), QString(Tfdb::kIdleAdherents));
        QVERIFY(db.db_ouvrages.isActive() && db.db_ouvrages.isEmpty());
        QVERIFY(db.db_adherents.isActive() && db.db_adherents.isEmpty());
        QVERIFY(db.qv_ouvrages.Seek(2));
        QCOMPARE(db.qv_ouvrages.asString("titre_ouvrage"), QString::fromUtf8("Rangé"));
        QCOMPARE(db.current_code_catalog, kRoot);
        QCOMPARE(db.current_type_adherent, 0);
        QCOMPARE(m_profile->GetValue("EMPRUNT_NBR_MAX_OUVRAGE"), maxAfter);
        QCOMPARE(m_profile->GetValue("DUREE_EMPRUNT_NBR_JOURS"), daysAfter);
        QVERIFY(m_messages.asked.isEmpty());
    }

    // The views are built anew at every connect: a wrong one is repaired, and the
    // reserved catalogue row is not doubled.
    void reconnectRepairsViews_data() { testing::addEngineRows(); }
    // After the first connect, two works go in the root, one with two copies, and the statistics
    // view is replaced by a wrong one. The second connect rebuilds it: the root row's two counts
    // both come out 2. CLIPBOARD is still a single catalogue row, with no row in the view.
    void reconnectRepairsViews()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, *m_dir);
        Tfdb db;
        {
            ConnectContext ctx = context("tomelia " + location);
            QVERIFY(Connect(db, *m_profile, ctx));
            Engine& e = db.connection();
            exec(e, "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage) values(1,?,'Avec copies')", {kRoot});
            exec(e, "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage) values(2,?,'Sans copie')", {kRoot});
            exec(e, "insert into qv_ouvrages_exp(num_inv,code_ouvrage) values(10,1)");
            exec(e, "insert into qv_ouvrages_exp(num_inv,code_ouvrage) values(11,1)");
            exec(e, "drop view qv_stat_ouvrages");
            exec(e, "create view qv_stat_ouvrages as select code_catalog, 0 as nbr1 from qv_catalog");
            Disconnect(db, &ctx);
        }
        ConnectContext ctx = context("tomelia " + location);
        QVERIFY(Connect(db, *m_profile, ctx));
        Engine& e = db.connection();
        auto q = e.query("select nbr1, nbr2 from qv_stat_ouvrages where code_catalog=?", {kRoot});
        QVERIFY(q && q->next());
        QCOMPARE(q->asInt("nbr1"), 2);
        QCOMPARE(q->asInt("nbr2"), 2);
        q.reset();
        QCOMPARE(e.scalar("select count(*) from qv_stat_ouvrages where code_catalog='CLIPBOARD'").toInt(), 0);
        QCOMPARE(e.scalar("select count(*) from qv_catalog where code_catalog='CLIPBOARD'").toInt(), 1);
        QVERIFY(m_messages.asked.isEmpty());
    }
};

// These tests use no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TstDossier)
#include "tst_dossier.moc"
