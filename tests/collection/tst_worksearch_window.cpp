// The work search window on real widgets over a real SQLite dossier: how it opens, what a
// search lists and reports, "Stop", picking and leaving (with the caller's works list put
// back), and the pop-up menu that opens the work sheet and the copy chooser.
#include "GuiFixture.h"
#include "collection/UFChooseExemplaire.h"
#include "collection/UFFind_ouvrage.h"
#include "collection/WorkSearch.h"
#include "data/SampleLibrary.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "settings/UQVProfile.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeView>

using namespace tomelia;
using testing::closeModalDialogs;
using testing::whenShown;
using testing::child;
using testing::type;

namespace {

// Catalogue code given to works 1, 2 and 12; work 0 has an empty catalogue code instead.
const char* const kNode = "00001000000000000000";

// Seed rows run in this order by init. Work 0 has no catalogue, author or publisher. Work 2 points
// at type 0 and publisher 0, which no row defines. Work 12 has two copies (101, 102) and work 1
// has one (103), so the copy chooser shows 2 and 1 lines.
const QList<QPair<QString, QVariantList>> kRows = {
    {"insert into qv_type_ouvrages values (?,?,?)", {1, "Roman", "رواية"}},
    {"insert into qv_auteurs values (?,?)", {1, "Victor Hugo"}},
    {"insert into qv_auteurs values (?,?)", {12, "أحمد شوقي"}},
    {"insert into qv_editeurs values (?,?,?)", {1, "Gallimard", "Paris"}},
    {"insert into qv_catalog(code_catalog,lib_fr,lib_ar) values (?,?,?)", {kNode, "Littérature", "أدب"}},
    {"insert into qv_ouvrages(code_ouvrage,langue,titre_ouvrage,type_ouvrage,code_catalog,code_auteur,code_editeur) "
     "values (?,?,?,?,?,?,?)", {1, "FR", "Les Misérables", 1, kNode, 1, 1}},
    {"insert into qv_ouvrages(code_ouvrage,langue,titre_ouvrage,type_ouvrage,code_catalog,code_auteur,code_editeur) "
     "values (?,?,?,?,?,?,?)", {2, "AR", "الشوقيات", 0, kNode, 12, 0}},
    {"insert into qv_ouvrages(code_ouvrage,langue,titre_ouvrage,type_ouvrage,code_catalog,code_auteur,code_editeur) "
     "values (?,?,?,?,?,?,?)", {12, "FR", "Les Contemplations", 1, kNode, 1, 1}},
    {"insert into qv_ouvrages(code_ouvrage,langue,titre_ouvrage,type_ouvrage,code_catalog,code_auteur,code_editeur) "
     "values (?,?,?,?,?,?,?)", {0, "FR", "Fiche vide", 0, "", 0, 0}},
    {"insert into qv_ouvrages_exp(num_inv,code_ouvrage) values (?,?)", {101, 12}},
    {"insert into qv_ouvrages_exp(num_inv,code_ouvrage) values (?,?)", {102, 12}},
    {"insert into qv_ouvrages_exp(num_inv,code_ouvrage) values (?,?)", {103, 1}},
};

// What the caller had in its works list before the search, and must have after it.
const char* const kCallerList = "select * from qv_ouvrages where code_ouvrage>0 order by code_ouvrage";

// Codes of the listed works in row order. Column 1 shows a five-digit padded code before the
// title, as in "00012-Les Contemplations", so the first five characters convert to 12.
QList<int> listedCodes(QWidget* d)
{
    auto* m = child<QTreeView>(d, "LV")->model();
    QList<int> out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 1).data().toString().left(5).toInt();
    return out;
}

// Texts of every column of one row, in column order, so a whole line can be compared at once.
QStringList rowTexts(QWidget* d, int row)
{
    auto* m = child<QTreeView>(d, "LV")->model();
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c) out << m->index(row, c).data().toString();
    return out;
}

