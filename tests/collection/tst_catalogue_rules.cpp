// The browser's rules on both engines: listing and finding works, the counts it asks
// about, deleting works, node works and whole branches with their copies (refused while a
// copy is lent, all or nothing), and moving works through CLIPBOARD.
#include "ProfileFixture.h"
#include "reference/RefFixture.h"
#include "collection/CatalogueRules.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"

using namespace tomelia;
using testing::count;
using testing::exec;

namespace {

QString c(int a, int b = 0, int d = 0, int f = 0)
{
    QString code;
    for (int n : {a, b, d, f}) code += PadLeft(QString::number(n), 5, "0");
    return code;
}

const QString R = c(0), A = c(1), A1 = c(1, 1), A11 = c(1, 1, 1), A12 = c(1, 1, 2), A2 = c(1, 2), B = c(2);
const QStringList kNodes{R, A, A1, A11, A12, A2, B};
// Work n is filed under kFiled[n - 1]; it has the copies 10n+1 and 10n+2.
const QStringList kFiled{R, A, A1, A11, A11, A2, B, "CLIPBOARD"};
const QList<int> kAllWorks{1, 2, 3, 4, 5, 6, 7, 8};

void addWork(Engine& e, int code, const QString& catalog)
{
    exec(e, "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage,type_ouvrage,code_auteur,code_editeur,"
            "nbr_exemplaire,nbr_emprunt) values(?,?,?,?,0,?,2,0)",
         {code, catalog, QStringLiteral("Ouvrage %1").arg(code), 100 + code, 200 + code});
    for (int k = 1; k <= 2; ++k)
        exec(e, "insert into qv_ouvrages_exp(num_inv,code_ouvrage,num_ord_bibl) values(?,?,0)", {10 * code + k, code});
}

void addFixture(Engine& e)
{
    const QStringList labels{"Sciences", "Mathématiques", "Algèbre", "Géométrie", "Physique", "Lettres"};
    for (int i = 1; i < kNodes.size(); ++i)
        exec(e, "insert into qv_catalog(code_catalog,lib_fr,lib_ar) values(?,?,?)", {kNodes[i], labels[i - 1], ""});
    exec(e, "insert into qv_catalog values('CLIPBOARD','CLIPBOARD','CLIPBOARD',NULL,NULL)");
    for (int w = 1; w <= kFiled.size(); ++w) addWork(e, w, kFiled[w - 1]);
    // A closed loan of copy 41: history, which never stands in the way.
    exec(e, "insert into qv_mvt_emprunt values(1,?,41,1,7,1)", {QDate::currentDate()});
}

void lend(Engine& e, int num_inv)
{
    if (num_inv > 0) exec(e, "insert into qv_mvt_emprunt values(2,?,?,1,7,0)", {QDate::currentDate(), num_inv});
}

QList<int> ints(Engine& e, const QString& sql)
{
    QList<int> out;
    auto q = e.query(sql);
    while (q && q->next()) out << q->value(0).toInt();
    return out;
}

QStringList texts(Engine& e, const QString& sql)
{
    QStringList out;
    auto q = e.query(sql);
    while (q && q->next()) out << q->value(0).toString();
    return out;
}

QList<int> copiesOf(const QList<int>& works)
{
    QList<int> out;
    for (int w : works) out << 10 * w + 1 << 10 * w + 2;
    return out;
}

} // namespace

class TstCatalogueRules : public testing::ProfileCase {
    Q_OBJECT
    std::unique_ptr<Tfdb> m_db;

    // A dossier with the fixture, opened as the program opens one, with its cache.
    void openFixture(const QString& location)
    {
        m_db = std::make_unique<Tfdb>();
        QVERIFY(testing::openDossier(*m_db, location));
        addFixture(m_db->connection());
        setBiblInf(std::make_unique<TBiblInf>(*m_db));
    }
    Engine& e() { return m_db->connection(); }

