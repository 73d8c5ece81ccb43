// The work form and the work sheet on real widgets over a real SQLite dossier filled with
// the sample library: what the form saves, its code boxes with their pickers, finders and
// "new" buttons, the language list, and the sheet's labels and copies grid.
#include "GuiFixture.h"
#include "reference/RefFixture.h"
#include "collection/CopyRules.h"
#include "collection/UFMAJ_Ouvrage.h"
#include "collection/UFMAJ_Ouvrage2.h"
#include "data/SampleLibrary.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "settings/UQVProfile.h"
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace tomelia;
using testing::closeModalDialogs;
using testing::whenShown;
using testing::child;
using testing::type;
using testing::retype;
using testing::click;

namespace {

// One row per code box of the form: its controls, its field, the finder's kind and the
// item editor that its "new" button opens.
struct CodeBox {
    // box is the line edit holding the code and picker the combo listing entries. finder and adder
    // are the find and "new" buttons, field is the column in qv_ouvrages, editor is the dialog the
    // "new" button opens, and confirmKind is the word shown in parentheses in the confirmation.
    QString box, picker, finder, adder, field, editor, confirmKind;
};
// The code-box tests run once per row through their _data functions.
const QList<CodeBox> kCodeBoxes = {
    {"DBEdit4", "CBType_ouvrage", "SBF1", "SBN1", "type_ouvrage", "TFMAJ_Type_ouvrage", "Type d'Ouvrage"},
    {"DBEdit6", "CBAuteur", "SBF2", "SBN2", "code_auteur", "TFMAJ_Auteur", "Auteur"},
    {"DBEdit7", "CBEditeur", "SBF3", "SBN3", "code_editeur", "TFMAJ_Editeur", "Editeur"},
};

} // namespace

// Each test gets a fresh SQLite dossier with 40 sample works from init, and cleanup frees it.
class TstWorks : public testing::GuiCase {
    Q_OBJECT
    std::unique_ptr<Tfdb> m_db;