// Clears the box first so the typed text replaces any earlier search, then presses Return. The
// checks that follow read the results at once, so they expect the search to have finished when the
// key click returns.
void searchFor(QDialog* d, const QString& typed)
{
    auto* box = child<QLineEdit>(d, "EFind");
    box->clear();
    type(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
}

// Makes the line of a given work current without a mouse click. The row is found through
// listedCodes, so the list must already hold the work.
void selectCode(QDialog* d, int code)
{
    auto* lv = child<QTreeView>(d, "LV");
    const int row = int(listedCodes(d).indexOf(code));
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("work %1 is not listed").arg(code)));
    lv->setCurrentIndex(lv->model()->index(row, 0));
}

// Double-clicks the title cell of a given work as a person would. It scrolls first so the cell has
// an on-screen rectangle, then clicks once to make it current before the double-click at the same
// point.
void doubleClickCode(QDialog* d, int code)
{
    auto* lv = child<QTreeView>(d, "LV");
    const int row = int(listedCodes(d).indexOf(code));
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("work %1 is not listed").arg(code)));
    const QModelIndex index = lv->model()->index(row, 1);
    lv->scrollTo(index);
    const QPoint at = lv->visualRect(index).center();
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
}

// Text of one of the window's named status labels, such as the listed count or the total.
QString panel(QWidget* d, const char* name) { return child<QLabel>(d, name)->text(); }

} // namespace

// Each test gets a fresh SQLite dossier seeded with kRows and its own Tfdb in m_db. The search
// window is driven either directly or through Find_Ouvrages with a handler registered by
// whenShown.
class TstWorkSearchWindow : public testing::GuiCase {
    Q_OBJECT
    std::unique_ptr<Tfdb> m_db;

    // The caller's works list, positioned on a work, as the catalogue browser leaves it.
    void openCallerList(int current)
    {
        // The dataset is closed before its query changes, then reopened and moved to the given
        // work. kCallerList lists works 1, 2 and 12.
        m_db->db_ouvrages.close();
        m_db->db_ouvrages.setCommandText(kCallerList);
        QVERIFY(m_db->db_ouvrages.open());
        QVERIFY(m_db->db_ouvrages.locate("code_ouvrage", current));
    }

