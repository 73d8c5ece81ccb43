// The classification on both engines: the code scheme, the tree built at load, picker
// lines, numbering of new children, saving, and deleting whole branches.
#include "ProfileFixture.h"
#include "RefFixture.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"

using namespace tomelia;
using testing::count;
using testing::exec;

namespace {

// A code from its four group numbers.
QString c(int a, int b = 0, int d = 0, int f = 0)
{
    // Each group number is padded to five characters with zeros and the four are joined, so c(1,
    // 2) is 00001 00002 00000 00000 run together, twenty characters in all; trailing groups left
    // at zero mark a node higher in the tree.
    QString code;
    for (int n : {a, b, d, f}) code += PadLeft(QString::number(n), 5, "0");
    return code;
}

// All four groups at zero: the root, which codeScheme expects at level 0 with an empty parent
// code.
const QString kRoot = c(0);
// Letters in the first group: codeScheme expects level 1 under the root, and loadTree expects this
// node to sort after every numeric code.
const QString kLatin = QStringLiteral("ABCDE000000000000000");

// A small tree, with a node whose parent is missing (c(2,5)), a code that is not a
// number (kLatin), a full node (c(4)) and the reserved CLIPBOARD row.
void addFixture(Engine& e)
{
    // Each row tests something: c(2, 5) has no c(2) above it, c(4, 99999) leaves c(4) no free
    // number, and the blanks around " 500 ", "  Chimie " and the description must be gone once
    // loaded, while the inner \r\n is kept.
    const QList<QStringList> rows = {
        {c(1), "Sciences", "علوم", " 500 ", ""},
        {c(1, 1), "Mathématiques", "رياضيات", "510", ""},
        {c(1, 2), "Physique", "فيزياء", "530", " Matière\r\net énergie "},
        {c(1, 2, 1), "Optique", "بصريات", "", ""},
        {c(1, 2, 1, 1), "Lasers", "", "", ""},
        {c(1, 2, 1, 2), "Fibres", "", "", ""},
        {c(1, 3), "  Chimie ", "كيمياء", "", ""},
        {c(2, 5), "Orphelin", "", "", ""},
        {c(3), "Lettres", "آداب", "", ""},
        {c(4), "Arts", "فنون", "", ""},
        {c(4, 99999), "Musique", "", "", ""},
        {kLatin, "Lettres latines", "", "", ""},
    };
    for (const QStringList& r : rows)
        exec(e, "insert into qv_catalog(code_catalog,lib_fr,lib_ar,Symbole,description) values(?,?,?,?,?)",
             {r[0], r[1], r[2], r[3], r[4]});
    // Positional insert filling every column; loading must skip this row, so
    // FindByCode("CLIPBOARD") is expected to fail.
    exec(e, "insert into qv_catalog values('CLIPBOARD','CLIPBOARD','CLIPBOARD',NULL,NULL)");
}

QStringList codesOf(const QList<TCatalogInf*>& nodes)
{
    QStringList codes;
    for (const TCatalogInf* n : nodes) codes << n->code_Catalog;
    return codes;
}

// Codes in the list's flat index order, which loadTree expects to be plain code order, orphans
// included.
QStringList flatCodes(const TListCatalogs& list)
{
    QStringList codes;
    for (int i = 0; i < list.Count(); ++i) codes << list.GetItem(i)->code_Catalog;
    return codes;
}

// A work filed under a catalog code; deleteBranch checks that removing catalog rows leaves these
// rows untouched.
void addWork(Engine& e, int code, const QString& catalog)
{
    exec(e, "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage,code_auteur,nbr_emprunt) values(?,?,'T',0,0)",
         {code, catalog});
}

} // namespace

class TstCatalogs : public testing::ProfileCase {
    Q_OBJECT

