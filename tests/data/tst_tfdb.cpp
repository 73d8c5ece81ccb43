// The data module Tfdb on both engines: numbering, the rules of new works and members,
// the title column, saving a dataset, GetQuery, and what two workstations sharing a
// dossier can and cannot do to each other.
#include "ProfileFixture.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QSet>
#include <QThread>

using namespace tomelia;

namespace {

// Built once from the Latin-1 constant so it can be bound as a parameter, spliced into SQL text
// and compared with query results; getQuery expects a new dossier to already hold this catalog
// row.
const QString kRoot = QString::fromLatin1(kRootCatalog);

// Rows "<engine>: <name>" for tests that cross both engines with cases of their own.
QStringList engines() { return {"sqlite", "postgresql"}; }

// True only when OpenDatabase answers OpenOk, so every test below starts on a dossier opened with
// the version tag and password constants; any other answer fails the caller's QVERIFY.
bool openDossier(Tfdb& db, const QString& location)
{
    return OpenDatabase(&db, location, kVersionTag, kDatabasePassword) == OpenOk;
}

// Opens the works or members dataset on every row of its table, in key order.
void openAll(DataSet& ds, const QString& table)
{
    // Ordering on the table's primary key fixes row order, so tests can rely on positions and on
    // locate. The table name is spliced into the statement text.
    ds.setCommandText("select * from " + table + " order by " + primaryKeyOf(table));
    // QVERIFY in this void helper returns only from the helper: the failure is recorded, but the
    // calling test keeps running.
    QVERIFY(ds.open());
}

// Every work inserted here has author 0 and no loans; only code, title and catalog vary. The
// catalog defaults to the root one.
void addWork(Engine& e, int code, const QString& title = "Titre", const QString& catalog = kRoot)
{
    QString error;
    QVERIFY2(e.exec("insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage,code_auteur,nbr_emprunt) "
                    "values(?,?,?,0,0)", {code, catalog, title}, &error), qPrintable(error));
}

// On failure the message joins the statement and the engine's error text, so a broken fixture
// names the statement that failed.
void exec(Engine& e, const QString& sql, const QVariantList& params = {})
{
    QString error;
    QVERIFY2(e.exec(sql, params, &error), qPrintable(sql + " : " + error));
}

// Reads the first value of the result as an int; a null value reads as 0 through toInt.
int count(Engine& e, const QString& sql, const QVariantList& params = {})
{
    return e.scalar(sql, params).toInt();
}

} // namespace

