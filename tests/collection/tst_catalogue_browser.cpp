// The catalogue browser on real widgets over a real SQLite dossier: the tree it opens on
// and remembers, going to a work by code or inventory number, deleting nodes and works,
// cutting and pasting, and creating nodes and works through the real editors. Only the
// answers to message boxes are scripted.
#include "TestDossier.h"
#include "collection/CatalogueRules.h"
#include "collection/UFFind_ouvrage.h"
#include "collection/UFOuvrage.h"
#include "data/Udb.h"
#include "reference/RefFixture.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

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

const QString R = c(0), A = c(1), A1 = c(1, 1), A11 = c(1, 1, 1), A111 = c(1, 1, 1, 1), A12 = c(1, 1, 2),
              A2 = c(1, 2), B = c(2);
const QStringList kTree{R, A, A1, A11, A111, A12, A2, B};
const QStringList kLabels{"Catalogue général", "Sciences", "Mathématiques", "Algèbre", "Groupes", "Géométrie",
                          "Physique", "Lettres"};
// Work n is filed under kFiled[n - 1], titled "Ouvrage n", with the copies 10n+1 and 10n+2.
const QStringList kFiled{R, A, A1, A11, A11, A2, B, "CLIPBOARD"};

void addFixture(Engine& e)
{
    for (int i = 1; i < kTree.size(); ++i)
        exec(e, "insert into qv_catalog(code_catalog,lib_fr,lib_ar) values(?,?,'')", {kTree[i], kLabels[i]});
    exec(e, "insert into qv_catalog values('CLIPBOARD','CLIPBOARD','CLIPBOARD',NULL,NULL)");
    for (int w = 1; w <= kFiled.size(); ++w) {
        exec(e, "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage,type_ouvrage,code_auteur,code_editeur,"
                "nbr_exemplaire,nbr_emprunt) values(?,?,?,0,0,0,2,0)",
             {w, kFiled[w - 1], QStringLiteral("Ouvrage %1").arg(w)});
        for (int k = 1; k <= 2; ++k)
            exec(e, "insert into qv_ouvrages_exp(num_inv,code_ouvrage,num_ord_bibl) values(?,?,0)", {10 * w + k, w});
    }
}

template <class T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("%s has no %s", qPrintable(w->objectName()), name);
    return found;
}

QTreeWidgetItem* itemOf(QWidget* form, const QString& code)
{
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(form, "TV")); *it; ++it)
        if ((*it)->data(0, Qt::UserRole + 1).toString() == code) return *it;
    return nullptr;
}

QStringList treeCodes(QWidget* form)
{
    QStringList codes;
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(form, "TV")); *it; ++it)
        codes << (*it)->data(0, Qt::UserRole + 1).toString();
    return codes;
}

QString selectedCode(QWidget* form)
{
    const QTreeWidgetItem* item = child<QTreeWidget>(form, "TV")->currentItem();
    return item ? item->data(0, Qt::UserRole + 1).toString() : QString();
}

int depth(const QTreeWidgetItem* item)
{
    int d = 0;
    while ((item = item->parent())) ++d;
    return d;
}

} // namespace

