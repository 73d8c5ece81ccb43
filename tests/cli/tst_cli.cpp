// The command-line companion end to end: new-dossier, sample, check, on both engines.
#include "TestDossier.h"
#include <QProcess>

class TstCli : public QObject {
    Q_OBJECT
private slots:
    void helpOnEveryCommand_data();
    void helpOnEveryCommand();
    void newSampleCheck_data() { testing::addEngineRows(); }
    void newSampleCheck();
    void checkReportsResultCodes();

private:
    struct Run { int code; QString out, err; };
    // Waits at most 300000 ms (five minutes) and reads both streams only after the wait, decoding
    // them as UTF-8.
    Run cli(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TOMELIA_CLI"), args);
        p.waitForFinished(300000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Created once with the test object and shared by every test and data row; the sqlite row
    // builds its "home" folder inside it.
    QTemporaryDir m_dir;
};

void TstCli::helpOnEveryCommand_data()
{
    QTest::addColumn<QString>("command");
    for (const char* c : {"new-dossier", "check", "sample", "make-model"})
        QTest::newRow(c) << c;
}

void TstCli::helpOnEveryCommand()
{
    QFETCH(QString, command);
    const Run r = cli({command, "--help"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("Usage: tomelia-cli " + command), qPrintable(r.out));
    // The general help must also name the command.
    QVERIFY(cli({"--help"}).out.contains(command));
}

void TstCli::newSampleCheck()
{
    QFETCH(QString, engine);
    QString location;
    if (engine == "sqlite") {
        // Without a location: the next DBBibliothequeN.mdb of the databases folder of the home.
        QDir(m_dir.path()).mkpath("home");
        QFile::copy(testing::modelPath(), m_dir.filePath("home/DBModele.mdl"));
        const Run r = cli({"new-dossier", "--home", m_dir.filePath("home")});
        QCOMPARE(r.code, 0);
        location = r.out.trimmed();
        // In an empty databases folder the first dossier gets number 1.
        QCOMPARE(location, m_dir.filePath("home/databases/DBBibliotheque1.mdb"));
    } else {
        if (testing::postgresServer().isEmpty()) QSKIP("no PostgreSQL server (TOMELIA_TEST_PG)");
        // Ten characters of a fresh UUID make the database name unique on a shared server.
        location = tomelia::DossierLocation::withDatabase(testing::postgresServer(), "cli_" + QUuid::createUuid().toString(QUuid::Id128).left(10));
        const Run r = cli({"new-dossier", location});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(cli({"new-dossier", location}).code != 0, "a second creation must not overwrite the dossier");
    }
    Run r = cli({"sample", location, "--works", "300", "--seed", "7"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains("ouvrages 300,"), qPrintable(r.out));
    // Without --seed, but refused anyway because the dossier now holds 300 works.
    QVERIFY(cli({"sample", location, "--works", "300"}).code != 0);   // refuses a dossier that already has works
    r = cli({"check", location});
    QCOMPARE(r.code, 0);
    // The report starts with its result code, 0 here.
    QVERIFY2(r.out.startsWith("0 ") && r.out.contains("ouvrages: 300"), qPrintable(r.out));
}

void TstCli::checkReportsResultCodes()
{
    QFile text(m_dir.filePath("notes.mdb"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("pas une base\r\n");
    text.close();
    // A text file named .mdb and an absent file both give code 3; a name with an extra dot gives
    // 5, and no argument gives 64.
    QCOMPARE(cli({"check", m_dir.filePath("notes.mdb")}).code, 3);
    QCOMPARE(cli({"check", m_dir.filePath("absent.mdb")}).code, 3);
    QCOMPARE(cli({"check", m_dir.filePath("my.lib.mdb")}).code, 5);
    QCOMPARE(cli({"check"}).code, 64);
}

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