    // Proves the search window gave the caller's dataset back: open, the same query, the three
    // works above code 0, and positioned on the same work.
    void verifyCallerList(int current)
    {
        QVERIFY(m_db->db_ouvrages.isActive());
        QCOMPARE(m_db->db_ouvrages.commandText(), QString::fromLatin1(kCallerList));
        QCOMPARE(m_db->db_ouvrages.recordCount(), 3);
        QCOMPARE(m_db->db_ouvrages.asInt("code_ouvrage"), current);
    }

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }

    // The cache is made only once the seed rows are in, and the keyboard is set to French so each
    // test starts from the Latin layout.
    void init()
    {
        openProfile("FR");
        QString why;
        const QString location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!location.isEmpty(), qPrintable(why));
        m_db = std::make_unique<Tfdb>();
        QVERIFY(m_db->connection().open(location, &why));
        for (const auto& [sql, values] : kRows)
            QVERIFY2(m_db->connection().exec(sql, values, &why), qPrintable(why));
        setBiblInf(std::make_unique<TBiblInf>(*m_db));
        SetKeyboardLanguage("FR");
    }
    void cleanup()
    {
        // Leftover modal dialogs are closed first, so a failed test cannot leave the event loop
        // blocked. The cache is freed before the database it was made from.
        closeModalDialogs();
        freeBiblInf();
        m_db.reset();
        closeProfile();
        SetKeyboardLanguage("FR");
        // Any message box asked during the test counts as a failure.
        QVERIFY(m_messages.asked.isEmpty());
    }

    // ---------------------------------------------------------------- opening

    void opensReadyForArabic()
    {
        // The handler runs while Find_Ouvrages shows the window modally. Leaving through BitBtn2
        // makes the call return -1.
        whenShown("TFFind_ouvrage", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"Cherche des ouvrages"_qs);
            QVERIFY(d->windowState() & Qt::WindowMaximized);
            QCOMPARE(child<TitleStrip>(d, "Frame_title1")->title(), u" Chercher des Ouvrages بحث عن الكتب"_qs);
            QCOMPARE(child<QToolButton>(d, "SpeedButton1")->text(), u"AR"_qs);
            QVERIFY(isArabicKeyboardActive());
            // Polled, because the focus can reach the box only after the window has been shown.
            QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>(d, "EFind"));
            QCOMPARE(child<QPushButton>(d, "BFind")->text(), u"Cherche"_qs);
            QVERIFY(child<QLabel>(d, "Label2")->isVisible());
            QVERIFY(!child<QProgressBar>(d, "ProgressBar1")->isVisible());
            auto* lv = child<QTreeView>(d, "LV");
            QStringList titles;
            for (int c = 0; c < lv->model()->columnCount(); ++c)
                titles << lv->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(titles, WorkLineTitles());
            QCOMPARE(lv->model()->rowCount(), 0);
            child<QPushButton>(d, "BitBtn2")->click();
        });
        // The second argument is the picking mode, as in the pickOrLeave rows.
        QCOMPARE(Find_Ouvrages(*m_db, true), -1);
        // The caller's fields type in the layout they had.
        QVERIFY(!isArabicKeyboardActive());
    }

    // ---------------------------------------------------------------- searching

    void searchListsAndCounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("codes");

        // Each row gives the typed text and the codes expected in list order. With "00012-", work
        // 12 matches by its own code; work 2 is also listed, and its author has code 12. With
        // "hugo;contemplations", both terms must match, so only 12 of the "hugo" pair 1 and 12
        // remains.
        QTest::newRow("empty box: every work but code 0") << "" << QList<int>{1, 2, 12};
        QTest::newRow("author's word") << "hugo" << QList<int>{1, 12};
        QTest::newRow("Arabic author without hamza") << u"احمد"_qs << QList<int>{2};
        QTest::newRow("padded code and dash") << "00012-" << QList<int>{2, 12};
        QTest::newRow("two terms") << "hugo;contemplations" << QList<int>{12};
        QTest::newRow("nothing") << "zzz" << QList<int>{};
    }

    void searchListsAndCounts()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, codes);
        TFFind_ouvrage d(*m_db);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        searchFor(&d, typed);
        QCOMPARE(listedCodes(&d), codes);
        // The count follows what matched, while the total stays 4 for every row because it
        // includes work 0.
        QCOMPARE(panel(&d, "Panel0"), QStringLiteral("Nombre = %1 enregistrements listés.").arg(codes.size()));
        QCOMPARE(panel(&d, "Panel1"), u"Total = 4"_qs);
        // After any search, including one that lists nothing, the button, state, label and
        // progress bar are back to their idle look.
        QCOMPARE(child<QPushButton>(&d, "BFind")->text(), u"Cherche"_qs);
        QCOMPARE(d.searchState(), TFFind_ouvrage::Idle);
        QVERIFY(child<QLabel>(&d, "Label2")->isVisible());
        QVERIFY(!child<QProgressBar>(&d, "ProgressBar1")->isVisible());
        QVERIFY(d.isVisible());
    }

    void rowShowsTheSixColumns()
    {
        TFFind_ouvrage d(*m_db);
        d.show();
        searchFor(&d, "les mis");
        // "les mis" matches only work 1. The catalogue column shows its label without a padded
        // code, unlike the other coded columns.
        QCOMPARE(rowTexts(&d, 0), (QStringList{"FR", u"00001-Les Misérables"_qs, "00001-Roman", u"Littérature"_qs,
                                               "00001-Victor Hugo", "00001-Gallimard"}));
    }

    void stopKeepsWhatWasFound()
    {
        // A library big enough for the search to look at the window's events part way.
        QString why;
        // This test uses its own dossier of 20000 works. Its cache replaces the one made by init
        // and is freed by the guard, which is destroyed before db because it is declared after it.
        // The window d is destroyed before both.
        const QString location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!location.isEmpty(), qPrintable(why));
        Tfdb db;
        QVERIFY(db.connection().open(location, &why));
        SampleCounts counts;
        QVERIFY2(fillSampleLibrary(db.connection(), {20000, 3}, &counts, &why), qPrintable(why));
        setBiblInf(std::make_unique<TBiblInf>(db));
        const auto dropCache = qScopeGuard([] { freeBiblInf(); });

        TFFind_ouvrage d(db);
        d.show();
        auto* button = child<QPushButton>(&d, "BFind");
        auto* lv = child<QTreeView>(&d, "LV");
        QString captionWhileRunning;
        // The person clicks "Stop" as soon as the first works show.
        auto stop = connect(lv->model(), &QAbstractItemModel::rowsInserted, &d, [&] {
            if (!captionWhileRunning.isEmpty()) return;
            captionWhileRunning = button->text();
            QVERIFY(child<QProgressBar>(&d, "ProgressBar1")->isVisible());
            button->click();
        });
        searchFor(&d, "");
        // Disconnected so the second search is not stopped.
        disconnect(stop);
        QCOMPARE(captionWhileRunning, u"Stop"_qs);
        const int listed = lv->model()->rowCount();
        // A count strictly between 0 and 20000 shows the stop took effect and kept the lines
        // already found. The total still counts the whole library.
        QVERIFY2(listed > 0 && listed < 20000, qPrintable(QString::number(listed)));
        QCOMPARE(panel(&d, "Panel0"), QStringLiteral("Nombre = %1 enregistrements listés.").arg(listed));
        QCOMPARE(panel(&d, "Panel1"), u"Total = 20000"_qs);
        QCOMPARE(button->text(), u"Cherche"_qs);
        QVERIFY(!child<QProgressBar>(&d, "ProgressBar1")->isVisible());

        // The next search runs to the end.
        searchFor(&d, "");
        // A stopped search leaves nothing behind that shortens the next one.
        QCOMPARE(lv->model()->rowCount(), 20000);
    }

    // ---------------------------------------------------------------- picking and leaving

    void pickOrLeave_data()
    {
        // picking is Find_Ouvrages' mode, how is the scripted action, and result is the expected
        // return: the picked code, or -1. Only a double-click picks; a selected line left by Exit
        // still gives -1.
        QTest::addColumn<bool>("picking");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");

        QTest::newRow("pick") << true << "pick 12" << 12;
        QTest::newRow("Exit") << true << "exit" << -1;
        QTest::newRow("Exit with a line selected") << true << "select 12 then exit" << -1;
        QTest::newRow("Escape") << true << "escape" << -1;
        QTest::newRow("close box") << true << "close" << -1;
        QTest::newRow("browsing: Exit") << false << "exit" << -1;
        QTest::newRow("after the sheet from the menu") << true << "sheet 1 then pick 12" << 12;
    }

    void pickOrLeave()
    {
        QFETCH(bool, picking);
        QFETCH(QString, how);
        QFETCH(int, result);
        // The caller's list starts on work 2, and every way out must leave it there.
        openCallerList(2);

        whenShown("TFFind_ouvrage", [&](QDialog* d) {
            searchFor(d, "");
            // In the sheet case, the sheet opened from the menu sees db_ouvrages holding work 1
            // alone. Once the sheet closes the dataset is inactive, yet picking 12 still works and
            // the caller's list comes back at the end.
            if (how.startsWith(u"sheet")) {
                selectCode(d, 1);
                // Registered before the trigger, because the trigger blocks while the sheet is
                // shown modally.
                whenShown("TFMAJ_Ouvrage2", [&](QDialog* sheet) {
                    QCOMPARE(m_db->db_ouvrages.recordCount(), 1);
                    QCOMPARE(m_db->db_ouvrages.asInt("code_ouvrage"), 1);
                    sheet->reject();
                });
                child<QAction>(d, "MenuModifier")->trigger();
                QVERIFY(!m_db->db_ouvrages.isActive());
            }
            // endsWith covers both "pick 12" and "sheet 1 then pick 12".
            if (how.endsWith(u"pick 12")) {
                doubleClickCode(d, 12);
            } else if (how == u"exit") {
                child<QPushButton>(d, "BitBtn2")->click();
            } else if (how == u"select 12 then exit") {
                selectCode(d, 12);
                child<QPushButton>(d, "BitBtn2")->click();
            } else if (how == u"escape") {
                QTest::keyClick(child<QLineEdit>(d, "EFind"), Qt::Key_Escape);
            } else if (how == u"close") {
                d->close();
            }
        });
        QCOMPARE(Find_Ouvrages(*m_db, picking), result);
        verifyCallerList(2);
    }

    // ---------------------------------------------------------------- the sheet and the copies

    void doubleClickInBrowsingOpensTheSheet()
    {
        // In browsing mode, a double-click opens the work's sheet and the window stays open. The
        // caller's list starts on work 1 to tell it apart from work 12.
        openCallerList(1);
        bool sheetShown = false;
        whenShown("TFFind_ouvrage", [&](QDialog* d) {
            // The window opens with the Arabic keyboard; the person switches back to type Latin.
            child<QToolButton>(d, "SpeedButton1")->click();
            searchFor(d, "contemplations");
            whenShown("TFMAJ_Ouvrage2", [&](QDialog* sheet) {
                sheetShown = true;
                // While the sheet is open, the shared works dataset is on the double-clicked work.
                QCOMPARE(m_db->db_ouvrages.asInt("code_ouvrage"), 12);
                // The work is changed while its sheet is open, as its form would do.
                QVERIFY(m_db->connection().exec("update qv_ouvrages set titre_ouvrage='Odes et ballades' "
                                                "where code_ouvrage=12"));
                sheet->reject();
            });
            doubleClickCode(d, 12);
            QVERIFY(d->isVisible());
            // The list keeps what was found; the next search sees the change.
            QCOMPARE(listedCodes(d), QList<int>{12});
            searchFor(d, "ballades");
            QCOMPARE(listedCodes(d), QList<int>{12});
            d->reject();
        });
        // Leaving through reject in browsing mode returns -1.
        QCOMPARE(Find_Ouvrages(*m_db, false), -1);
        QVERIFY(sheetShown);
        verifyCallerList(1);
    }

    void menuOpensTheCopyChooser_data()
    {
        // Menu action, work to select, and how many copies the chooser should list: two for work
        // 12 and one for work 1.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("copies");
        QTest::newRow("borrow") << "MenuEmprunter" << 12 << 2;
        QTest::newRow("return") << "MenuRestituer" << 1 << 1;
    }

    void menuOpensTheCopyChooser()
    {
        QFETCH(QString, action);
        QFETCH(int, code);
        QFETCH(int, copies);
        TFFind_ouvrage d(*m_db);
        d.show();
        searchFor(&d, "");
        selectCode(&d, code);
        // Starts at -1, so a chooser that never shows fails the comparison.
        int shownCopies = -1;
        whenShown("TFChooseExemplaire", [&](QDialog* chooser) {
            shownCopies = qobject_cast<TFChooseExemplaire*>(chooser)->rowCount();
            chooser->reject();
        });
        child<QAction>(&d, qPrintable(action))->trigger();
        QCOMPARE(shownCopies, copies);
        QVERIFY(d.isVisible());
    }

    // ---------------------------------------------------------------- the separator button

    void separatorButton_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // ";" is added only to a non-empty box that does not already end with it.
        QTest::newRow("empty box stays empty") << "" << "";
        QTest::newRow("word") << "HUGO" << "HUGO;";
        QTest::newRow("already ends with it") << "HUGO;" << "HUGO;";
    }

    void separatorButton()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TFFind_ouvrage d(*m_db);
        d.show();
        // Waits for an active window rather than an exposed one, because the focus checks need it.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* box = child<QLineEdit>(&d, "EFind");
        box->setText(before);
        // The cursor is put at the start and the focus moved to the list, so the checks show the
        // button puts the cursor at the end and gives the focus back to the box.
        box->setCursorPosition(0);
        child<QTreeView>(&d, "LV")->setFocus();
        child<QToolButton>(&d, "SpeedButton2")->click();
        QCOMPARE(box->text(), after);
        QCOMPARE(box->cursorPosition(), int(after.size()));
        QCOMPARE(QApplication::focusWidget(), box);
    }
};

QTEST_MAIN(TstWorkSearchWindow)
#include "tst_worksearch_window.moc"