class TstCatalogueBrowser : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TQVProfile> m_profile;
    std::unique_ptr<Tfdb> m_db;
    ScriptedMessages m_messages;
    int m_generation = 0;

    Engine& e() { return m_db->connection(); }

    // The works the grid lists, as it shows their codes.
    QStringList shownCodes(QWidget* form)
    {
        auto* grid = child<QTableView>(form, "DBGrid1");
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, 0).data().toString();
        return out;
    }
    int currentWork() { return m_db->db_ouvrages.asInt("code_ouvrage"); }

    void select(QWidget* form, const QString& code)
    {
        QTreeWidgetItem* item = itemOf(form, code);
        QVERIFY2(item, qPrintable(code));
        child<QTreeWidget>(form, "TV")->setCurrentItem(item);
    }

    void clickRow(QWidget* form, int row, Qt::KeyboardModifiers mods = {})
    {
        auto* grid = child<QTableView>(form, "DBGrid1");
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, at);
    }

    // Runs `step` on the next modal dialog of that name once it is up, then makes sure it
    // is gone. Stops looking when the test is over.
    void whenShown(const QString& name, const std::function<void(QDialog*)>& step, int tries = 200)
    {
        const int generation = m_generation;
        QTimer::singleShot(tries == 200 ? 0 : 10, this, [=, this] {
            if (generation != m_generation) return;
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d && d->objectName() == name) {
                step(d);
                if (d->isVisible()) d->reject();
            } else if (tries > 0) {
                whenShown(name, step, tries - 1);
            }
        });
    }

    // The work sheet, when it opens, records the work it shows and is closed.
    void recordSheet(QList<int>* shown)
    {
        whenShown("TFMAJ_Ouvrage2", [=, this](QDialog* d) {
            *shown << currentWork();
            QTest::mouseClick(child<QPushButton>(d, "BQuitter"), Qt::LeftButton);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(testing::modelPath()), "TOMELIA_MODEL names no model dossier");
        setMessageService(&m_messages);
    }
    void cleanupTestCase() { setMessageService(nullptr); }

    void init()
    {
        ++m_generation;
        m_dir = std::make_unique<QTemporaryDir>();
        m_profile = std::make_unique<TQVProfile>(m_dir->filePath("Profile.txt"));
        setProfile(m_profile.get());
        profile().SetValue("LANGUE", "FR");
        QString why;
        const QString location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!location.isEmpty(), qPrintable(why));
        m_db = std::make_unique<Tfdb>();
        QVERIFY(testing::openDossier(*m_db, location));
        addFixture(e());
        CreateBiblInf(*m_db);
        m_db->ADOConnection1AfterConnect();
        m_messages.asked.clear();
        m_messages.answers.clear();
    }
    void cleanup()
    {
        ++m_generation;
        while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        FreeBiblInf(*m_db);
        m_db.reset();
        setProfile(nullptr);
        m_profile.reset();
        m_dir.reset();
    }

    // The tree mirrors the classification, depth first, a node's depth its level; it opens
    // on the node saved at the last closing, or on the root when that node is gone.
    void opening_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("nothing saved") << QString() << R << QStringList{"000001"};
        QTest::newRow("a saved node") << A11 << A11 << QStringList{"000004", "000005"};
        QTest::newRow("a saved code no longer there") << c(9) << R << QStringList{"000001"};
    }
    void opening()
    {
        QFETCH(QString, saved);
        QFETCH(QString, selected);
        QFETCH(QStringList, listed);
        profile().SetValue(kCurrentCodeCatalogKey, saved);
        TFOuvrage form(*m_db);

        QCOMPARE(treeCodes(&form), kTree);
        QCOMPARE(child<QTreeWidget>(&form, "TV")->topLevelItemCount(), 1);
        for (const QString& code : kTree) {
            const QTreeWidgetItem* item = itemOf(&form, code);
            QCOMPARE(depth(item), TListCatalogs::Level(code));
            QCOMPARE(item->text(0), kLabels[kTree.indexOf(code)]);
        }
        QCOMPARE(selectedCode(&form), selected);
        QCOMPARE(m_db->current_code_catalog, selected);
        QCOMPARE(shownCodes(&form), listed);
        QCOMPARE(child<QLabel>(&form, "PTitre")->text(), kLabels[kTree.indexOf(selected)]);
        QCOMPARE(child<QTableView>(&form, "DBGrid1")->model()->headerData(1, Qt::Horizontal).toString(),
                 QString("Titre de l'ouvrage عنوان المؤلف"));
    }

    // The node selected at closing is where the next opening starts; once closed, the works
    // list is idle again while the node stays the default of new works.
    void rememberedAcrossOpenings()
    {
        whenShown("TFOuvrage", [this](QDialog* d) {
            select(d, A2);
            QTest::mouseClick(child<QToolButton>(d, "BQuitter"), Qt::LeftButton);
        });
        Show_Ouvrages(*m_db);
        QCOMPARE(profile().GetValue(kCurrentCodeCatalogKey), A2);
        QCOMPARE(m_db->current_code_catalog, A2);
        QCOMPARE(m_db->db_ouvrages.commandText(), QString(Tfdb::kIdleOuvrages));
        QCOMPARE(m_db->db_ouvrages.recordCount(), 0);

        QString reopenedOn;
        QStringList listed;
        whenShown("TFOuvrage", [&](QDialog* d) {
            reopenedOn = selectedCode(d);
            listed = shownCodes(d);
            d->reject();
        });
        Show_Ouvrages(*m_db);
        QCOMPARE(reopenedOn, A2);
        QCOMPARE(listed, QStringList{"000006"});
    }

    // Enter in "Code Ouvrage" or "N°Inventaire" selects the work's node, makes the work
    // current and opens its sheet; a work under no node of the tree opens nothing.
    void gotoWork_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("node");       // selected afterwards
        QTest::addColumn<QList<int>>("sheet");   // works whose sheet opened
        QTest::addColumn<QString>("edit1");      // "Code Ouvrage" afterwards; it held "123" for Edit2
        QTest::newRow("code") << "Edit1" << "5" << A11 << QList<int>{5} << "5";
        QTest::newRow("code of a parked work") << "Edit1" << "8" << R << QList<int>{} << "8";
        QTest::newRow("code of no work") << "Edit1" << "77" << R << QList<int>{} << "77";
        QTest::newRow("inventory number") << "Edit2" << "42" << A11 << QList<int>{4} << "4";
        QTest::newRow("copy of a parked work") << "Edit2" << "82" << R << QList<int>{} << "";
        QTest::newRow("no such copy") << "Edit2" << "999" << R << QList<int>{} << "123";
        QTest::newRow("not a number") << "Edit2" << "4x" << R << QList<int>{} << "123";
    }
    void gotoWork()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, node);
        QFETCH(QList<int>, sheet);
        QFETCH(QString, edit1);
        TFOuvrage form(*m_db);
        form.show();
        auto* code = child<QLineEdit>(&form, "Edit1");
        if (box == "Edit2") code->setText("123");
        auto* target = child<QLineEdit>(&form, box.toLatin1().constData());
        QList<int> shown;
        recordSheet(&shown);
        QTest::keyClicks(target, typed);
        QTest::keyClick(target, Qt::Key_Return);

        QCOMPARE(shown, sheet);
        QCOMPARE(selectedCode(&form), node);
        if (!sheet.isEmpty()) QCOMPARE(currentWork(), sheet.first());
        QCOMPARE(code->text(), edit1);
        QVERIFY(form.isVisible());
        QVERIFY(m_messages.asked.isEmpty());
    }

    // "Supprimer" of the tree asks with the branch's work count, then deletes the branch
    // with its works and copies and selects the next sibling, or else the parent. A lent
    // copy in the branch refuses it before any question; the root is never deleted.
    void deleteNode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("lent");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");   // empty: none asked
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<int>("works");
        QTest::newRow("branch with works") << A1 << 0 << true << DeleteNodeQuestion("Mathématiques", 3) << A2
                                           << QStringList{R, A, A2, B} << 5;
        QTest::newRow("answered No") << A1 << 0 << false << DeleteNodeQuestion("Mathématiques", 3) << A1 << kTree << 8;
        QTest::newRow("last child without works") << A12 << 0 << true << DeleteNodeQuestion("Géométrie", 0) << A1
                                                  << QStringList{R, A, A1, A11, A111, A2, B} << 8;
        QTest::newRow("a copy of the branch lent") << A << 52 << true << QString() << A << kTree << 8;
        QTest::newRow("root") << R << 0 << true << QString() << R << kTree << 8;
    }
    void deleteNode()
    {
        QFETCH(QString, node);
        QFETCH(int, lent);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, selected);
        QFETCH(QStringList, tree);
        QFETCH(int, works);
        if (lent) exec(e(), "insert into qv_mvt_emprunt values(1,?,?,1,7,0)", {QDate::currentDate(), lent});
        TFOuvrage form(*m_db);
        select(&form, node);
        m_messages.answers << (yes ? MsgButton::Yes : MsgButton::No);

        QTest::mouseClick(child<QPushButton>(&form, "BitBtn7"), Qt::LeftButton);
        if (question.isEmpty()) {
            QCOMPARE(m_messages.asked.size(), lent ? 1 : 0);
            if (lent) QCOMPARE(m_messages.asked[0].text, OnLoanRefusal(1));
        } else {
            QCOMPARE(m_messages.asked.size(), 1);
            QCOMPARE(m_messages.asked[0].text, question);
            QCOMPARE(m_messages.asked[0].caption, QString("Supprimer"));
            QCOMPARE(m_messages.asked[0].defaultButton, MsgButton::No);
        }
        QCOMPARE(treeCodes(&form), tree);
        QCOMPARE(selectedCode(&form), selected);
        QCOMPARE(m_db->current_code_catalog, selected);
        QCOMPARE(count(e(), "select count(*) from qv_ouvrages"), works);
        QCOMPARE(count(e(), "select count(*) from qv_ouvrages_exp"), 2 * works);
    }

    // Deleting the current work, or every work of the node, asks first and takes the
    // copies along; a lent copy refuses it before the question.
    void deleteFromList_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("lent");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");   // empty: refused, not asked
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("current work") << "Action_ouvrage_supprimer" << 0 << true
                                      << DeleteWorkQuestion(5, "Ouvrage 5") << QStringList{"000004"};
        QTest::newRow("current work, No") << "Action_ouvrage_supprimer" << 0 << false
                                          << DeleteWorkQuestion(5, "Ouvrage 5") << QStringList{"000004", "000005"};
        QTest::newRow("current work lent") << "Action_ouvrage_supprimer" << 51 << true << QString()
                                           << QStringList{"000004", "000005"};
        QTest::newRow("all works of the node") << "Action_ouvrage_supprimer_tous" << 0 << true << DeleteAllQuestion()
                                               << QStringList{};
        QTest::newRow("all works, one lent") << "Action_ouvrage_supprimer_tous" << 42 << true << QString()
                                             << QStringList{"000004", "000005"};
    }
    void deleteFromList()
    {
        QFETCH(QString, action);
        QFETCH(int, lent);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QStringList, listed);
        if (lent) exec(e(), "insert into qv_mvt_emprunt values(1,?,?,1,7,0)", {QDate::currentDate(), lent});
        TFOuvrage form(*m_db);
        form.show();
        select(&form, A11);
        clickRow(&form, 1);
        QCOMPARE(currentWork(), 5);
        m_messages.answers << (yes ? MsgButton::Yes : MsgButton::No);

        form.action(action)->trigger();
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(m_messages.asked[0].text, question.isEmpty() ? OnLoanRefusal(1) : question);
        QCOMPARE(shownCodes(&form), listed);
        // Works of the descendant node and their copies stay; none of the copies is orphaned.
        QCOMPARE(count(e(), "select count(*) from qv_ouvrages where code_catalog<>?", {A11}), 6);
        QCOMPARE(count(e(), "select count(*) from qv_ouvrages_exp"), 2 * (6 + int(listed.size())));
        QCOMPARE(form.action("Action_ouvrage_modifier")->isEnabled(), !listed.isEmpty());
        QCOMPARE(form.action("Action_ouvrage_supprimer_tous")->isEnabled(), !listed.isEmpty());
        QVERIFY(form.action("Action_ouvrage_coller")->isEnabled());
    }

    // Cut takes the selected rows only (none selected: nothing moves); pasted works all
    // land under the node selected then, the parked ones of earlier included.
    void cutAndPaste()
    {
        TFOuvrage form(*m_db);
        form.show();
        select(&form, A11);
        form.action("Action_ouvrage_couper")->trigger();
        QCOMPARE(shownCodes(&form), (QStringList{"000004", "000005"}));

        clickRow(&form, 0);
        clickRow(&form, 1, Qt::ControlModifier);
        form.action("Action_ouvrage_couper")->trigger();
        QCOMPARE(shownCodes(&form), QStringList());
        for (const char* name : {"Action_ouvrage_modifier", "Action_ouvrage_supprimer", "Action_ouvrage_supprimer_tous",
                                 "Action_ouvrage_couper"})
            QVERIFY2(!form.action(name)->isEnabled(), name);
        QVERIFY(form.action("Action_ouvrage_ajouter")->isEnabled());
        QVERIFY(form.action("Action_ouvrage_coller")->isEnabled());

        select(&form, B);
        m_messages.answers << MsgButton::Yes;
        form.action("Action_ouvrage_coller")->trigger();
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(m_messages.asked[0].text, PasteQuestion(3));
        QCOMPARE(m_messages.asked[0].caption, QString("Coller"));
        QCOMPARE(shownCodes(&form), (QStringList{"000004", "000005", "000007", "000008"}));

        // Nothing parked: nothing asked.
        form.action("Action_ouvrage_coller")->trigger();
        QCOMPARE(m_messages.asked.size(), 1);
    }

    // "Cherche" opens the work search in picking mode and the list is as it was after it;
    // "Print" runs what the main window gave.
    void toolButtons()
    {
        TFOuvrage form(*m_db);
        int printed = 0;
        form.setPrint([&] { ++printed; });
        form.show();
        select(&form, A11);
        bool picking = false;
        whenShown("TFFind_ouvrage", [&](QDialog* d) {
            picking = qobject_cast<TFFind_ouvrage*>(d)->isPicking();
            d->reject();
        });
        QTest::mouseClick(child<QToolButton>(&form, "BCherche"), Qt::LeftButton);
        QVERIFY(picking);
        QCOMPARE(shownCodes(&form), (QStringList{"000004", "000005"}));
        QTest::mouseClick(child<QToolButton>(&form, "BPrint"), Qt::LeftButton);
        QCOMPARE(printed, 1);
    }

    // "Ajouter" of the tree opens the node editor and adds what it creates as the last
    // child of the selected node (beside it at level 4), selected; a cancel adds nothing.
    void newNode_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("parent");
        QTest::newRow("child") << A1 << true << c(1, 1, 3) << A1;
        QTest::newRow("beside a level-4 node") << A111 << true << c(1, 1, 1, 2) << A11;
        QTest::newRow("cancelled") << A1 << false << QString() << QString();
    }
    void newNode()
    {
        QFETCH(QString, on);
        QFETCH(bool, accept);
        QFETCH(QString, created);
        QFETCH(QString, parent);
        TFOuvrage form(*m_db);
        form.show();
        select(&form, on);
        whenShown("TFMAJ_catalog", [&](QDialog* d) {
            child<QLineEdit>(d, "Edit1")->setText("Analyse");
            QTest::mouseClick(child<QPushButton>(d, accept ? "BOk" : "BAnnuler"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn5"), Qt::LeftButton);

        if (!accept) {
            QCOMPARE(treeCodes(&form), kTree);
            QCOMPARE(selectedCode(&form), on);
            return;
        }
        QTreeWidgetItem* item = itemOf(&form, created);
        QVERIFY(item);
        QCOMPARE(item->parent(), itemOf(&form, parent));
        QCOMPARE(item->parent()->indexOfChild(item), item->parent()->childCount() - 1);
        QCOMPARE(item->text(0), QString("Analyse"));
        QCOMPARE(selectedCode(&form), created);
        QCOMPARE(child<QLabel>(&form, "PTitre")->text(), QString("Analyse"));
        QCOMPARE(shownCodes(&form), QStringList());
        QCOMPARE(count(e(), "select count(*) from qv_catalog where code_catalog=?", {created}), 1);
    }

    // "Modifier" of the tree relabels the node when the editor is accepted.
    void editNode()
    {
        TFOuvrage form(*m_db);
        form.show();
        select(&form, A2);
        whenShown("TFMAJ_catalog", [](QDialog* d) {
            child<QLineEdit>(d, "Edit1")->setText("Chimie");
            QTest::mouseClick(child<QPushButton>(d, "BOk"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn6"), Qt::LeftButton);
        QCOMPARE(itemOf(&form, A2)->text(0), QString("Chimie"));
        QCOMPARE(child<QLabel>(&form, "PTitre")->text(), QString("Chimie"));
    }

    // "Nouveau" opens the work form on a new work of the selected node and, once it is
    // saved, the work sheet on it; a cancelled form leaves nothing and opens no sheet.
    void newWork_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("saved") << true << QStringList{"000006", "000009"};
        QTest::newRow("cancelled") << false << QStringList{"000006"};
    }
    void newWork()
    {
        QFETCH(bool, accept);
        QFETCH(QStringList, listed);
        TFOuvrage form(*m_db);
        form.show();
        select(&form, A2);
        QList<int> sheets;
        whenShown("TFMAJ_Ouvrage", [&](QDialog* d) {
            QTest::keyClicks(child<QLineEdit>(d, "DBEdit2"), "Nouveau titre");
            if (accept) recordSheet(&sheets);
            QTest::mouseClick(child<QPushButton>(d, accept ? "BOk" : "BAnnuler"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&form, "BNouveau"), Qt::LeftButton);

        QCOMPARE(sheets, accept ? QList<int>{9} : QList<int>{});
        QCOMPARE(shownCodes(&form), listed);
        QCOMPARE(count(e(), "select count(*) from qv_ouvrages where code_catalog=? and titre_ouvrage=?",
                       {A2, "Nouveau titre"}),
                 accept ? 1 : 0);
    }
};

QTEST_MAIN(TstCatalogueBrowser)
#include "tst_catalogue_browser.moc"
