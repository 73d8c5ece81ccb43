// The work search's lines on a real SQLite dossier and its reference-data cache: what a
// work's line holds, which works a typed search keeps (the reference finder's rule, over
// every work), and how the kept lines follow changes of works, labels and connection.
#include "TestDossier.h"
#include "collection/WorkSearch.h"
#include "data/Dossier.h"
#include "data/SampleLibrary.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "reference/Search.h"
#include "reference/UBiblType2011.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QScopeGuard>

using namespace tomelia;

namespace {

// Twenty-character node codes; kRomanFrancais shares its leading "00001" with kLitterature, and
// the "node's label, not its sub-nodes" search shows that typing the parent's label does not reach
// works filed under this child.
const char* const kLitterature = "00001000000000000000";
const char* const kRomanFrancais = "00001000010000000000";
const char* const kSciences = "00002000000000000000";

// Codes 12 recur on purpose: the type, author and publisher of code 12 begin their columns
// with the same "00012-" as work 12. Work 10012 ends with it without the leading zeros.
const QList<QPair<QString, QVariantList>> kRows = {
    {"insert into qv_type_ouvrages values (?,?,?)", {1, "Roman", "رواية"}},
    {"insert into qv_type_ouvrages values (?,?,?)", {12, "Poésie", "شعر"}},
    {"insert into qv_type_ouvrages values (?,?,?)", {3, "Dictionnaire", ""}},
    {"insert into qv_auteurs values (?,?)", {1, "Victor Hugo"}},
    {"insert into qv_auteurs values (?,?)", {12, "أحمد شوقي"}},
    {"insert into qv_editeurs values (?,?,?)", {1, "Gallimard", "Paris"}},
    {"insert into qv_editeurs values (?,?,?)", {12, "دار الشروق", "القاهرة"}},
    {"insert into qv_catalog(code_catalog,lib_fr,lib_ar) values (?,?,?)", {kLitterature, "Littérature", "أدب"}},
    {"insert into qv_catalog(code_catalog,lib_fr,lib_ar) values (?,?,?)",
     {kRomanFrancais, "Roman français", "رواية فرنسية"}},
    {"insert into qv_catalog(code_catalog,lib_fr,lib_ar) values (?,?,?)", {kSciences, "Sciences", "علوم"}},
};

// code, langue, title, type, node, author, publisher
struct Work {
    // langue is a QVariant so that work 7 can store a null language, which its line then shows as
    // "..".
    int code;
    QVariant langue;
    QString titre;
    int type;
    QString node;
    int auteur, editeur;
};

// Work 0 is inserted but never listed. Type 99 and node "99999…" have no reference row, so work 7
// tests unknown labels. Work 6 carries "00012" in its title without the dash, and work 10012 ends
// in "0012-" but not "00012-".
const QList<Work> kWorks = {
    {0, "FR", "Fiche vide", 0, "", 0, 0},
    {1, "FR", "Les Misérables", 1, kRomanFrancais, 1, 1},
    {2, "AR", "الشوقيات", 12, kLitterature, 12, 12},
    {3, "AR", "مسرحيات", 3, kLitterature, 12, 0},
    {4, "FR", "Anthologie", 3, kSciences, 0, 12},
    {6, "FR", "Rapport 00012 annuel", 3, kSciences, 0, 0},
    {7, QVariant(), "Sans fiche", 99, "99999000000000000000", 0, 0},
    {12, "FR", "Les Contemplations", 1, kRomanFrancais, 1, 1},
    {10012, "FR", "Registre", 3, kSciences, 0, 0},
    {123456, "FR", "Annuaire", 3, kSciences, 0, 0},
};

// QVERIFY2 returns only from this helper, so a failed insert is recorded but the calling test
// carries on; the error text from the engine becomes the failure message.
void insertWork(Engine& e, const Work& w)
{
    QString error;
    QVERIFY2(e.exec("insert into qv_ouvrages(code_ouvrage,langue,titre_ouvrage,type_ouvrage,code_catalog,"
                    "code_auteur,code_editeur) values (?,?,?,?,?,?,?)",
                    {w.code, w.langue, w.titre, w.type, w.node, w.auteur, w.editeur}, &error),
             qPrintable(error));
}

// Runs one statement and fails the test with the SQL and the engine's error, so a bad fixture row
// names itself.
void exec(Engine& e, const QString& sql, const QVariantList& params = {})
{
    QString error;
    QVERIFY2(e.exec(sql, params, &error), qPrintable(sql + " : " + error));
}

// Maps line indices back to work codes, keeping the order of found, so results compare directly
// against lists of codes.
QList<int> codesOf(const WorkLineSet& lines, const QList<qsizetype>& found)
{
    QList<int> codes;
    for (const qsizetype i : found) codes << lines.line(i).code();
    return codes;
}

// Asks WorkLines afresh on each call. A null result becomes {-1}, which no expected list holds
// because no work has that code, so a missing line set fails the comparison instead of being
// dereferenced.
QList<int> search(Tfdb& db, const QString& typed)
{
    const auto lines = WorkLines(db);
    if (!lines) return {-1};
    return codesOf(*lines, lines->matching(typed));
}

// Every code in kWorks except 0, in ascending order, as a full listing shows them.
const QList<int> kAllListed = {1, 2, 3, 4, 6, 7, 12, 10012, 123456};

} // namespace