// Each slot makes its own dossier with TEST_NEW_DOSSIER under m_dir, so no data passes from one
// test to the next. Message boxes are read back from m_messages.asked.
class TstTfdb : public testing::ProfileCase {
    Q_OBJECT

private slots:
    // The session spans the whole class; the profile is opened and closed around each slot in init
    // and cleanup.
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }

    // The tests below read and write DEFAULT_* keys through profile() between these two calls.
    void init() { openProfile(); }
    void cleanup() { closeProfile(); }

    // The expected number is one past the highest existing code, and gaps are never filled: for
    // codes 1, 2 and 7 it is 8. A table that cannot be read answers 1, as an empty one does.
    void newIdent_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("expected");
        for (const QString& e : engines()) {
            QTest::addRow("%s: empty table", qPrintable(e)) << e << "qv_ouvrages" << QList<int>{} << 1;
            QTest::addRow("%s: follows the highest, gaps stay", qPrintable(e)) << e << "qv_ouvrages" << QList<int>{1, 2, 7} << 8;
            QTest::addRow("%s: unreadable table", qPrintable(e)) << e << "qv_nothing" << QList<int>{} << 1;
        }
    }
    void newIdent()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QList<int>, codes);
        QFETCH(int, expected);
        // Sets up a new dossier for the row's engine and names its location.
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(openDossier(db, location));
        // Codes always go into qv_ouvrages. For the unreadable row the list is empty and the
        // lookup goes to qv_nothing, a table the dossier lacks.
        for (int c : codes) addWork(db.connection(), c);
        QCOMPARE(db.GetNewIdent(table, "code_ouvrage"), expected);
    }

    // Every column of a new work; type and publisher come from the profile only when
    // the reference tables hold those codes.
    void newWorkDefaults_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("profileType");
        QTest::addColumn<QString>("profileEditeur");
        QTest::addColumn<bool>("referencesExist");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("editeur");
        // Type and publisher defaults are text in the profile: empty or non-integer text gives 0,
        // and an integer is taken only when code 3 or 12 exists in its reference table.
        for (const QString& e : engines()) {
            // The bytes are kept in a named local so the const char* stays valid while addRow
            // formats each row name.
            const QByteArray nb = e.toUtf8(); const char* n = nb.constData();
            QTest::addRow("%s: no defaults", n) << e << "" << "" << true << 0 << 0;
            QTest::addRow("%s: defaults that exist", n) << e << "3" << "12" << true << 3 << 12;
            QTest::addRow("%s: defaults no longer in the tables", n) << e << "3" << "12" << false << 0 << 0;
            QTest::addRow("%s: defaults not integers", n) << e << "3x" << "abc" << true << 0 << 0;
        }
    }
    void newWorkDefaults()
    {
        QFETCH(QString, engine);
        QFETCH(QString, profileType);
        QFETCH(QString, profileEditeur);
        QFETCH(bool, referencesExist);
        QFETCH(int, type);
        QFETCH(int, editeur);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(openDossier(db, location));
        Engine& e = db.connection();
        // The reference rows are added only for rows that expect the defaults to be honoured;
        // without them the same profile values must give 0.
        if (referencesExist) {
            exec(e, "insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(3,'Roman','')");
            exec(e, "insert into qv_editeurs(code_editeur,nom_editeur,maison_edition) values(12,'Dar','')");
        }
        // The profile values are set before the append, because the new-record rule reads them
        // when the row is appended.
        profile().SetValue("DEFAULT_TYPE_OUVRAGE", profileType);
        profile().SetValue("DEFAULT_CODE_EDITEUR", profileEditeur);
        // Work 4 exists so the new work's code is 5, one past the highest.
        addWork(e, 4);
        // The new work's catalog comes from this member rather than the root catalog, which
        // addWork used for work 4.
        db.current_code_catalog = "0102";
        openAll(db.db_ouvrages, "qv_ouvrages");

        db.db_ouvrages.append();
        DataSet& w = db.db_ouvrages;
        QCOMPARE(w.state(), DataSet::Insert);
        QCOMPARE(w.asInt("code_ouvrage"), 5);
        QCOMPARE(w.asString("code_catalog"), QString("0102"));
        QCOMPARE(w.asInt("type_ouvrage"), type);
        QCOMPARE(w.asInt("code_editeur"), editeur);
        QCOMPARE(w.asInt("code_auteur"), 0);
        // These text columns start as empty strings, not null: isNull is false and the value is an
        // empty QString.
        for (const char* f : {"titre_ouvrage", "annee_edition", "lieu_edition", "nom_collection", "rayonnage", "obs"}) {
            QVERIFY2(!w.isNull(f), f);
            QCOMPARE(w.asString(f), QString());
        }
        // Page and volume counts start at 1 and copy and loan counts at 0, while langue is
        // expected to stay null.
        QCOMPARE(w.asInt("nbr_page"), 1);
        QCOMPARE(w.asInt("nbr_volume"), 1);
        QCOMPARE(w.asInt("nbr_exemplaire"), 0);
        QCOMPARE(w.asInt("nbr_emprunt"), 0);
        QVERIFY(w.isNull("langue"));
    }

    // The next new work takes the type and publisher of the work saved last, while they exist.
    void newWorkFollowsLastSaved_data() { testing::addEngineRows(); }
    void newWorkFollowsLastSaved()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(openDossier(db, location));
        Engine& e = db.connection();
        exec(e, "insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(3,'Roman','')");
        exec(e, "insert into qv_editeurs(code_editeur,nom_editeur,maison_edition) values(12,'Dar','')");
        openAll(db.db_ouvrages, "qv_ouvrages");
        DataSet& w = db.db_ouvrages;

        // The first append has no defaults in the profile, so the type reads 0 even though type 3
        // exists.
        w.append();
        QCOMPARE(w.asInt("type_ouvrage"), 0);
        w.setValue("titre_ouvrage", QString("Premier"));
        w.setValue("type_ouvrage", 3);
        w.setValue("code_editeur", 12);
        // Saving writes the work's type and publisher back to the profile as decimal text.
        QVERIFY(db.SaveDataSet(w, true));
        QCOMPARE(profile().GetValue("DEFAULT_TYPE_OUVRAGE"), QString("3"));
        QCOMPARE(profile().GetValue("DEFAULT_CODE_EDITEUR"), QString("12"));

        // Code 2 follows the saved work 1, and the type and publisher now come from the profile
        // values just written.
        w.append();
        QCOMPARE(w.asInt("code_ouvrage"), 2);
        QCOMPARE(w.asInt("type_ouvrage"), 3);
        QCOMPARE(w.asInt("code_editeur"), 12);
        w.cancel();

        // With type 3 gone from its table, the next append falls back to 0 for the type while
        // publisher 12, still present, is kept: each default is checked against its own table.
        exec(e, "delete from qv_type_ouvrages where type_ouvrage=3");
        w.append();
        QCOMPARE(w.asInt("type_ouvrage"), 0);
        QCOMPARE(w.asInt("code_editeur"), 12);
        w.cancel();
        QVERIFY(m_messages.asked.isEmpty());
    }

    // With current type 0 the new member's type is 2 when a type 2 row exists, else 0; a non-zero
    // current type is taken only when that type exists, else 0.
    void newMember_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("currentType");
        QTest::addColumn<QList<int>>("types");   // member types besides the model's 0
        QTest::addColumn<int>("expected");
        for (const QString& e : engines()) {
            const QByteArray nb = e.toUtf8(); const char* n = nb.constData();
            QTest::addRow("%s: all types, type 2 exists", n) << e << 0 << QList<int>{2} << 2;
            QTest::addRow("%s: all types, no type 2", n) << e << 0 << QList<int>{} << 0;
            QTest::addRow("%s: filtered type exists", n) << e << 4 << QList<int>{2, 4} << 4;
            QTest::addRow("%s: filtered type missing", n) << e << 4 << QList<int>{2} << 0;
        }
    }
    void newMember()
    {
        QFETCH(QString, engine);
        QFETCH(int, currentType);
        QFETCH(QList<int>, types);
        QFETCH(int, expected);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(openDossier(db, location));
        Engine& e = db.connection();
        for (int t : types)
            exec(e, "insert into qv_type_adherents(type_adherent,libelle_fr,libelle_ar) values(?,'T','')", {t});
        // Member 6 makes the new member's code 7, one past the highest.
        exec(e, "insert into qv_adherents(code_adherent,type_adherent,nom_fr) values(6,0,'Ali')");
        // Set before the dataset opens and appends, so the new-record rule sees this type.
        db.current_type_adherent = currentType;
        openAll(db.db_adherents, "qv_adherents");

        DataSet& m = db.db_adherents;
        m.append();
        QCOMPARE(m.asInt("code_adherent"), 7);
        QCOMPARE(m.asInt("type_adherent"), expected);
        // The adherence date starts as today, the birth date as null, and the text columns below
        // as empty strings.
        QCOMPARE(m.value("date_adherence").toDate(), QDate::currentDate());
        QVERIFY(m.isNull("dn_adherent"));
        for (const char* f : {"nom_fr", "nom_ar", "ln_adherent", "adresse_adherent", "tel_adherent", "fax_adherent",
                              "email_adherent"}) {
            QVERIFY2(!m.isNull(f), f);
            QCOMPARE(m.asString(f), QString());
        }
        // A name is given before saving; the save then stores the chosen type in
        // DEFAULT_TYPE_ADHERENT, and the row is found in the database with that type.
        m.setValue("nom_fr", QString("Salma"));
        QVERIFY(db.SaveDataSet(m, true));
        QCOMPARE(profile().GetValue("DEFAULT_TYPE_ADHERENT"), QString::number(expected));
        QCOMPARE(count(e, "select count(*) from qv_adherents where code_adherent=7 and type_adherent=?", {expected}), 1);
    }

    // authorCode is spliced into the SQL text, so "null" inserts a NULL author. The expected text
    // joins the title and the author's name with " --> "; an author code with no row keeps the
    // arrow with nothing after it, and a null author gives the title alone.
    void titleDisplayText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("authorCode");   // SQL literal
        QTest::addColumn<bool>("dropAuthorZero");
        QTest::addColumn<QString>("expected");
        for (const QString& e : engines()) {
            const QByteArray nb = e.toUtf8(); const char* n = nb.constData();
            QTest::addRow("%s: author found", n) << e << "5" << false << QString::fromUtf8("Muqaddima --> ابن خلدون");
            QTest::addRow("%s: author 0 absent", n) << e << "0" << true << "Muqaddima --> ";
            QTest::addRow("%s: null author", n) << e << "null" << false << "Muqaddima";
        }
    }
    void titleDisplayText()
    {
        QFETCH(QString, engine);
        QFETCH(QString, authorCode);
        QFETCH(bool, dropAuthorZero);
        QFETCH(QString, expected);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(openDossier(db, location));
        Engine& e = db.connection();
        exec(e, "insert into qv_auteurs(code_auteur,nom_auteur) values(5,?)", {QString::fromUtf8("ابن خلدون")});
        // Deleting author 0 leaves the work's code 0 pointing at no row.
        if (dropAuthorZero) exec(e, "delete from qv_auteurs where code_auteur=0");
        // The root catalog code is quoted into the text; the author code goes in unquoted.
        exec(e, "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage,code_auteur) values(1,'" + kRoot
                    + "','Muqaddima'," + authorCode + ")");
        openAll(db.db_ouvrages, "qv_ouvrages");
        // The dataset and the model must give the same text for the title column.
        QCOMPARE(db.db_ouvrages.displayText("titre"), expected);
        DataSetModel model(&db.db_ouvrages);
        // The title column is the last column of the model, after the table's own columns, with
        // the header "titre".
        const int titre = model.columnCount() - 1;
        QCOMPARE(model.headerData(titre, Qt::Horizontal, Qt::DisplayRole).toString(), QString("titre"));
        QCOMPARE(model.data(model.index(0, titre), Qt::DisplayRole).toString(), expected);
    }

    // Works 1 "Un" and 2 "Deux", the current row on work 2; then one action and SaveDataSet.
    void saveDataSet_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("post");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("titleOf2");    // in the database afterwards
        QTest::addColumn<int>("works");            // rows in the database afterwards
        QTest::addColumn<bool>("reported");        // a " --- :" message was shown
        // SaveDataSet writes pending changes only when post is true, and otherwise drops any edit
        // or append and answers false. In browse state with post true it answers true with nothing
        // to write; a key clash is refused by the engine, shown in one box, and answers false.
        for (const QString& e : engines()) {
            const QByteArray nb = e.toUtf8(); const char* n = nb.constData();
            QTest::addRow("%s: edited, not posted", n) << e << "edit" << false << false << "Deux" << 2 << false;
            QTest::addRow("%s: browse, not posted", n) << e << "none" << false << false << "Deux" << 2 << false;
            QTest::addRow("%s: browse, posted", n) << e << "none" << true << true << "Deux" << 2 << false;
            QTest::addRow("%s: edited, posted", n) << e << "edit" << true << true << "Autre" << 2 << false;
            QTest::addRow("%s: appended, posted", n) << e << "append" << true << true << "Deux" << 3 << false;
            QTest::addRow("%s: appended, not posted", n) << e << "append" << false << false << "Deux" << 2 << false;
            QTest::addRow("%s: post refused", n) << e << "clash" << true << false << "Deux" << 2 << true;
        }
    }
    void saveDataSet()
    {
        QFETCH(QString, engine);
        QFETCH(QString, action);
        QFETCH(bool, post);
        QFETCH(bool, result);
        QFETCH(QString, titleOf2);
        QFETCH(int, works);
        QFETCH(bool, reported);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(openDossier(db, location));
        Engine& e = db.connection();
        addWork(e, 1, "Un");
        addWork(e, 2, "Deux");
        openAll(db.db_ouvrages, "qv_ouvrages");
        DataSet& w = db.db_ouvrages;
        // Work 2 becomes the current row, the one the edit and clash actions change.
        QVERIFY(w.locate("code_ouvrage", 2));

        if (action == "edit") {
            w.setValue("titre_ouvrage", QString("Autre"));
        } else if (action == "append") {
            w.append();
            w.setValue("titre_ouvrage", QString("Trois"));
        } else if (action == "clash") {
            w.setValue("titre_ouvrage", QString("Autre"));
            // Key 1 collides with work 1's primary key, so the post fails on a unique violation.
            w.setValue("code_ouvrage", 1);   // the key of another work
        }
        QCOMPARE(db.SaveDataSet(w, post), result);

        // Whatever the outcome, the dataset is back in Browse and its row count equals the
        // table's, so no refused or unposted change is left pending in it.
        QCOMPARE(w.state(), DataSet::Browse);
        QCOMPARE(w.recordCount(), works);
        QCOMPARE(count(e, "select count(*) from qv_ouvrages"), works);
        QCOMPARE(e.scalar("select titre_ouvrage from qv_ouvrages where code_ouvrage=2").toString(), titleOf2);
        // The current row is kept: the appended work once posted, else work 2 as it is stored.
        if (action == "append" && post) {
            // 3 is one past the highest existing code, 2.
            QCOMPARE(w.asInt("code_ouvrage"), 3);
        } else {
            QCOMPARE(w.asInt("code_ouvrage"), 2);
            QCOMPARE(w.asString("titre_ouvrage"), titleOf2);
        }
        if (reported) {
            QCOMPARE(m_messages.asked.size(), 1);
            const QString text = m_messages.asked.first().text;
            // The box text starts with " --- :" and carries wording that Engine::isUniqueViolation
            // recognizes.
            QVERIFY2(text.startsWith(" --- :") && Engine::isUniqueViolation(text), qPrintable(text));
        } else {
            QVERIFY(m_messages.asked.isEmpty());
        }
    }

    void getQuery_data() { testing::addEngineRows(); }
    void getQuery()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(openDossier(db, location));

        // The list is bound to the ? markers in order; the handle is null when the query fails.
        auto q = db.GetQuery("select code_catalog from qv_catalog where code_catalog=?", {kRoot});
        QVERIFY(q);
        QVERIFY(q->next());
        QCOMPARE(q->asString("code_catalog"), kRoot);
        // FreeQuery clears the caller's handle; a second call on the cleared handle is accepted
        // and leaves it null.
        Tfdb::FreeQuery(q);
        QVERIFY(!q);
        Tfdb::FreeQuery(q);
        QVERIFY(!q);
        QVERIFY(m_messages.asked.isEmpty());

        // A failed query shows one box: the statement, CRLF, 32 dashes, CRLF, then the engine's
        // non-empty text.
        const QString sql = "select * from qv_nothing";
        auto bad = db.GetQuery(sql);
        QVERIFY(!bad);
        QCOMPARE(m_messages.asked.size(), 1);
        const QString text = m_messages.asked.first().text;
        const QString head = sql + "\r\n" + QString(32, '-') + "\r\n";
        QVERIFY2(text.startsWith(head) && text.size() > head.size(), qPrintable(text));
        QVERIFY2(text.contains("qv_nothing"), qPrintable(text));   // the engine's message names it
    }

    // Two workstations append a work at the same time: both draw the same number, the
    // first to post keeps it and the second's post takes the next one.
    void concurrentAppend_data() { testing::addEngineRows(); }
    void concurrentAppend()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        // Two Tfdb objects on one location stand for two workstations, each with its own
        // connection and datasets.
        Tfdb a, b;
        QVERIFY(openDossier(a, location));
        QVERIFY(openDossier(b, location));
        addWork(a.connection(), 1);
        openAll(a.db_ouvrages, "qv_ouvrages");
        // Both datasets are opened after work 1 exists, so each draws code 2 on append.
        openAll(b.db_ouvrages, "qv_ouvrages");

        a.db_ouvrages.append();
        b.db_ouvrages.append();
        QCOMPARE(a.db_ouvrages.asInt("code_ouvrage"), 2);
        QCOMPARE(b.db_ouvrages.asInt("code_ouvrage"), 2);
        a.db_ouvrages.setValue("titre_ouvrage", QString("Poste A"));
        b.db_ouvrages.setValue("titre_ouvrage", QString("Poste B"));
        // a posts first and keeps 2; b's post moves its row to 3 without a message, and b's
        // dataset shows the new number.
        QVERIFY(a.SaveDataSet(a.db_ouvrages, true));
        QVERIFY(b.SaveDataSet(b.db_ouvrages, true));
        QVERIFY(m_messages.asked.isEmpty());
        QCOMPARE(b.db_ouvrages.asInt("code_ouvrage"), 3);
        Engine& e = a.connection();
        QCOMPARE(e.scalar("select titre_ouvrage from qv_ouvrages where code_ouvrage=2").toString(), QString("Poste A"));
        QCOMPARE(e.scalar("select titre_ouvrage from qv_ouvrages where code_ouvrage=3").toString(), QString("Poste B"));
    }

    // Two workstations number rows with InsertWithNewIdent at full speed: every insert
    // succeeds and every number is used once.
    void insertWithNewIdentRace_data() { testing::addEngineRows(); }
    void insertWithNewIdentRace()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        constexpr int kPerStation = 25;
        QList<int> numbers[2];
        QString failures[2];
        // Each thread makes its own Tfdb and connection and writes only its own slot of numbers
        // and failures, so the two threads never touch the same object.
        auto station = [&](int s) {
            Tfdb db;
            // The connection is opened directly, not through OpenDatabase; if it fails, the error
            // is recorded and the thread inserts nothing.
            if (!db.connection().open(location, &failures[s])) return;
            for (int i = 0; i < kPerStation; ++i) {
                QString error;
                // InsertWithNewIdent hands a number to the callback, which does the insert. The
                // test expects the number used back, and 0 with error set on failure.
                const int n = db.InsertWithNewIdent("qv_auteurs", "code_auteur", [&](int number, QString* err) {
                    return db.connection().exec("insert into qv_auteurs(code_auteur,nom_auteur) values(?,?)",
                                                {number, QString("poste %1").arg(s)}, err);
                }, &error);
                if (n == 0) failures[s] += error + "\n";
                numbers[s] << n;
            }
        };
        // QThread::create binds the station index, so the same lambda runs as station 0 and
        // station 1.
        std::unique_ptr<QThread> t0(QThread::create(station, 0)), t1(QThread::create(station, 1));
        t0->start();
        t1->start();
        // Two minutes per thread, so a stuck station fails the test instead of hanging it.
        QVERIFY(t0->wait(120000));
        QVERIFY(t1->wait(120000));
        QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));

        // With 25 inserts per station, 50 distinct numbers means none was handed out twice; 50
        // rows above 0 with a maximum of 50 means none was skipped.
        QSet<int> used;
        for (const auto& list : numbers)
            for (int n : list) used.insert(n);
        QCOMPARE(used.size(), 2 * kPerStation);
        // A separate Engine reads the result once both threads are done.
        Engine e;
        QVERIFY(e.open(location));
        // The filter leaves out code 0, so only the 50 rows from the stations are counted.
        QCOMPARE(count(e, "select count(*) from qv_auteurs where code_auteur>0"), 2 * kPerStation);
        QCOMPARE(count(e, "select max(code_auteur) from qv_auteurs"), 2 * kPerStation);
    }

    // At most one open loan (num_mvt_liaison 0) per copy, held by the engine itself.
    void oneOpenLoanPerCopy_data() { testing::addEngineRows(); }
    void oneOpenLoanPerCopy()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(openDossier(db, location));
        Engine& e = db.connection();
        // The duration is fixed at 3; the placeholders are num_mvt, date_op, num_inv,
        // code_adherent and num_mvt_liaison.
        const QString insert = "insert into qv_mvt_emprunt(num_mvt,date_op,num_inv,code_adherent,duree_emprunt,"
                               "num_mvt_liaison) values(?,?,?,?,3,?)";
        const QDate today = QDate::currentDate();
        exec(e, insert, {1, today, 10, 1, 0});
        QString error;
        // A second open loan of copy 10, by another member, must be refused by the engine itself
        // as a unique violation.
        QVERIFY(!e.exec(insert, {2, today, 10, 2, 0}, &error));
        QVERIFY2(Engine::isUniqueViolation(error), qPrintable(error));
        exec(e, insert, {3, today, 10, 2, 7});    // a closed loan of the same copy
        exec(e, insert, {4, today, 11, 2, 0});    // an open loan of another copy
        // A non-zero num_mvt_liaison closes loan 1, which frees copy 10.
        exec(e, "update qv_mvt_emprunt set num_mvt_liaison=8 where num_mvt=1");
        exec(e, insert, {5, today, 10, 2, 0});    // once returned, the copy may go out again
        // Copy 10 now has three rows, and only loan 5 is open.
        QCOMPARE(count(e, "select count(*) from qv_mvt_emprunt where num_inv=10 and num_mvt_liaison=0"), 1);
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TstTfdb)
#include "tst_tfdb.moc"