    // A dossier holding the fixture tree, opened in db.
    bool open(Tfdb& db, const QString& location)
    {
        // addFixture returns nothing, so a failed insert shows up only through
        // QTest::currentTestFailed, which the return value reports.
        if (!testing::openDossier(db, location)) return false;
        addFixture(db.connection());
        return !QTest::currentTestFailed();
    }

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }
    // The French profile makes GetLibelleByCode return the French label alone; loadTree clears
    // LANGUE later to get both labels.
    void init() { openProfile("FR"); }
    void cleanup() { closeProfile(); }

    void codeScheme_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("parent");
        QTest::newRow("root") << kRoot << 0 << QString();
        QTest::newRow("level 1") << c(1) << 1 << kRoot;
        QTest::newRow("level 2") << c(1, 2) << 2 << c(1);
        QTest::newRow("level 3") << c(1, 2, 3) << 3 << c(1, 2);
        QTest::newRow("level 4") << c(1, 2, 3, 4) << 4 << c(1, 2, 3);
        // The level is the position of the last nonzero group, and the parent is found by zeroing
        // that group: c(7, 0, 0, 4) becomes c(7), skipping the two empty levels between them.
        QTest::newRow("gap above a level-4 group") << c(7, 0, 0, 4) << 4 << c(7);
        // A group that is not a number still counts as filled, so kLatin is level 1 with the root
        // as its parent.
        QTest::newRow("letters in a group") << kLatin << 1 << kRoot;
    }
    void codeScheme()
    {
        QFETCH(QString, code);
        QFETCH(int, level);
        QFETCH(QString, parent);
        QCOMPARE(TListCatalogs::Level(code), level);
        QCOMPARE(TListCatalogs::ParentCode(code), parent);
    }

    // Loading links every node under its parent in code order; a node without a parent
    // stays out of the tree but keeps its line; CLIPBOARD is never loaded.
    void loadTree_data() { testing::addEngineRows(); }
    void loadTree()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(open(db, location));
        TListCatalogs list(db);

        // The orphan c(2, 5) keeps its place between c(1, 3) and c(3) in the flat list, even
        // though it hangs under no node.
        QCOMPARE(flatCodes(list), (QStringList{kRoot, c(1), c(1, 1), c(1, 2), c(1, 2, 1), c(1, 2, 1, 1), c(1, 2, 1, 2),
                                               c(1, 3), c(2, 5), c(3), c(4), c(4, 99999), kLatin}));
        TCatalogInf* root = list.FindByCode(kRoot);
        QVERIFY(root);
        // c(2, 5) is absent here because c(2) does not exist, so no node lists it as a child.
        QCOMPARE(codesOf(root->children), (QStringList{c(1), c(3), c(4), kLatin}));
        QCOMPARE(codesOf(list.FindByCode(c(1))->children), (QStringList{c(1, 1), c(1, 2), c(1, 3)}));
        QCOMPARE(codesOf(list.FindByCode(c(1, 2, 1))->children), (QStringList{c(1, 2, 1, 1), c(1, 2, 1, 2)}));
        QVERIFY(!list.Parent(root));
        QVERIFY(!list.Parent(list.FindByCode(c(2, 5))));
        QCOMPARE(list.Parent(list.FindByCode(c(1, 2, 1, 2))), list.FindByCode(c(1, 2, 1)));

        // Exact codes only: letter case and trailing blanks count.
        QVERIFY(list.FindByCode(kLatin));
        // The lookup is an exact string match, so a lowercased code or one with a trailing blank
        // finds nothing.
        QVERIFY(!list.FindByCode(kLatin.toLower()));
        QVERIFY(!list.FindByCode(c(1) + " "));
        QVERIFY(!list.FindByCode("CLIPBOARD"));

        const TCatalogInf* physique = list.FindByCode(c(1, 2));
        QCOMPARE(physique->description, QString("Matière\r\net énergie"));
        QCOMPARE(list.FindByCode(c(1))->Symbole, QString("500"));
        QCOMPARE(list.GetLibelleByCode(c(1, 3)), QString("Chimie"));
        // With LANGUE empty the label becomes "French/Arabic"; with an unknown code, as at c(9),
        // it is an empty string.
        profile().SetValue("LANGUE", "");
        QCOMPARE(list.GetLibelleByCode(c(1, 3)), QString("Chimie/كيمياء"));
        QCOMPARE(list.GetLibelleByCode(c(9)), QString());

        // The list is filled in advance so the check shows that FillStrings replaces the contents
        // rather than appending.
        QStringList lines{"left over"};
        list.FillStrings(lines);
        // Indent is five spaces per level below 1: Lasers, at level 4, gets fifteen. The orphan is
        // indented by its own level. A node without an Arabic label shows only the French one.
        QCOMPARE(lines, (QStringList{"Catalogue général/الفهرس العام", "Sciences/علوم", "     Mathématiques/رياضيات",
                                     "     Physique/فيزياء", "          Optique/بصريات", "               Lasers",
                                     "               Fibres", "     Chimie/كيمياء", "     Orphelin", "Lettres/آداب",
                                     "Arts/فنون", "     Musique", "Lettres latines"}));
    }

    // A new child takes the number after its parent's last child, never the code of an
    // existing node, and exists only in memory; level 4 gets none, a full node says so.
    void newChild_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("full");
        for (const QString& e : testing::engines()) {
            const QByteArray n = e.toUtf8();
            QTest::addRow("%s: childless level 1", n.constData()) << e << c(3) << c(3, 1) << c(3, 2) << false;
            QTest::addRow("%s: after the last child", n.constData()) << e << c(1) << c(1, 4) << c(1, 5) << false;
            QTest::addRow("%s: level 3", n.constData()) << e << c(1, 2, 1) << c(1, 2, 1, 3) << c(1, 2, 1, 4) << false;
            // Root's last child is kLatin, not a number: the first new code is expected to be
            // c(2), the lowest free one; c(2) then becomes the last child, c(3) and c(4) are
            // taken, so the second is c(5).
            QTest::addRow("%s: last child not a number", n.constData()) << e << kRoot << c(2) << c(5) << false;
            // A level-4 node cannot have children, so both calls return null without a warning.
            QTest::addRow("%s: level 4", n.constData()) << e << c(1, 2, 1, 1) << QString() << QString() << false;
            // c(4) already holds 99999 in group two, so each call fails and warns, giving two
            // messages.
            QTest::addRow("%s: 99999 taken", n.constData()) << e << c(4) << QString() << QString() << true;
        }
    }
    void newChild()
    {
        QFETCH(QString, engine);
        QFETCH(QString, parent);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, full);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(open(db, location));
        TListCatalogs list(db);
        TCatalogInf* p = list.FindByCode(parent);
        QVERIFY(p);
        const QStringList children = codesOf(p->children);
        const int nodes = list.Count();
        const int rows = count(db.connection(), "select count(*) from qv_catalog");

        // Two calls in a row check that the first new node already counts as the parent's last
        // child when the second is numbered.
        TCatalogInf* a = list.NewChild(p);
        TCatalogInf* b = list.NewChild(p);
        QCOMPARE(a ? a->code_Catalog : QString(), first);
        QCOMPARE(b ? b->code_Catalog : QString(), second);
        if (a) {
            QCOMPARE(codesOf(p->children), children + QStringList({first, second}));
            // A new node is appended at the end of the flat list, at the index equal to the former
            // count.
            QCOMPARE(list.GetItem(nodes), a);
            QCOMPARE(list.FindByCode(first), a);
            QVERIFY(a->lib_fr.isEmpty() && a->children.isEmpty());
        } else {
            QCOMPARE(list.Count(), nodes);
            QCOMPARE(codesOf(p->children), children);
        }
        // NewChild works only in memory: the row count must not move.
        QCOMPARE(count(db.connection(), "select count(*) from qv_catalog"), rows);
        QCOMPARE(m_messages.asked.size(), full ? 2 : 0);
        if (full) {
            QCOMPARE(m_messages.asked[0].icon, MsgIcon::Warning);
            QVERIFY(m_messages.asked[0].text.contains("Arts"));
        }
    }

    // Save inserts a new node's row and updates an existing one; when the insert is
    // refused the new node leaves the cache again, and its number is free once more.
    void save_data() { testing::addEngineRows(); }
    void save()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(open(db, location));
        Engine& e = db.connection();
        TListCatalogs list(db);

        TCatalogInf values;
        // The label is stored exactly as given, blanks and \r\n included; the loader trims, Save
        // does not.
        values.lib_fr = " Poésie ";
        values.lib_ar = "شعر";
        values.Symbole = "811";
        values.description = "Vers\r\net rimes";
        TCatalogInf* poesie = list.AddChild(list.FindByCode(c(3)), values);
        QVERIFY(poesie);
        QCOMPARE(poesie->code_Catalog, c(3, 1));
        auto row = e.query("select * from qv_catalog where code_catalog=?", {c(3, 1)});
        QVERIFY(row && row->next());
        QCOMPARE(row->asString("lib_fr"), QString(" Poésie "));
        QCOMPARE(row->asString("lib_ar"), QString("شعر"));
        QCOMPARE(row->asString("Symbole"), QString("811"));
        QCOMPARE(row->asString("description"), QString("Vers\r\net rimes"));
        // The result is released before the table is written again.
        row.reset();

        TCatalogInf* optique = list.FindByCode(c(1, 2, 1));
        optique->lib_fr = "Optique et lumière";
        QVERIFY(list.Save(optique));
        QCOMPARE(e.scalar("select lib_fr from qv_catalog where code_catalog=?", {c(1, 2, 1)}).toString(),
                 QString("Optique et lumière"));
        // The update must leave the columns that were not changed as they were.
        QCOMPARE(e.scalar("select lib_ar from qv_catalog where code_catalog=?", {c(1, 2, 1)}).toString(), QString("بصريات"));
        QVERIFY(m_messages.asked.isEmpty());

        // From here every insert into qv_catalog fails, so the save of a new node must be refused.
        testing::refuse(e, "qv_catalog", "insert");
        const int nodes = list.Count();
        TCatalogInf* sciences = list.FindByCode(c(1));
        TCatalogInf* refused = list.NewChild(sciences);
        QCOMPARE(refused->code_Catalog, c(1, 4));
        // The refused save reports the database's message and takes the node back out of the cache
        // and out of its parent's children.
        QVERIFY(!list.Save(refused));
        QCOMPARE(m_messages.asked.size(), 1);
        QVERIFY(m_messages.asked[0].text.contains(testing::kRefusal));
        QCOMPARE(list.Count(), nodes);
        QVERIFY(!list.FindByCode(c(1, 4)));
        QCOMPARE(codesOf(sciences->children), (QStringList{c(1, 1), c(1, 2), c(1, 3)}));
        // AddChild returns null on refusal and leaves the count alone, and the next NewChild gets
        // c(1, 4) again.
        QVERIFY(!list.AddChild(sciences, values));
        QCOMPARE(list.Count(), nodes);
        QCOMPARE(list.NewChild(sciences)->code_Catalog, c(1, 4));
    }

    // Deleting takes the node's whole branch out of qv_catalog and the cache, leaves the
    // works alone, and keeps the siblings in order; numbering continues after the last
    // remaining child. A refusal anywhere in the branch leaves everything as it was.
    void deleteBranch_data() { testing::addEngineRows(); }
    void deleteBranch()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(open(db, location));
        Engine& e = db.connection();
        addWork(e, 1, c(1, 2, 1, 1));
        addWork(e, 2, c(1, 2));
        addWork(e, 3, c(1, 3));
        const QStringList works = testing::dump(e, "qv_ouvrages");
        TListCatalogs list(db);
        TCatalogInf* sciences = list.FindByCode(c(1));
        const QStringList branch{c(1, 2), c(1, 2, 1), c(1, 2, 1, 1), c(1, 2, 1, 2)};
        const int rows = count(e, "select count(*) from qv_catalog");
        const int nodes = list.Count();

        // Only the delete of the c(1, 2) row is refused; since its descendants are still present
        // afterwards, the branch delete must undo any rows it had already removed.
        testing::refuse(e, "qv_catalog", "delete", "old.code_catalog='" + c(1, 2) + "'");
        QVERIFY(!list.Delete(list.FindByCode(c(1, 2))));
        QCOMPARE(m_messages.asked.size(), 1);
        QVERIFY(m_messages.asked[0].text.contains(testing::kRefusal));
        QCOMPARE(count(e, "select count(*) from qv_catalog"), rows);
        QCOMPARE(list.Count(), nodes);
        QCOMPARE(codesOf(list.FindByCode(c(1, 2, 1))->children), (QStringList{c(1, 2, 1, 1), c(1, 2, 1, 2)}));
        // SQLite drops a trigger by name alone; the other engine's syntax also names the table.
        testing::execRaw(e, "drop trigger refuse_qv_catalog_delete" + QString(e.kind() == EngineKind::SQLite ? "" : " on qv_catalog"));

        // The last child goes: its number is given again.
        TCatalogInf* optique = list.FindByCode(c(1, 2, 1));
        QVERIFY(list.Delete(list.FindByCode(c(1, 2, 1, 2))));
        // After the last child goes, the parent's last child is c(1, 2, 1, 1), so the freed number
        // is given out again.
        QCOMPARE(list.NewChild(optique)->code_Catalog, c(1, 2, 1, 2));

        // A middle child goes with its branch: numbering continues after the last one.
        QVERIFY(list.Delete(list.FindByCode(c(1, 2))));
        // Still the single message from the refused attempt: a successful delete asks nothing.
        QCOMPARE(m_messages.asked.size(), 1);
        for (const QString& code : branch) {
            QVERIFY2(!list.FindByCode(code), qPrintable(code));
            QCOMPARE(count(e, "select count(*) from qv_catalog where code_catalog=?", {code}), 0);
        }
        // The branch under c(1, 2) is four nodes, so four rows and four cache entries go.
        QCOMPARE(count(e, "select count(*) from qv_catalog"), rows - 4);
        QCOMPARE(list.Count(), nodes - 4);
        QCOMPARE(codesOf(sciences->children), (QStringList{c(1, 1), c(1, 3)}));
        QCOMPARE(testing::dump(e, "qv_ouvrages"), works);
        // Numbering follows the last remaining child, c(1, 3), so the freed c(1, 2) is not reused.
        QCOMPARE(list.NewChild(sciences)->code_Catalog, c(1, 4));
        // The branch delete must not leave a transaction open after the refused and the successful
        // runs.
        QVERIFY(!e.inTransaction());
    }
};

QTEST_GUILESS_MAIN(TstCatalogs)
#include "tst_catalogs.moc"