// Each test runs against its own temporary directory, profile, SQLite dossier and reference cache,
// all built by init and torn down by cleanup in reverse order.
class TstWorkSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TQVProfile> m_profile;
    std::unique_ptr<Tfdb> m_db;
    // Path of the dossier, reused when a test opens a second Engine on the same file or reopens
    // the connection.
    QString m_location;
    // Installed as the message service for the whole run. cleanup requires that no test made the
    // code ask anything.
    ScriptedMessages m_messages;

    // Builds the reference-data cache over m_db. It is called once the rows exist, and again after
    // a reconnect.
    void openCache() { setBiblInf(std::make_unique<TBiblInf>(*m_db)); }

private slots:
    void initTestCase()
    {
        // Checked once, so that a missing model dossier gives one clear message rather than a
        // failure in every test.
        QVERIFY2(QFileInfo::exists(testing::modelPath()), "TOMELIA_MODEL names no model dossier");
        setMessageService(&m_messages);
    }
    void cleanupTestCase() { setMessageService(nullptr); }

    // The reference rows go in before the works, and the cache is opened last, after both are
    // written.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_profile = std::make_unique<TQVProfile>(m_dir->filePath("Profile.txt"));
        setProfile(m_profile.get());
        m_profile->SetValue("LANGUE", "FR");
        QString why;
        // Returns an empty path and fills why on failure, which the next check reports.
        m_location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!m_location.isEmpty(), qPrintable(why));
        m_db = std::make_unique<Tfdb>();
        QVERIFY(m_db->connection().open(m_location, &why));
        for (const auto& [sql, values] : kRows) exec(m_db->connection(), sql, values);
        for (const Work& w : kWorks) insertWork(m_db->connection(), w);
        openCache();
    }
    // Frees the cache before the database, and the database before the profile and directory it
    // lives in.
    void cleanup()
    {
        freeBiblInf();
        m_db.reset();
        setProfile(nullptr);
        m_profile.reset();
        m_dir.reset();
        // Any question the code asked during the test fails it here.
        QVERIFY(m_messages.asked.isEmpty());
        m_messages.asked.clear();
    }

    // ---------------------------------------------------------------- the line of a work

    void lineOfAWork_data()
    {
        // Rows give the LANGUE profile value, a work code and the six column texts its line must
        // show.
        QTest::addColumn<QString>("langue");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("columns");

        QTest::newRow("French labels") << "FR" << 1
            << QStringList{"FR", "00001-Les Misérables", "00001-Roman", "Roman français", "00001-Victor Hugo",
                           "00001-Gallimard"};
        QTest::newRow("Arabic labels") << "AR" << 2
            << QStringList{"AR", "00002-الشوقيات", "00012-شعر", "أدب", "00012-أحمد شوقي", "00012-دار الشروق"};
        // With "..", a label shows both languages joined by "/" only where both exist.
        // Dictionnaire has an empty Arabic label and publisher 12 has only an Arabic one, so each
        // shows a single text; author 0 shows "Anonyme".
        QTest::newRow("both labels") << ".." << 4
            << QStringList{"FR", "00004-Anthologie", "00003-Dictionnaire", "Sciences/علوم", "00000-Anonyme",
                           "00012-دار الشروق"};
        // The null language shows "..", type 99 shows only its padded code "00099-", and the
        // unknown node gives an empty column.
        QTest::newRow("no language, unknown type and node") << "FR" << 7
            << QStringList{"..", "00007-Sans fiche", "00099-", "", "00000-Anonyme", "00000-Sans éditeur"};
        // The padded code keeps the first five digits of a longer code.
        QTest::newRow("code of six digits") << "FR" << 123456
            << QStringList{"FR", "12345-Annuaire", "00003-Dictionnaire", "Sciences", "00000-Anonyme",
                           "00000-Sans éditeur"};
    }

    // LANGUE is set before WorkLines is called, so the lines are built in that language. The whole
    // line text must equal the columns joined by ';'.
    void lineOfAWork()
    {
        QFETCH(QString, langue);
        QFETCH(int, code);
        QFETCH(QStringList, columns);
        m_profile->SetValue("LANGUE", langue);
        const auto lines = WorkLines(*m_db);
        QVERIFY(lines);
        const qsizetype i = lines->indexOfCode(code);
        QVERIFY(i >= 0);
        const WorkLine& line = lines->line(i);
        QStringList shown;
        for (int c = 0; c < WorkLine::kColumns; ++c) shown << line.column(c).toString();
        QCOMPARE(shown, columns);
        QCOMPARE(line.text(), columns.join(u';'));
    }

    // Lines come in ascending code order without code 0, while tableRows still counts all ten
    // inserted rows.
    void everyWorkButCodeZeroInCodeOrder()
    {
        const auto lines = WorkLines(*m_db);
        QVERIFY(lines);
        QList<int> codes;
        for (qsizetype i = 0; i < lines->count(); ++i) codes << lines->line(i).code();
        QCOMPARE(codes, kAllListed);
        QCOMPARE(lines->tableRows(), int(kWorks.size()));
    }

    // ---------------------------------------------------------------- what a search keeps

    void searchKeepsWorks_data()
    {
        // Rows give LANGUE, the typed text and the codes kept, in line order.
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("empty") << "FR" << "" << kAllListed;
        QTest::newRow("star") << "FR" << "*" << kAllListed;
        QTest::newRow("word of the author") << "FR" << "hugo" << QList<int>{1, 12};
        // "احمد" without hamza still finds "أحمد شوقي" as author of works 2 and 3.
        QTest::newRow("author in Arabic, typed without hamza") << "FR" << u"احمد"_qs << QList<int>{2, 3};
        // Matching ignores case here. Works 1 and 12 are not kept because their node column shows
        // "Roman français", not their parent's label.
        QTest::newRow("node's label, not its sub-nodes") << "FR" << u"LITTéRATURE"_qs << QList<int>{2, 3};
        QTest::newRow("sub-node's label") << "FR" << u"roman fran"_qs << QList<int>{1, 12};
        // Works 2, 3 and 4 match through a type, author or publisher of code 12, and work 12
        // through its own code. Work 6 has no dash after 00012, and 10012 shows "10012-".
        QTest::newRow("padded code and dash") << "FR" << "00012-" << QList<int>{2, 3, 4, 12};
        // Without the dash, work 6's title "Rapport 00012 annuel" is kept as well.
        QTest::newRow("padded code alone") << "FR" << "00012" << QList<int>{2, 3, 4, 6, 12};
        // "0012-" also lies inside "10012-Registre", so work 10012 joins.
        QTest::newRow("shorter code and dash") << "FR" << "0012-" << QList<int>{2, 3, 4, 12, 10012};
        // Every term must be found, in any order, so only work 12 has both.
        QTest::newRow("two terms") << "FR" << "hugo;contemplations" << QList<int>{12};
        QTest::newRow("two terms reversed") << "FR" << "contemplations;hugo" << QList<int>{12};
        // The terms may fall in different columns. Work 3 has type 3 but sits under Littérature,
        // so it is not kept.
        QTest::newRow("two terms across columns") << "FR" << "dictionnaire;sciences" << QList<int>{4, 6, 10012, 123456};
        // A trailing separator changes nothing, yet an empty term between two separators keeps
        // nothing.
        QTest::newRow("final separator") << "FR" << "hugo;" << QList<int>{1, 12};
        QTest::newRow("two separators in a row") << "FR" << "hugo;;contemplations" << QList<int>{};
        // In French, the line carries no Arabic labels; the same text in Arabic mode finds the two
        // works of type 1.
        QTest::newRow("label of the other language") << "FR" << u"رواية"_qs << QList<int>{};
        QTest::newRow("Arabic labels shown") << "AR" << u"رواية"_qs << QList<int>{1, 12};
        // Only work 7's language column shows "..".
        QTest::newRow("language column") << "FR" << "..;" << QList<int>{7};
        QTest::newRow("nothing") << "FR" << "zzz" << QList<int>{};
    }

    // LANGUE is set before search builds its lines.
    void searchKeepsWorks()
    {
        QFETCH(QString, langue);
        QFETCH(QString, typed);
        QFETCH(QList<int>, expected);
        m_profile->SetValue("LANGUE", langue);
        QCOMPARE(search(*m_db, typed), expected);
    }

    // The byte scan must keep exactly the lines the finder's own rule keeps, sliced or not.
    void sameAsTheFindersRuleOverALibrary()
    {
        QString why;
        // A second dossier filled with a 3000-work sample library, separate from the fixture
        // dossier.
        const QString location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!location.isEmpty(), qPrintable(why));
        Tfdb db;
        QVERIFY(db.connection().open(location, &why));
        SampleCounts counts;
        QVERIFY2(fillSampleLibrary(db.connection(), {3000, 7}, &counts, &why), qPrintable(why));
        setBiblInf(std::make_unique<TBiblInf>(db));
        // Frees the cache on every exit, including an early return from a failed QVERIFY.
        const auto dropCache = qScopeGuard([] { freeBiblInf(); });
        // With "..", the lines carry both languages, so Arabic and French queries both meet real
        // text.
        m_profile->SetValue("LANGUE", "..");
        const auto lines = WorkLines(db);
        QVERIFY(lines);
        QCOMPARE(lines->count(), qsizetype(3000));

        QStringList queries = {"", "*", "-", "a", "e;a", ";", "x;;y", u"ال"_qs, u"أ"_qs, u"ى;ا"_qs, "00012-", "0;1;2",
                               "  ", "é"};
        // Words of a few lines, and a pair of them from two columns.
        for (const qsizetype i : {0, 17, 999, 2999}) {
            const WorkLine& l = lines->line(i);
            // Columns 1, 2 and 4 begin with a five-digit code and a dash, so mid(6…) takes text
            // after that prefix: five letters of the title, the author's name, and four letters of
            // the node joined to three of the type.
            queries << l.column(1).mid(6, 5).toString() << l.column(4).mid(6).toString()
                    << l.column(3).toString().left(4) + ";" + l.column(2).mid(6, 3).toString();
        }
        for (const QString& typed : std::as_const(queries)) {
            QList<int> expected;
            // The expected codes come from MatchLine over each line's text in index order, which
            // is the rule matching must reproduce.
            for (qsizetype i = 0; i < lines->count(); ++i)
                if (MatchLine(lines->line(i).text(), typed)) expected << lines->line(i).code();
            QCOMPARE(codesOf(*lines, lines->matching(typed)), expected);

            const WorkQuery query(typed);
            QList<qsizetype> sliced;
            for (qsizetype from = 0; from < lines->count(); from += 700)
                lines->match(query, from, from + 700, sliced);
            QCOMPARE(codesOf(*lines, sliced), expected);
        }
    }

    // ---------------------------------------------------------------- keeping the lines

    void linesAreKeptWhileNothingChanges()
    {
        const auto first = WorkLines(*m_db);
        QVERIFY(first);
        // A second request with nothing changed returns the very same line set, not a rebuilt
        // copy.
        QCOMPARE(WorkLines(*m_db).get(), first.get());
        // A search reads nothing: the lines answer with the table gone.
        exec(m_db->connection(), "alter table qv_ouvrages rename to qv_ouvrages_old");
        QCOMPARE(codesOf(*first, first->matching("hugo")), (QList<int>{1, 12}));
    }

    void linesFollowChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");

        // Each row names a change, the text typed, and the codes kept before and after it.
        QTest::newRow("title edited, reported") << "edit reported" << "quatrevingt" << QList<int>{} << QList<int>{1};
        // No notice is given here; the lines still follow an update made through another
        // connection on the same file.
        QTest::newRow("title edited by another connection") << "edit elsewhere" << "quatrevingt" << QList<int>{}
                                                             << QList<int>{1};
        QTest::newRow("work added, reported") << "add reported" << "" << kAllListed
                                              << QList<int>{1, 2, 3, 4, 5, 6, 7, 12, 10012, 123456};
        // Work 5 shows up even though no change was reported.
        QTest::newRow("work added, unreported") << "add" << "" << kAllListed
                                                << QList<int>{1, 2, 3, 4, 5, 6, 7, 12, 10012, 123456};
        QTest::newRow("work deleted, reported") << "delete reported" << "hugo" << QList<int>{1, 12} << QList<int>{1};
        // Deleting the highest code without notice still drops its line.
        QTest::newRow("last work deleted, unreported") << "delete last" << "annuaire" << QList<int>{123456}
                                                       << QList<int>{};
        // "Victor Hugo" does not contain "v. hugo", so only the renamed cache label can make works
        // 1 and 12 match.
        QTest::newRow("author renamed in the cache") << "rename author" << "v. hugo" << QList<int>{}
                                                     << QList<int>{1, 12};
        QTest::newRow("node renamed in the cache") << "rename node" << "belles" << QList<int>{} << QList<int>{2, 3};
        QTest::newRow("LANGUE changed") << "langue" << u"رواية"_qs << QList<int>{} << QList<int>{1, 12};
        // Works 1 and 12 move from Roman français to Sciences, reported by a single call for many
        // works.
        QTest::newRow("works moved, reported as many") << "move reported" << "sciences" << QList<int>{4, 6, 10012, 123456}
                                                       << QList<int>{1, 4, 6, 12, 10012, 123456};
        // Work 1 is deleted while this connection is closed, so the lines built before must not be
        // reused after the reopen.
        QTest::newRow("dossier reopened") << "reopen" << "hugo" << QList<int>{1, 12} << QList<int>{12};
    }

    void linesFollowChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, typed);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QCOMPARE(search(*m_db, typed), before);
        // Taken after the first search, this is the line set as it was before the change. It is
        // compared at the end to show that it stays unchanged.
        const auto old = WorkLines(*m_db);
        Engine& e = m_db->connection();

        if (change == u"edit reported") {
            exec(e, "update qv_ouvrages set titre_ouvrage='Quatrevingt-treize' where code_ouvrage=1");
            NotifyWorkChanged(*m_db, 1);
        } else if (change == u"edit elsewhere") {
            Engine other;
            QString why;
            QVERIFY2(other.open(m_location, &why), qPrintable(why));
            exec(other, "update qv_ouvrages set titre_ouvrage='Quatrevingt-treize' where code_ouvrage=1");
        } else if (change.startsWith(u"add")) {
            insertWork(e, {5, "FR", "Nouvelle", 1, kSciences, 0, 0});
            if (change.endsWith(u"reported")) NotifyWorkChanged(*m_db, 5);
        } else if (change == u"delete reported") {
            exec(e, "delete from qv_ouvrages where code_ouvrage=12");
            NotifyWorkChanged(*m_db, 12);
        } else if (change == u"delete last") {
            exec(e, "delete from qv_ouvrages where code_ouvrage=123456");
        } else if (change == u"rename author") {
            // Changes the cached author in place, then saves it through the cache, so the new
            // label comes from the cache.
            TAuteurInf* hugo = BiblInf()->Auteurs->FindByCode(1);
            hugo->nom_Auteur = "V. Hugo";
            QVERIFY(BiblInf()->Auteurs->Save(hugo));
        } else if (change == u"rename node") {
            TCatalogInf* node = BiblInf()->Catalogs->FindByCode(kLitterature);
            node->lib_fr = "Belles lettres";
            QVERIFY(BiblInf()->Catalogs->Save(node));
        } else if (change == u"langue") {
            m_profile->SetValue("LANGUE", "AR");
        } else if (change == u"move reported") {
            exec(e, "update qv_ouvrages set code_catalog=? where code_catalog=?", {kSciences, kRomanFrancais});
            NotifyWorksChanged(*m_db);
        } else if (change == u"reopen") {
            // The cache is freed and the connection closed before another Engine deletes work 1;
            // then m_db reconnects and a new cache is built.
            freeBiblInf();
            m_db->closeConnection();
            Engine other;
            QString why;
            QVERIFY2(other.open(m_location, &why), qPrintable(why));
            exec(other, "delete from qv_ouvrages where code_ouvrage=1");
            other.close();
            QVERIFY2(m_db->connection().open(m_location, &why), qPrintable(why));
            openCache();
        }

        QCOMPARE(search(*m_db, typed), after);
        // A window still showing the older lines keeps them as they were.
        QCOMPARE(codesOf(*old, old->matching(typed)), before);
    }

    // Once the cache is freed and the connection closed, WorkLines gives no line set at all.
    void noLinesWithoutConnection()
    {
        QVERIFY(WorkLines(*m_db));
        freeBiblInf();
        m_db->closeConnection();
        QVERIFY(!WorkLines(*m_db));
    }
};

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstWorkSearch)
#include "tst_worksearch.moc"