    // What must hold after any change: the works listed, each with both its copies and no
    // copy of a work that is gone, and the loans untouched.
    void checkWorks(const QList<int>& works, int loans)
    {
        QCOMPARE(ints(e(), "select code_ouvrage from qv_ouvrages order by code_ouvrage"), works);
        QCOMPARE(ints(e(), "select num_inv from qv_ouvrages_exp order by num_inv"), copiesOf(works));
        QCOMPARE(count(e(), "select count(*) from qv_mvt_emprunt"), loans);
    }

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }
    void init() { openProfile("FR"); }
    void cleanup()
    {
        freeBiblInf();
        m_db.reset();
        closeProfile();
    }

    // The list of a node holds its own works in code order, and the node becomes the
    // default of new works; the branch count covers the node and its descendants.
    void listAndCount_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<int>>("listed");
        QTest::addColumn<int>("branch");
        for (const QString& en : testing::engines()) {
            const QByteArray n = en.toUtf8();
            QTest::addRow("%s: root, parked works left out", n.constData()) << en << R << QList<int>{1} << 7;
            QTest::addRow("%s: level 1", n.constData()) << en << A << QList<int>{2} << 5;
            QTest::addRow("%s: level 2", n.constData()) << en << A1 << QList<int>{3} << 3;
            QTest::addRow("%s: level 3 with two works", n.constData()) << en << A11 << QList<int>{4, 5} << 2;
            QTest::addRow("%s: empty leaf", n.constData()) << en << A12 << QList<int>{} << 0;
        }
    }
    void listAndCount()
    {
        QFETCH(QString, engine);
        QFETCH(QString, node);
        QFETCH(QList<int>, listed);
        QFETCH(int, branch);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        openFixture(location);

        QVERIFY(OpenWorksOfNode(*m_db, node));
        QCOMPARE(m_db->current_code_catalog, node);
        QList<int> codes;
        for (int r = 0; r < m_db->db_ouvrages.recordCount(); ++r)
            codes << m_db->db_ouvrages.valueAt(r, m_db->db_ouvrages.fieldIndex("code_ouvrage")).toInt();
        QCOMPARE(codes, listed);
        QCOMPARE(CountBranchWorks(*m_db, node), branch);
        QVERIFY(m_messages.asked.isEmpty());
    }

    // A copy's work is found by its inventory number; a work's node by its key, parked
    // works included (the browser then finds no tree item for them).
    void lookups_data() { testing::addEngineRows(); }
    void lookups()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        openFixture(location);

        QCOMPARE(WorkOfInventory(*m_db, 42), 4);
        QCOMPARE(WorkOfInventory(*m_db, 82), 8);
        QCOMPARE(WorkOfInventory(*m_db, 999), 0);
        QString catalog;
        QVERIFY(CatalogOfWork(*m_db, 5, &catalog));
        QCOMPARE(catalog, A11);
        QVERIFY(CatalogOfWork(*m_db, 8, &catalog));
        QCOMPARE(catalog, QString("CLIPBOARD"));
        QVERIFY(!CatalogOfWork(*m_db, 99, &catalog));
    }

    // A branch goes with its works and their copies in one transaction, or not at all; a
    // lent copy in the branch refuses it, a loan elsewhere does not.
    void deleteBranch_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("lent");
        QTest::addColumn<bool>("refused");   // the engine refuses to delete classification rows
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("works");
        QTest::addColumn<QStringList>("nodes");
        const int done = int(ChangeResult::Done), onLoan = int(ChangeResult::OnLoan), failed = int(ChangeResult::Failed);
        for (const QString& en : testing::engines()) {
            const QByteArray n = en.toUtf8();
            QTest::addRow("%s: level-1 branch", n.constData())
                << en << A << 0 << false << done << QList<int>{1, 7, 8} << QStringList{R, B};
            QTest::addRow("%s: level-2 branch, a copy lent elsewhere", n.constData())
                << en << A1 << 72 << false << done << QList<int>{1, 2, 6, 7, 8} << QStringList{R, A, A2, B};
            QTest::addRow("%s: leaf without works", n.constData())
                << en << A12 << 0 << false << done << kAllWorks << QStringList{R, A, A1, A11, A2, B};
            QTest::addRow("%s: a copy of the branch is lent", n.constData())
                << en << A << 52 << false << onLoan << kAllWorks << kNodes;
            QTest::addRow("%s: node rows refused", n.constData())
                << en << A1 << 0 << true << failed << kAllWorks << kNodes;
        }
    }
    void deleteBranch()
    {
        QFETCH(QString, engine);
        QFETCH(QString, node);
        QFETCH(int, lent);
        QFETCH(bool, refused);
        QFETCH(int, result);
        QFETCH(QList<int>, works);
        QFETCH(QStringList, nodes);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        openFixture(location);
        lend(e(), lent);
        if (refused) testing::refuse(e(), "qv_catalog", "delete");
        TListCatalogs& catalogs = *BiblInf()->Catalogs;

        QCOMPARE(int(DeleteBranch(*m_db, catalogs, catalogs.FindByCode(node))), result);
        checkWorks(works, lent > 0 ? 2 : 1);
        QCOMPARE(texts(e(), "select code_catalog from qv_catalog where code_catalog<>'CLIPBOARD' order by code_catalog"),
                 nodes);
        for (const QString& code : kNodes)
            QCOMPARE(catalogs.FindByCode(code) != nullptr, nodes.contains(code));
        QCOMPARE(m_messages.asked.size(), result == int(ChangeResult::Done) ? 0 : 1);
        if (result == int(ChangeResult::OnLoan)) {
            QCOMPARE(m_messages.asked[0].text, OnLoanRefusal(1));
            QCOMPARE(m_messages.asked[0].caption, QString("Supprimer"));
        }
        if (result == int(ChangeResult::Failed)) QVERIFY(m_messages.asked[0].text.contains(testing::kRefusal));
    }

    // One work, or every work filed exactly under a node, goes with its copies; refused
    // while lent; a refusal half-way brings the copies already deleted back.
    void deleteWorks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("work");       // one work, or 0 ...
        QTest::addColumn<QString>("node");   // ... the works of this node
        QTest::addColumn<int>("lent");
        QTest::addColumn<bool>("refused");   // the engine refuses to delete works
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("works");
        const int done = int(ChangeResult::Done), onLoan = int(ChangeResult::OnLoan), failed = int(ChangeResult::Failed);
        for (const QString& en : testing::engines()) {
            const QByteArray n = en.toUtf8();
            QTest::addRow("%s: one work", n.constData())
                << en << 4 << QString() << 0 << false << done << QList<int>{1, 2, 3, 5, 6, 7, 8};
            QTest::addRow("%s: one work, lent", n.constData()) << en << 4 << QString() << 42 << false << onLoan << kAllWorks;
            QTest::addRow("%s: node, not its descendants", n.constData())
                << en << 0 << A1 << 0 << false << done << QList<int>{1, 2, 4, 5, 6, 7, 8};
            QTest::addRow("%s: node of two works", n.constData())
                << en << 0 << A11 << 0 << false << done << QList<int>{1, 2, 3, 6, 7, 8};
            QTest::addRow("%s: node, one copy lent", n.constData()) << en << 0 << A11 << 51 << false << onLoan << kAllWorks;
            QTest::addRow("%s: work row refused", n.constData()) << en << 4 << QString() << 0 << true << failed << kAllWorks;
        }
    }
    void deleteWorks()
    {
        QFETCH(QString, engine);
        QFETCH(int, work);
        QFETCH(QString, node);
        QFETCH(int, lent);
        QFETCH(bool, refused);
        QFETCH(int, result);
        QFETCH(QList<int>, works);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        openFixture(location);
        lend(e(), lent);
        if (refused) testing::refuse(e(), "qv_ouvrages", "delete");
        const WorkScope scope = work ? WorkScope::work(work) : WorkScope::node(node);

        QCOMPARE(CheckNoOpenLoans(*m_db, scope, "Supprimer tous"), lent == 0);
        QCOMPARE(int(DeleteWorks(*m_db, scope, "Supprimer tous")), result);
        checkWorks(works, lent > 0 ? 2 : 1);
        const int told = lent > 0 ? 2 : (refused ? 1 : 0);
        QCOMPARE(m_messages.asked.size(), told);
        for (const auto& asked : m_messages.asked) QCOMPARE(asked.caption, QString("Supprimer tous"));
    }

    // Cutting parks the works in one transaction (a refusal on one moves none) and leaves
    // the last one's type and publisher as defaults; pasting files every parked work
    // under the node at once.
    void cutAndPaste_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("cut");
        QTest::addColumn<int>("more");      // extra works of A2 cut after them, codes from 1001
        QTest::addColumn<int>("refused");   // the engine refuses to move this work
        for (const QString& en : testing::engines()) {
            const QByteArray n = en.toUtf8();
            QTest::addRow("%s: three works", n.constData()) << en << QList<int>{3, 4, 6} << 0 << 0;
            QTest::addRow("%s: more works than one statement takes", n.constData()) << en << QList<int>{3} << 450 << 0;
            QTest::addRow("%s: one work refused", n.constData()) << en << QList<int>{3, 4, 6} << 0 << 4;
        }
    }
    void cutAndPaste()
    {
        QFETCH(QString, engine);
        QFETCH(QList<int>, cut);
        QFETCH(int, more);
        QFETCH(int, refused);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        openFixture(location);
        {
            Transaction tx(e());
            for (int i = 1; i <= more; ++i) {
                exec(e(), "insert into qv_ouvrages(code_ouvrage,code_catalog,type_ouvrage,code_editeur) values(?,?,?,?)",
                     {1000 + i, A2, 100 + 1000 + i, 200 + 1000 + i});
                cut << 1000 + i;
            }
            QVERIFY(tx.commit());
        }
        if (refused) testing::refuse(e(), "qv_ouvrages", "update", QStringLiteral("old.code_ouvrage=%1").arg(refused));
        const QString parkedSql = "select code_ouvrage from qv_ouvrages where code_catalog='CLIPBOARD' order by code_ouvrage";

        const ChangeResult result = CutWorks(*m_db, cut);
        QList<int> parked{8};
        if (refused) {
            QCOMPARE(result, ChangeResult::Failed);
            QCOMPARE(m_messages.asked.size(), 1);
            QCOMPARE(profile().GetValue("DEFAULT_TYPE_OUVRAGE"), QString());
        } else {
            QCOMPARE(result, ChangeResult::Done);
            QVERIFY(m_messages.asked.isEmpty());
            parked = QList<int>(cut) << 8;
            std::sort(parked.begin(), parked.end());
            QCOMPARE(profile().GetValue("DEFAULT_TYPE_OUVRAGE"), QString::number(100 + cut.last()));
            QCOMPARE(profile().GetValue("DEFAULT_CODE_EDITEUR"), QString::number(200 + cut.last()));
        }
        QCOMPARE(ints(e(), parkedSql), parked);
        QCOMPARE(CountParkedWorks(*m_db), int(parked.size()));

        QCOMPARE(PasteWorks(*m_db, B), ChangeResult::Done);
        QCOMPARE(CountParkedWorks(*m_db), 0);
        QCOMPARE(count(e(), "select count(*) from qv_ouvrages where code_catalog=?", {B}), int(parked.size()) + 1);
        QCOMPARE(count(e(), "select count(*) from qv_ouvrages_exp"), 16);
    }

    // A refused paste moves nothing and says so.
    void pasteRefused_data() { testing::addEngineRows(); }
    void pasteRefused()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        openFixture(location);
        testing::refuse(e(), "qv_ouvrages", "update");
        QCOMPARE(PasteWorks(*m_db, B), ChangeResult::Failed);
        QCOMPARE(CountParkedWorks(*m_db), 1);
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(m_messages.asked[0].caption, QString("Coller"));
    }
};

QTEST_GUILESS_MAIN(TstCatalogueRules)
#include "tst_catalogue_rules.moc"
