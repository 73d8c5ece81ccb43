// Copies: the copies dataset's defaults, the copy editor, the uniqueness of inventory
// numbers (a typed duplicate, and two workstations drawing the same number), the chooser,
// and the refusal to delete copies that are on loan, on real widgets and real dossiers.
#include "GuiFixture.h"
#include "reference/RefFixture.h"
#include "collection/CopyRules.h"
#include "collection/UFChooseExemplaire.h"
#include "collection/UFMAJ_Ouvrage2.h"
#include "collection/UFMAJ_ouvrage_exp.h"
#include "data/Dossier.h"
#include "data/SampleLibrary.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace tomelia;
using testing::closeModalDialogs;
using testing::whenShown;
using testing::child;
using testing::type;
using testing::retype;
using testing::click;

namespace {

// The exact text the copy editor shows when a typed inventory number already belongs to another
// row. changedNumber and twoWorkstations compare it in full after fromUtf8, so any change to the
// application's wording must be made here too.
const char* const kTakenMessage =
    "Numéro d'inventaire déjà utiliser, Risque de créer un double enregistrement, Opération annuler !";

} // namespace

// Each test works on a fresh SQLite dossier that init builds, except deletionRulesOnBothEngines,
// which builds one per engine row. cleanup resets every field, so no test sees another's rows.
class TstCopies : public testing::GuiCase {
    Q_OBJECT
    std::unique_ptr<Tfdb> m_db;
    // Kept so that twoWorkstations can open a second Engine on the same dossier.
    QString m_location;
    // Set up by setupCopiesDataSet and opened on m_work only, so locate can only find that work's
    // copies. It is closed in cleanup.
    DataSet m_copies;
    int m_work = 0;          // a work with three copies or more, none on loan
    QList<int> m_nums;       // its copies, in inventory order

    Engine& engine() { return m_db->connection(); }
    // Counts stored rows in the copies table, whatever the dataset's buffer holds.
    int copyCount(int work) { return engine().scalar("select count(*) from qv_ouvrages_exp where code_ouvrage=?", {work}).toInt(); }
    // The highest inventory number over all works. Tests expect the editor to propose one above
    // it: with a maximum of 120, a new copy should show 121.
    int maxInv() { return engine().scalar("select max(num_inv) from qv_ouvrages_exp").toInt(); }
    void lend(int num_inv)
    {
        // The next free movement number. num_mvt_liaison 0 is what marks a loan as open.
        // openLibrary and changedNumber close loans by setting it to -1, and isCopyOnLoan is
        // checked against rows added here.
        const int mvt = engine().scalar("select max(num_mvt) from qv_mvt_emprunt").toInt() + 1;
        testing::exec(engine(), "insert into qv_mvt_emprunt(num_mvt,date_op,num_inv,code_adherent,duree_emprunt,num_mvt_liaison) "
                                "values(?,?,?,1,7,0)", {mvt, QDate::currentDate(), num_inv});
    }