    Engine& engine() { return m_db->connection(); }
    // Reads one column of a work straight from the dossier. The column name is pasted into the
    // SQL, so only fixed names are passed.
    QVariant cell(const QString& column, int code)
    {
        return engine().scalar("select " + column + " from qv_ouvrages where code_ouvrage=?", {code});
    }
    // Lists every work in db_ouvrages and makes `code` the current one, as the browser does.
    void positionOn(int code)
    {
        m_db->db_ouvrages.setCommandText("select * from qv_ouvrages order by code_ouvrage");
        QVERIFY(m_db->db_ouvrages.open());
        QVERIFY(m_db->db_ouvrages.locate("code_ouvrage", code));
    }
    int workWithCopies(int atLeast)
    {
        // Each group's minimum is its own code, and rows are sorted by it, so this returns the
        // lowest work code having at least `atLeast` copies.
        return engine().scalar("select min(code_ouvrage) from qv_ouvrages_exp group by code_ouvrage "
                               "having count(*)>=? order by 1", {atLeast}).toInt();
    }

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }

    void init()
    {
        openProfile("FR");
        QString why;
        // An empty location means the dossier could not be made, and `why` says why.
        const QString location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!location.isEmpty(), qPrintable(why));
        m_db = std::make_unique<Tfdb>();
        QVERIFY2(engine().open(location, &why), qPrintable(why));
        SampleSize size;
        size.works = 40;
        // Forty works: the tests below expect a new work to be proposed code 41 and the work count
        // to stay at 40 after a refused insert.
        QVERIFY2(fillSampleLibrary(engine(), size, nullptr, &why), qPrintable(why));
        m_db->current_code_catalog = TListCatalogs::kRootCode;
        CreateBiblInf(*m_db);
        forgetMessages();
    }
    void cleanup()
    {
        closeModalDialogs();
        FreeBiblInf(*m_db);
        m_db.reset();
        closeProfile();
    }

    // ---------------------------------------------------------------- the work form

    void formSavesItsFields_data()
    {
        QTest::addColumn<bool>("nouveau");
        QTest::addColumn<bool>("accept");
        QTest::newRow("new work accepted") << true << true;
        QTest::newRow("new work cancelled") << true << false;
        QTest::newRow("existing work accepted") << false << true;
        QTest::newRow("existing work cancelled") << false << false;
    }

    void formSavesItsFields()
    {
        QFETCH(bool, nouveau);
        QFETCH(bool, accept);
        // Both modes start from work 7. A new work is expected to get code 41, one above the forty
        // sample works.
        positionOn(7);
        const int code = nouveau ? 41 : 7;
        const QString before = cell("titre_ouvrage", 7).toString();
        const int worksBefore = engine().scalar("select count(*) from qv_ouvrages").toInt();

        whenShown("TFMAJ_Ouvrage", [&](QDialog* d) {
            // The bilingual title strip differs between adding and editing.
            QCOMPARE(child<TitleStrip>(d, "Frame_title1")->title(),
                     nouveau ? u" Ajouter un nouveau ouvrage  إضافة كتاب جديد"_qs : u" Modifier l'ouvrage  تحديث الكتاب"_qs);
            QCOMPARE(child<QLineEdit>(d, "DBEdit1")->text(), QString::number(code));
            retype(d, "DBEdit2", u"Les Misérables"_qs);
            retype(d, "DBEdit3", "Classiques");
            // The language combo is not editable, so typing "ES" selects the matching item by
            // keyboard search.
            QTest::keyClicks(child<QComboBox>(d, "DBComboBox1"), "ES");
            retype(d, "DBEdit5", "1862");
            retype(d, "DBEdit8", "Bruxelles");
            retype(d, "DBEdit9", "5");
            retype(d, "DBEdit10", "1488");
            auto* memo = child<QPlainTextEdit>(d, "DBMemo1");
            // Selecting everything first makes the typed text replace the memo's contents.
            memo->selectAll();
            type(memo, u"Édition originale"_qs);
            click(d, accept ? "BOk" : "BAnnuler");
        });
        // Edit_Ouvrage opens the form modally and returns whether the work was saved.
        QCOMPARE(Edit_Ouvrage(*m_db, nouveau), accept);

        if (accept) {
            QCOMPARE(cell("titre_ouvrage", code).toString(), u"Les Misérables"_qs);
            QCOMPARE(cell("nom_collection", code).toString(), u"Classiques"_qs);
            QCOMPARE(cell("langue", code).toString(), u"ES"_qs);
            QCOMPARE(cell("annee_edition", code).toString(), u"1862"_qs);
            QCOMPARE(cell("lieu_edition", code).toString(), u"Bruxelles"_qs);
            QCOMPARE(cell("nbr_volume", code).toInt(), 5);
            QCOMPARE(cell("nbr_page", code).toInt(), 1488);
            QCOMPARE(cell("obs", code).toString(), u"Édition originale"_qs);
            // After a save, db_ouvrages stays on the saved work.
            QCOMPARE(m_db->db_ouvrages.asInt("code_ouvrage"), code);
        } else {
            QCOMPARE(cell("titre_ouvrage", 7).toString(), before);
        }
        QCOMPARE(engine().scalar("select count(*) from qv_ouvrages").toInt(), worksBefore + (nouveau && accept ? 1 : 0));
        // Whether the form was accepted or cancelled, db_ouvrages must not be left in edit state.
        QVERIFY(!m_db->db_ouvrages.isEditing());
        QVERIFY(m_messages.asked.isEmpty());
    }

    // A code typed by hand that another work carries is refused by the engine, not replaced
    // by the next free code behind the person's back.
    void typedCodeAlreadyUsedIsRefused()
    {
        positionOn(7);
        whenShown("TFMAJ_Ouvrage", [&](QDialog* d) {
            // Code 3 already belongs to a sample work.
            retype(d, "DBEdit1", "3");
            retype(d, "DBEdit2", "Doublon");
            click(d, "BOk");
        });
        // The engine's refusal is reported in one message starting " --- :", and nothing is
        // inserted.
        QVERIFY(!Edit_Ouvrage(*m_db, true));
        QCOMPARE(m_messages.asked.size(), 1);
        QVERIFY(m_messages.asked[0].text.startsWith(" --- :"));
        QCOMPARE(engine().scalar("select count(*) from qv_ouvrages").toInt(), 40);
        QVERIFY(cell("titre_ouvrage", 3).toString() != u"Doublon"_qs);
    }

    void languageList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        // Index of the stored code in the fixed list below: "EN" is at 3 and ".." at 0. "DE" is
        // absent, so nothing is selected.
        QTest::newRow("listed language") << "EN" << 3;
        QTest::newRow("no language") << ".." << 0;
        QTest::newRow("code not in the list") << "DE" << -1;
    }

    void languageList()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        testing::exec(engine(), "update qv_ouvrages set langue=? where code_ouvrage=5", {stored});
        positionOn(5);
        whenShown("TFMAJ_Ouvrage", [&](QDialog* d) {
            auto* list = child<QComboBox>(d, "DBComboBox1");
            QStringList items;
            for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
            // The list is fixed, in this order, and cannot be typed into.
            QCOMPARE(items, (QStringList{"..", "AR", "FR", "EN", "GR", "ES", "BL"}));
            QVERIFY(!list->isEditable());
            QCOMPARE(list->currentIndex(), shown);
            click(d, "BOk");
        });
        QVERIFY(Edit_Ouvrage(*m_db, false));
        // Even a code that is not in the list is saved back unchanged.
        QCOMPARE(cell("langue", 5).toString(), stored);
    }

    // ---------------------------------------------------------------- code boxes

    void codeBoxFollowsPicker_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < kCodeBoxes.size(); ++i) QTest::newRow(qPrintable(kCodeBoxes[i].field)) << i;
    }

    // Typing a code selects its line, choosing a line writes its code, and a code that no
    // entry has leaves no selection yet is saved as typed.
    void codeBoxFollowsPicker()
    {
        QFETCH(int, which);
        const CodeBox& cb = kCodeBoxes[which];
        positionOn(9);
        whenShown("TFMAJ_Ouvrage", [&](QDialog* d) {
            auto* box = child<QLineEdit>(d, cb.box);
            auto* picker = child<QComboBox>(d, cb.picker);
            // More than three lines, so that Key_Down from code 2 reaches code 3.
            QVERIFY(picker->count() > 3);
            // Each picker line starts with its code before the '-'.
            QCOMPARE(picker->currentText().section('-', 0, 0).toInt(), box->text().toInt());
            retype(d, cb.box, "2");
            QCOMPARE(picker->currentText().section('-', 0, 0).toInt(), 2);
            // Moving the picker down one line writes that line's code into the box.
            QTest::keyClick(picker, Qt::Key_Down);
            QCOMPARE(box->text(), u"3"_qs);
            // A code that no entry has clears the selection but is still saved as typed.
            retype(d, cb.box, "9999");
            QCOMPARE(picker->currentIndex(), -1);
            click(d, "BOk");
        });
        QVERIFY(Edit_Ouvrage(*m_db, false));
        QCOMPARE(cell(cb.field, 9).toInt(), 9999);
    }

    void findButton_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("pick");
        for (int i = 0; i < kCodeBoxes.size(); ++i) {
            QTest::newRow(qPrintable(kCodeBoxes[i].field + " picked")) << i << true;
            QTest::newRow(qPrintable(kCodeBoxes[i].field + " finder closed")) << i << false;
        }
    }

    void findButton()
    {
        QFETCH(int, which);
        QFETCH(bool, pick);
        const CodeBox& cb = kCodeBoxes[which];
        positionOn(9);
        const int before = cell(cb.field, 9).toInt();
        // Picks 4, or 5 when the work already has 4, so that a pick always changes the value.
        const int picked = before == 4 ? 5 : 4;
        whenShown("TFMAJ_Ouvrage", [&](QDialog* d) {
            whenShown("TFFind_item", [&](QDialog* f) {
                auto* lb = child<QListWidget>(f, "LB");
                // BitBtn2 closes the finder without a choice, which leaves the box and the picker
                // as they were.
                if (!pick) return click(f, "BitBtn2");
                for (int i = 0; i < lb->count(); ++i)
                    if (lb->item(i)->text().left(5).toInt() == picked) {
                        const QPoint at = lb->visualItemRect(lb->item(i)).center();
                        lb->scrollToItem(lb->item(i));
                        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, at);
                        QTest::mouseDClick(lb->viewport(), Qt::LeftButton, {}, at);
                    }
            });
            click(d, cb.finder);
            QCOMPARE(child<QLineEdit>(d, cb.box)->text().toInt(), pick ? picked : before);
            QCOMPARE(child<QComboBox>(d, cb.picker)->currentText().left(5).toInt(), pick ? picked : before);
            click(d, "BOk");
        });
        QVERIFY(Edit_Ouvrage(*m_db, false));
        QCOMPARE(cell(cb.field, 9).toInt(), pick ? picked : before);
    }

    void newButton_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("confirmed");
        for (int i = 0; i < kCodeBoxes.size(); ++i) {
            QTest::newRow(qPrintable(kCodeBoxes[i].field + " created")) << i << true;
            QTest::newRow(qPrintable(kCodeBoxes[i].field + " declined")) << i << false;
        }
    }

    void newButton()
    {
        QFETCH(int, which);
        QFETCH(bool, confirmed);
        const CodeBox& cb = kCodeBoxes[which];
        positionOn(9);
        const int before = cell(cb.field, 9).toInt();
        // Answers the confirmation asked before the item editor opens. Cancel opens no editor and
        // leaves the code as it was.
        m_messages.answers << (confirmed ? MsgButton::Ok : MsgButton::Cancel);
        int created = -1;
        whenShown("TFMAJ_Ouvrage", [&](QDialog* d) {
            auto* picker = child<QComboBox>(d, cb.picker);
            const int lines = picker->count();
            // The editor's handler is registered only when an editor is expected to open.
            if (confirmed)
                whenShown(cb.editor, [&](QDialog* e) {
                    type(child<QLineEdit>(e, "Edit1"), u"Nouvelle entrée"_qs);
                    click(e, "BOk");
                });
            click(d, cb.adder);
            created = child<QLineEdit>(d, cb.box)->text().toInt();
            // A created entry adds one line to the picker, and the picker selects it.
            QCOMPARE(picker->count(), lines + (confirmed ? 1 : 0));
            QCOMPARE(picker->currentText().left(5).toInt(), created);
            click(d, "BOk");
        });
        QVERIFY(Edit_Ouvrage(*m_db, false));
        QCOMPARE(m_messages.asked.size(), 1);
        // The confirmation names the kind of item in parentheses.
        QVERIFY(m_messages.asked[0].text.contains("(" + cb.confirmKind + ")"));
        if (confirmed) QVERIFY(created != before);
        else QCOMPARE(created, before);
        QCOMPARE(cell(cb.field, 9).toInt(), created);
    }

    // ---------------------------------------------------------------- the work sheet

    void sheetLabelsFollowEdits_data()
    {
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<int>("author");
        // A classification node, the CLIPBOARD code, and an author code that the cache does not
        // hold.
        QTest::newRow("filed in the classification") << "00001000010000100000" << 3;
        QTest::newRow("parked under CLIPBOARD") << "CLIPBOARD" << 3;
        QTest::newRow("author not in the cache") << "00001000010000100000" << 9999;
    }

    void sheetLabelsFollowEdits()
    {
        QFETCH(QString, catalog);
        QFETCH(int, author);
        testing::exec(engine(), "update qv_ouvrages set code_catalog=?, code_auteur=? where code_ouvrage=12",
                      {catalog, author});
        positionOn(12);
        const TBiblInf& cache = *BiblInf();
        // May be null for a code the catalog tree does not hold; the label is then expected to be
        // empty.
        const TCatalogInf* node = cache.Catalogs->FindByCode(catalog);
        whenShown("TFMAJ_Ouvrage2", [&](QDialog* s) {
            // The work's code is shown padded to six digits: 12 becomes "000012".
            QCOMPARE(child<QLabel>(s, "DBText1")->text(), u"000012"_qs);
            QCOMPARE(child<QLabel>(s, "DBText2")->text(), cell("titre_ouvrage", 12).toString());
            QCOMPARE(child<QLabel>(s, "LType_ouvrage")->text(),
                     cache.Type_ouvrages->GetLibelleByCode(cell("type_ouvrage", 12).toInt()));
            QCOMPARE(child<QLabel>(s, "LEditeur")->text(),
                     cache.Editeurs->GetLibelleByCode(cell("code_editeur", 12).toInt()));
            QCOMPARE(child<QLabel>(s, "LAuteur")->text(), cache.Auteurs->GetLibelleByCode(author));
            QCOMPARE(child<QLabel>(s, "LCatalog")->text(), node ? GetLibelle(node->lib_fr, node->lib_ar) : QString());
            QVERIFY(!child<QLineEdit>(s, "DBEdit6")->isVisibleTo(s));

            // "Modifier l'ouvrage" edits the same record; the sheet follows.
            whenShown("TFMAJ_Ouvrage", [&](QDialog* d) {
                retype(d, "DBEdit6", "2");
                retype(d, "DBEdit2", "Titre revu");
                click(d, "BOk");
            });
            // BitBtn1 opens the work form on the same record, and the sheet's labels are read
            // again once it closes.
            click(s, "BitBtn1");
            QCOMPARE(child<QLabel>(s, "LAuteur")->text(), cache.Auteurs->GetLibelleByCode(2));
            QCOMPARE(child<QLabel>(s, "DBText2")->text(), u"Titre revu"_qs);
            click(s, "BQuitter");
        });
        Show_Ouvrage(*m_db);
        QCOMPARE(cell("code_auteur", 12).toInt(), 2);
    }

    void sheetOnNoWorkDoesNothing()
    {
        // Opens db_ouvrages with no current work.
        m_db->db_ouvrages.setCommandText(Tfdb::kIdleOuvrages);
        QVERIFY(m_db->db_ouvrages.open());
        Show_Ouvrage(*m_db);   // returns at once: a window would wait for ever here
        QVERIFY(!QApplication::activeModalWidget());
    }

    void copiesGridAndCount_data()
    {
        QTest::addColumn<bool>("withCopies");
        QTest::newRow("work with copies") << true;
        QTest::newRow("work without copies") << false;
    }

    // The grid lists the work's copies with their state by label; the count is the rows of
    // the copies table, not the stored nbr_exemplaire; adding a copy raises it.
    void copiesGridAndCount()
    {
        QFETCH(bool, withCopies);
        // The lowest work that has at least three copies.
        int code = workWithCopies(3);
        if (!withCopies) {
            // Work 77 is inserted with no copies and filed under the root catalog.
            code = 77;
            testing::exec(engine(), "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage) values(77,?,'Sans copie')",
                          {TListCatalogs::kRootCode});
        }
        // The stored nbr_exemplaire is set to 99 so that a count taken from it instead of from the
        // copies table would show.
        testing::exec(engine(), "update qv_ouvrages set nbr_exemplaire=99 where code_ouvrage=?", {code});
        const int copies = engine().scalar("select count(*) from qv_ouvrages_exp where code_ouvrage=?", {code}).toInt();
        QCOMPARE(copies > 0, withCopies);
        // The inventory number a new copy is expected to propose.
        const int next = engine().scalar("select max(num_inv) from qv_ouvrages_exp").toInt() + 1;
        positionOn(code);

        whenShown("TFMAJ_Ouvrage2", [&](QDialog* s) {
            auto* sheet = static_cast<TFMAJ_Ouvrage2*>(s);
            auto* grid = child<QTableView>(s, "DBGrid1");
            QAbstractItemModel* model = grid->model();
            QStringList captions;
            for (int c = 0; c < model->columnCount(); ++c) captions << model->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(captions, (QStringList{u"N°Inv رقم الجرد"_qs, u"N°Ord Bibl. رقم الترتيب في المكتبة"_qs,
                                            u"Date d'entrée تاريخ دخول"_qs, u"Date de sortie تاريخ خروج"_qs,
                                            u"Etat الحالة"_qs, u"Fourn. الممون"_qs, u"Prix الثمن"_qs,
                                            u"Emplacement الموضع"_qs}));
            QCOMPARE(model->rowCount(), copies);
            QCOMPARE(child<QLabel>(s, "LNbr")->text(), QString::number(copies));
            // Modifying and deleting are enabled only when the work has copies; adding a copy
            // always is.
            for (const char* name : {"Action_exp_modifier", "Action_exp_supprimer", "Action_exp_supprimer_tous"})
                QCOMPARE(sheet->action(name)->isEnabled(), withCopies);
            QVERIFY(sheet->action("Action_exp_nouveau")->isEnabled());
            if (withCopies) {
                auto first = engine().query("select * from qv_ouvrages_exp where code_ouvrage=? order by num_inv", {code});
                QVERIFY(first && first->next());
                // The inventory number is padded to eight characters, and column 4 shows the
                // state's label from the Etats cache rather than its code.
                QCOMPARE(model->index(0, 0).data().toString(), PadLeft(first->asString("num_inv"), 8, "0"));
                QCOMPARE(model->index(0, 4).data().toString(),
                         BiblInf()->Etats->GetLibelleByCode(first->asInt("code_etat")));
                // Guards against the comparison above passing on two empty strings.
                QVERIFY(!model->index(0, 4).data().toString().isEmpty());
                QCOMPARE(model->index(0, 2).data().toString(), FormatDate(first->asDate("date_entree")));
            }

            // "Modifier" is disabled without copies; reached all the same (its handler), it
            // opens the editor on a new copy.
            whenShown("TFMAJ_ouvrage_exp", [&](QDialog* e) {
                QCOMPARE(child<QLineEdit>(e, "DBEdit1")->text(), QString::number(next));
                click(e, "BOk");
            });
            // With no copies the disabled action cannot be triggered, so its handler is called
            // directly.
            if (withCopies) sheet->action("Action_exp_nouveau")->trigger();
            else sheet->Action_exp_modifierExecute();
            // The grid and the LNbr label must both show the added copy before the sheet closes.
            QCOMPARE(model->rowCount(), copies + 1);
            QCOMPARE(child<QLabel>(s, "LNbr")->text(), QString::number(copies + 1));
            click(s, "BQuitter");
        });
        Show_Ouvrage(*m_db);
        // The added copy must be stored in the dossier under this work.
        QCOMPARE(engine().scalar("select count(*) from qv_ouvrages_exp where code_ouvrage=?", {code}).toInt(), copies + 1);
        QVERIFY(m_messages.asked.isEmpty());
    }
};

QTEST_MAIN(TstWorks)
#include "tst_works.moc"