    // Makes a dossier on the engine with the sample library, and picks a work of three
    // copies or more; every loan of the sample is closed.
    void openLibrary(const QString& engineName)
    {
        // The macro declares `location` on the test's directory for the given engine.
        TEST_NEW_DOSSIER(location, engineName, *m_dir);
        m_location = location;
        m_db = std::make_unique<Tfdb>();
        QString why;
        // A QVERIFY here returns only from openLibrary, not from the calling test.
        // deletionRulesOnBothEngines therefore checks QTest::currentTestFailed afterwards.
        QVERIFY2(engine().open(location, &why), qPrintable(why));
        SampleSize size;
        size.works = 40;
        QVERIFY2(fillSampleLibrary(engine(), size, nullptr, &why), qPrintable(why));
        // Builds the reference caches that the dialogs read. cleanup pairs it with FreeBiblInf.
        CreateBiblInf(*m_db);
        // Loans of the sample are closed, so that each test lends what it needs.
        testing::exec(engine(), "update qv_mvt_emprunt set num_mvt_liaison=-1 where num_mvt_liaison=0");
        // The lowest work code that has at least three copies. If no work qualifies, the check on
        // m_nums below fails.
        m_work = engine().scalar("select code_ouvrage from qv_ouvrages_exp group by code_ouvrage "
                                 "having count(*)>=3 order by code_ouvrage").toInt();
        m_nums.clear();
        // Sorted by num_inv, so m_nums[0] is the copy with the smallest number. Tests rely on
        // indexes 0, 1 and 2.
        auto q = engine().query("select num_inv from qv_ouvrages_exp where code_ouvrage=? order by num_inv", {m_work});
        while (q && q->next()) m_nums << q->asInt("num_inv");
        QVERIFY(m_nums.size() >= 3);
        setupCopiesDataSet(*m_db, m_copies);
        QVERIFY(openCopies(*m_db, m_copies, m_work));
    }

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }

    void init()
    {
        openProfile("FR");
        forgetMessages();
        // The deletion-rules test opens its own library once per engine row, so init skips it by
        // name. Renaming that test would make init open a second library first.
        if (QByteArray(QTest::currentTestFunction()) != "deletionRulesOnBothEngines") openLibrary("sqlite");
    }
    void cleanup()
    {
        // Closes any dialog a failed test left open, before the dataset and dossier it uses are
        // freed.
        closeModalDialogs();
        m_copies.close();
        // m_db is null here when init skipped openLibrary and the deletion-rules row was skipped
        // before opening one.
        if (m_db) FreeBiblInf(*m_db);
        m_db.reset();
        closeProfile();
    }

    // ---------------------------------------------------------------- the copies dataset

    void newRecordDefaults()
    {
        const int next = maxInv() + 1;
        // A new record must propose one above the current maximum inventory number.
        m_copies.append();
        QCOMPARE(m_copies.asInt("num_inv"), next);
        // These numeric fields start at 0, not null.
        for (const char* zero : {"code_ouvrage", "num_ord_bibl", "secteur", "code_provenance", "prix", "code_etat",
                                 "code_affectation"})
            QCOMPARE(m_copies.value(zero).toInt(), 0);
        QCOMPARE(m_copies.value("date_entree").toDate(), QDate::currentDate());
        // emplacement starts as an empty string that is not null, while date_sortie and obs start
        // null. The test checks both sides of that difference.
        QCOMPARE(m_copies.value("emplacement").toString(), QString());
        QVERIFY(!m_copies.value("emplacement").isNull());
        QVERIFY(m_copies.isNull("date_sortie"));
        QVERIFY(m_copies.isNull("obs"));
        // Cancelled so that the appended row is never stored.
        m_copies.cancel();
    }

    // ---------------------------------------------------------------- the copy editor

    void editorSaves_data()
    {
        QTest::addColumn<bool>("nouveau");
        QTest::addColumn<bool>("accept");
        QTest::newRow("new copy accepted") << true << true;
        QTest::newRow("new copy cancelled") << true << false;
        QTest::newRow("copy changed") << false << true;
        QTest::newRow("change cancelled") << false << false;
    }

    void editorSaves()
    {
        QFETCH(bool, nouveau);
        QFETCH(bool, accept);
        // Both modes start from the second copy. Editing changes that row, and a cancelled edit is
        // checked against placeBefore.
        QVERIFY(m_copies.locate("num_inv", m_nums[1]));
        // The number DBEdit1 must show: maxInv()+1 for a new copy, the located copy's own number
        // when editing.
        const int num = nouveau ? maxInv() + 1 : m_nums[1];
        const QString placeBefore = engine().scalar("select emplacement from qv_ouvrages_exp where num_inv=?", {m_nums[1]}).toString();
        // The handler runs when the named dialog appears. It must be registered before
        // New_Exemplaire or Edit_Exemplaire opens that dialog modally, because those calls do not
        // return until it closes.
        whenShown("TFMAJ_ouvrage_exp", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"Exemplaire"_qs);
            QCOMPARE(child<QLineEdit>(d, "DBEdit1")->text(), QString::number(num));
            // The field in DBEdit2 is not shown in this editor.
            QVERIFY(!child<QLineEdit>(d, "DBEdit2")->isVisibleTo(d));
            retype(d, "DBEdit3", "77");
            retype(d, "DBEdit4", "3");
            retype(d, "DBEdit6", "15/03/2024");
            retype(d, "DBEdit7", "2");
            // Typing a code in DBEdit7 selects the CBProvenance line whose first five characters
            // read as that code. CBEtat follows DBEdit10 the same way.
            QCOMPARE(child<QComboBox>(d, "CBProvenance")->currentText().left(5).toInt(), 2);
            retype(d, "DBEdit10", "4");
            QCOMPARE(child<QComboBox>(d, "CBEtat")->currentText().left(5).toInt(), 4);
            // A decimal comma is typed and must be stored as 12.5.
            retype(d, "DBEdit8", "12,50");
            retype(d, "DBEdit9", "e12");
            // emplacement is uppercased as it is typed: "e12" becomes "E12".
            QCOMPARE(child<QLineEdit>(d, "DBEdit9")->text(), u"E12"_qs);
            click(d, accept ? "BOk" : "BAnnuler");
        });
        const bool saved = nouveau ? New_Exemplaire(*m_db, m_copies, m_work) : Edit_Exemplaire(*m_db, m_copies);
        QCOMPARE(saved, accept);
        auto row = engine().query("select * from qv_ouvrages_exp where num_inv=?", {num});
        QVERIFY(row);
        // A row exists after an accepted save, or when an existing copy was edited, even if the
        // edit was cancelled. Only a cancelled new copy leaves no row.
        QCOMPARE(row->next(), accept || !nouveau);
        if (accept) {
            QCOMPARE(row->asInt("code_ouvrage"), m_work);
            QCOMPARE(row->asInt("num_ord_bibl"), 77);
            QCOMPARE(row->asInt("secteur"), 3);
            // DBEdit6 is read in day/month/year order into date_sortie.
            QCOMPARE(row->asDate("date_sortie"), QDate(2024, 3, 15));
            QCOMPARE(row->asInt("code_provenance"), 2);
            QCOMPARE(row->asInt("code_etat"), 4);
            QCOMPARE(row->asDouble("prix"), 12.5);
            QCOMPARE(row->asString("emplacement"), u"E12"_qs);
            // After a save the dataset stays on the saved record.
            QCOMPARE(m_copies.asInt("num_inv"), num);
        } else if (!nouveau) {
            QCOMPARE(row->asString("emplacement"), placeBefore);
        }
        // The count grows by one only when a new copy is accepted.
        QCOMPARE(copyCount(m_work), m_nums.size() + (nouveau && accept ? 1 : 0));
        QVERIFY(m_messages.asked.isEmpty());
    }

    // ---------------------------------------------------------------- inventory numbers

    void numInvExists_data()
    {
        // The entries are written into num_inv one after another. {2, 0} therefore sets another
        // copy's number and then sets the copy's own number back.
        QTest::addColumn<QList<int>>("typed");   // indexes into the work's copies; -1 a free number
        QTest::addColumn<bool>("exists");
        QTest::newRow("unchanged: the copy's own row is not looked for") << QList<int>{} << false;
        QTest::newRow("another copy's number") << QList<int>{2} << true;
        QTest::newRow("a free number") << QList<int>{-1} << false;
        QTest::newRow("back to the number at opening") << QList<int>{2, 0} << false;
    }

    void numInvExists()
    {
        QFETCH(QList<int>, typed);
        QFETCH(bool, exists);
        // The copy is opened on m_nums[0], which is also the number passed as the opening number
        // below.
        QVERIFY(m_copies.locate("num_inv", m_nums[0]));
        m_copies.edit();
        // -1 stands for maxInv()+100, a number that no row carries.
        for (int i : typed) m_copies.setValue("num_inv", i < 0 ? maxInv() + 100 : m_nums[i]);
        // Expected true only for the row where another copy's number was typed. The copy's own
        // number, whether unchanged or restored, must not count as taken.
        QCOMPARE(Num_inv_Exists(*m_db, m_copies, m_nums[0]), exists);
        // Discards the edit so that no other test sees the changed number.
        m_copies.cancel();
        QVERIFY(m_messages.asked.isEmpty());
    }

    void changedNumber_data()
    {
        QTest::addColumn<bool>("nouveau");
        QTest::addColumn<bool>("taken");
        QTest::newRow("copy renumbered to a used number") << false << true;
        QTest::newRow("copy renumbered to a free number") << false << false;
        QTest::newRow("new copy typed with a used number") << true << true;
        QTest::newRow("new copy typed with a free number") << true << false;
    }

    // A used number is refused with the message and nothing changes; a free one is saved,
    // and the loans recorded under the old number stay under it.
    void changedNumber()
    {
        QFETCH(bool, nouveau);
        QFETCH(bool, taken);
        QVERIFY(m_copies.locate("num_inv", m_nums[0]));
        // Gives m_nums[0] a loan and then closes it. The copy has loan history but is not on loan,
        // so the editor is not blocked and `loans` can show whether renumbering moved those rows.
        lend(m_nums[0]);
        testing::exec(engine(), "update qv_mvt_emprunt set num_mvt_liaison=-1 where num_inv=?", {m_nums[0]});
        const int loans = engine().scalar("select count(*) from qv_mvt_emprunt where num_inv=?", {m_nums[0]}).toInt();
        // A taken number is the third copy's; a free one is maxInv()+50.
        const int typed = taken ? m_nums[2] : maxInv() + 50;
        whenShown("TFMAJ_ouvrage_exp", [&](QDialog* d) {
            retype(d, "DBEdit1", QString::number(typed));
            click(d, "BOk");
        });
        const bool saved = nouveau ? New_Exemplaire(*m_db, m_copies, m_work) : Edit_Exemplaire(*m_db, m_copies);
        QCOMPARE(saved, !taken);
        QCOMPARE(m_messages.asked.size(), taken ? 1 : 0);
        if (taken) QCOMPARE(m_messages.asked[0].text, QString::fromUtf8(kTakenMessage));
        // The old number's row survives when a new copy was added or the change was refused. Only
        // a successful renumbering of the existing copy removes it.
        QCOMPARE(engine().scalar("select count(*) from qv_ouvrages_exp where num_inv=?", {m_nums[0]}).toInt(),
                 nouveau || taken ? 1 : 0);
        // Exactly one row carries the typed number, either the third copy or the saved one, so no
        // duplicate was stored.
        QCOMPARE(engine().scalar("select count(*) from qv_ouvrages_exp where num_inv=?", {typed}).toInt(), 1);
        QCOMPARE(copyCount(m_work), m_nums.size() + (nouveau && !taken ? 1 : 0));
        // Loan rows recorded under the old number stay under it after a renumbering.
        QCOMPARE(engine().scalar("select count(*) from qv_mvt_emprunt where num_inv=?", {m_nums[0]}).toInt(), loans);
    }

    void twoWorkstations_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("proposed number taken meanwhile") << false;
        QTest::newRow("typed number taken meanwhile") << true;
    }

    // While the editor is open another workstation stores a copy under the number shown. The
    // proposed number is drawn again (and the person told the new one); a typed number is
    // caught by the duplicate check instead.
    void twoWorkstations()
    {
        QFETCH(bool, typed);
        const int proposed = maxInv() + 1;
        // In the typed case the number is ten above the proposed one, so the two cases never
        // collide.
        const int number = typed ? proposed + 10 : proposed;
        // A separate connection stands in for the other workstation. Its insert reaches m_db only
        // through the dossier itself.
        Engine other;
        QString why;
        QVERIFY2(other.open(m_location, &why), qPrintable(why));
        whenShown("TFMAJ_ouvrage_exp", [&](QDialog* d) {
            QCOMPARE(child<QLineEdit>(d, "DBEdit1")->text(), QString::number(proposed));
            if (typed) retype(d, "DBEdit1", QString::number(number));
            QString err;
            // The insert is made while the editor is still open, before OK is pressed. Work code
            // 9999 marks the other station's row, which is checked at the end.
            QVERIFY2(other.exec("insert into qv_ouvrages_exp(num_inv,code_ouvrage) values(?,9999)", {number}, &err),
                     qPrintable(err));
            click(d, "BOk");
        });
        // A proposed number that was taken is drawn again and the save succeeds. A typed number
        // that was taken is refused.
        QCOMPARE(New_Exemplaire(*m_db, m_copies, m_work), !typed);
        // Each case asks exactly one message: the duplicate refusal, or the notice of the redrawn
        // number.
        QCOMPARE(m_messages.asked.size(), 1);
        if (typed) {
            QCOMPARE(m_messages.asked[0].text, QString::fromUtf8(kTakenMessage));
            QCOMPARE(copyCount(m_work), m_nums.size());
        } else {
            const int saved = engine().scalar("select max(num_inv) from qv_ouvrages_exp where code_ouvrage=?", {m_work}).toInt();
            // The redrawn number is one above the taken one. With a maximum of 120, 121 is
            // proposed, the other station stores 121, and the copy is saved as 122.
            QCOMPARE(saved, proposed + 1);
            QCOMPARE(m_copies.asInt("num_inv"), proposed + 1);
            QVERIFY(m_messages.asked[0].text.contains(QString::number(proposed + 1)));
        }
        // The other station's row is left untouched either way.
        QCOMPARE(engine().scalar("select code_ouvrage from qv_ouvrages_exp where num_inv=?", {number}).toInt(), 9999);
    }

    // ---------------------------------------------------------------- the chooser

    void chooser_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("chosen");   // index into the work's copies; -1 for none
        QTest::newRow("Enter on the first row") << "enter" << 0;
        QTest::newRow("double click on the second row") << "double click" << 1;
        QTest::newRow("Accepter with the third row selected") << "accept third" << 2;
        QTest::newRow("Escape") << "escape" << -1;
        QTest::newRow("Annuler") << "cancel" << -1;
    }

    void chooser()
    {
        QFETCH(QString, how);
        QFETCH(int, chosen);
        // Lends the second copy to check that a lent copy is still listed.
        lend(m_nums[1]);   // lent or not, every copy is listed
        whenShown("TFChooseExemplaire", [&](QDialog* d) {
            auto* lv = child<QTreeWidget>(d, "LV");
            QCOMPARE(lv->topLevelItemCount(), m_nums.size());
            QCOMPARE(child<QLabel>(d, "LTitre")->text(),
                     engine().scalar("select titre_ouvrage from qv_ouvrages where code_ouvrage=?", {m_work}).toString());
            auto row = engine().query("select * from qv_ouvrages_exp where num_inv=?", {m_nums[0]});
            QVERIFY(row && row->next());
            QTreeWidgetItem* first = lv->topLevelItem(0);
            // The first column is num_inv padded on the left with zeros to eight characters, so 42
            // shows as "00000042".
            QCOMPARE(first->text(0), PadLeft(QString::number(m_nums[0]), 8, "0"));
            QCOMPARE(first->text(1), row->asString("num_ord_bibl"));
            QCOMPARE(first->text(2), row->asString("secteur"));
            // Guards against the comparison above passing on two empty strings.
            QVERIFY(!first->text(2).isEmpty());
            QCOMPARE(first->text(3), FormatDate(row->asDate("date_entree")));
            // When the list has rows, the first one is preselected and OK is enabled.
            QVERIFY(first->isSelected());
            QVERIFY(child<QPushButton>(d, "BOk")->isEnabled());
            if (how == u"enter") {
                QTest::keyClick(lv, Qt::Key_Return);
            } else if (how == u"double click") {
                const QPoint at = lv->visualItemRect(lv->topLevelItem(1)).center();
                // A single click first makes the second row current, so the double click accepts
                // that row.
                QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
            } else if (how == u"accept third") {
                lv->setCurrentItem(lv->topLevelItem(2));
                click(d, "BOk");
            } else if (how == u"escape") {
                QTest::keyClick(lv, Qt::Key_Escape);
            } else {
                click(d, "BAnnuler");
            }
        });
        // Choose_Exemplaire returns the chosen inventory number, or 0 when the chooser is
        // dismissed.
        QCOMPARE(Choose_Exemplaire(*m_db, m_work), chosen < 0 ? 0 : m_nums[chosen]);
    }

    void chooserOfWorkWithoutCopies()
    {
        // Work 500 is inserted with no copies.
        testing::exec(engine(), "insert into qv_ouvrages(code_ouvrage,titre_ouvrage) values(500,'Vide')");
        whenShown("TFChooseExemplaire", [&](QDialog* d) {
            QCOMPARE(child<QTreeWidget>(d, "LV")->topLevelItemCount(), 0);
            QVERIFY(!child<QPushButton>(d, "BOk")->isEnabled());
            QCOMPARE(child<QLabel>(d, "LTitre")->text(), u"Vide"_qs);
            // Return on an empty list must not accept anything. If the dialog is still open
            // afterwards, Annuler closes it, and the result must be 0 either way.
            QTest::keyClick(child<QTreeWidget>(d, "LV"), Qt::Key_Return);
            if (QApplication::activeModalWidget() == d) click(d, "BAnnuler");
        });
        QCOMPARE(Choose_Exemplaire(*m_db, 500), 0);
    }

    // ---------------------------------------------------------------- deleting copies

    void deleteFromSheet_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("lent");
        QTest::newRow("one copy, in the library") << "Action_exp_supprimer" << false;
        QTest::newRow("one copy, on loan") << "Action_exp_supprimer" << true;
        QTest::newRow("all copies, none on loan") << "Action_exp_supprimer_tous" << false;
        QTest::newRow("all copies, one on loan") << "Action_exp_supprimer_tous" << true;
    }

    void deleteFromSheet()
    {
        QFETCH(QString, action);
        QFETCH(bool, lent);
        // Deleting the whole set is told apart from deleting one copy by the "tous" suffix of the
        // action's name.
        const bool all = action.endsWith("tous");
        const int before = m_nums.size();
        // When a copy is lent, nothing goes: the single delete targets that lent copy, and the
        // whole set is refused because one copy is lent. Otherwise a single delete removes one
        // copy and the whole-set delete removes all of them.
        const int expected = lent ? before : all ? 0 : before - 1;
        if (lent) lend(m_nums[0]);
        // Positions db_ouvrages as the browser does, since Show_Ouvrage opens the sheet on the
        // current work.
        m_db->db_ouvrages.setCommandText("select * from qv_ouvrages order by code_ouvrage");
        QVERIFY(m_db->db_ouvrages.open());
        QVERIFY(m_db->db_ouvrages.locate("code_ouvrage", m_work));
        // One Yes is queued for the confirmation prompt.
        m_messages.answers << MsgButton::Yes;

        whenShown("TFMAJ_Ouvrage2", [&](QDialog* s) {
            auto* sheet = static_cast<TFMAJ_Ouvrage2*>(s);
            sheet->action(action)->trigger();
            // The sheet's count and its LNbr label must already reflect the delete before the
            // sheet closes.
            QCOMPARE(sheet->copyCount(), expected);
            QCOMPARE(child<QLabel>(s, "LNbr")->text(), QString::number(expected));
            click(s, "BQuitter");
        });
        Show_Ouvrage(*m_db);
        QCOMPARE(copyCount(m_work), expected);
        // A refused delete asks two messages, the confirmation and then the refusal; otherwise
        // only the confirmation is asked.
        QCOMPARE(m_messages.asked.size(), lent ? 2 : 1);
        QCOMPARE(m_messages.asked[0].text,
                 all ? u"Voulez-vous confirmer la suppression de tous les exemplaires  ?   "_qs
                     : u"Voulez-vous vraiment supprimer l'exemplaie N°"_qs + QString::number(m_nums[0]) + " ?");
        // The confirmation defaults to No.
        QCOMPARE(m_messages.asked[0].defaultButton, MsgButton::No);
        // The refusal text comes from the CopyRules message builders. The whole-set message takes
        // the number of lent copies, here 1.
        if (lent) QCOMPARE(m_messages.asked[1].text, all ? workCopiesOnLoanMessage(1) : copyOnLoanMessage(m_nums[0]));
    }

    void deletionRulesOnBothEngines_data() { testing::addEngineRows(); }

    // The rules themselves, on both engines: a lent copy stays; the whole set goes once its
    // loan is closed, and goes all together or not at all.
    void deletionRulesOnBothEngines()
    {
        QFETCH(QString, engine);
        // PostgreSQL rows are skipped when no server is configured. If TOMELIA_REQUIRE_PG is set,
        // they run anyway.
        if (engine == u"postgresql" && testing::postgresServer().isEmpty()
            && !qEnvironmentVariableIsSet("TOMELIA_REQUIRE_PG"))
            QSKIP("no PostgreSQL server (TOMELIA_TEST_PG)");
        openLibrary(engine);
        // A failed QVERIFY inside openLibrary only leaves the helper, so the test stops here.
        if (QTest::currentTestFailed()) return;
        lend(m_nums[1]);
        // `this->` is needed because the fetched QString `engine` hides the member function.
        QVERIFY(isCopyOnLoan(this->engine(), m_nums[1]));
        QVERIFY(!isCopyOnLoan(this->engine(), m_nums[0]));
        QCOMPARE(copiesOnLoan(this->engine(), m_work), 1);

        QString refusal, error;
        QVERIFY(m_copies.locate("num_inv", m_nums[1]));
        // A lent copy is refused: the call returns false and fills `refusal` with the copy's
        // message.
        QVERIFY(!deleteCopy(this->engine(), m_copies, &refusal, &error));
        QCOMPARE(refusal, copyOnLoanMessage(m_nums[1]));
        refusal.clear();
        // The whole set is refused while any of its copies is lent.
        QVERIFY(!deleteAllCopies(this->engine(), m_work, &refusal, &error));
        QCOMPARE(refusal, workCopiesOnLoanMessage(1));
        QCOMPARE(copyCount(m_work), m_nums.size());

        QVERIFY(m_copies.locate("num_inv", m_nums[0]));
        refusal.clear();
        // The copy that is not lent is deleted, and it also leaves the open dataset, whose record
        // count drops by one.
        QVERIFY2(deleteCopy(this->engine(), m_copies, &refusal, &error), qPrintable(error));
        QCOMPARE(m_copies.recordCount(), m_nums.size() - 1);
        // Closing the last open loan lets the whole-set delete go through.
        testing::exec(this->engine(), "update qv_mvt_emprunt set num_mvt_liaison=-1 where num_inv=?", {m_nums[1]});
        QVERIFY2(deleteAllCopies(this->engine(), m_work, &refusal, &error), qPrintable(error));
        QVERIFY(refusal.isEmpty());
        QCOMPARE(copyCount(m_work), 0);

        // The engine refusing one row leaves every copy of the work in place.
        const int other = this->engine().scalar("select code_ouvrage from qv_ouvrages_exp group by code_ouvrage "
                                                "having count(*)>=2 order by code_ouvrage").toInt();
        const int copies = copyCount(other);
        const int last = this->engine().scalar("select max(num_inv) from qv_ouvrages_exp where code_ouvrage=?", {other}).toInt();
        // Makes the engine reject deleting the work's highest-numbered copy.
        testing::refuse(this->engine(), "qv_ouvrages_exp", "delete", "old.num_inv=" + QString::number(last));
        error.clear();
        // The engine's error comes back in `error`, not as a loan refusal. Every copy of the work
        // must still be there, so the set goes all together or not at all.
        QVERIFY(!deleteAllCopies(this->engine(), other, &refusal, &error));
        QVERIFY(refusal.isEmpty());
        QVERIFY(error.contains(testing::kRefusal));
        QCOMPARE(copyCount(other), copies);
    }
};

QTEST_MAIN(TstCopies)
#include "tst_copies.moc"
