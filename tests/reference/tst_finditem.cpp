// The finder on real widgets over a real SQLite dossier and its reference-data cache:
// what it lists on opening, what a typed query keeps, how a line is picked or the window
// left, and its two small buttons.
#include "GuiFixture.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "reference/UFFind_item.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "settings/UQVProfile.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tomelia;
using testing::closeModalDialogs;
using testing::child;
using testing::type;

namespace {

// Rows added to the model's code-0 rows. Some are inserted out of code order: the finder
// must list them by code all the same.
const QList<QPair<QString, QVariantList>> kRows = {
    {"insert into qv_Type_ouvrages values (?,?,?)", {2, "Poésie", "شعر"}},
    {"insert into qv_Type_ouvrages values (?,?,?)", {1, "Roman", "رواية"}},
    {"insert into qv_Type_ouvrages values (?,?,?)", {3, "Dictionnaire", ""}},
    {"insert into qv_auteurs values (?,?)", {5, "Jean-Paul Sartre"}},
    {"insert into qv_auteurs values (?,?)", {1, "Victor Hugo"}},
    {"insert into qv_auteurs values (?,?)", {2, "أحمد شوقي"}},
    {"insert into qv_auteurs values (?,?)", {3, "إبراهيم ناجي"}},
    {"insert into qv_auteurs values (?,?)", {4, "Taha Hussein"}},
    {"insert into qv_auteurs values (?,?)", {6, "علي الطنطـاوي"}},
    {"insert into qv_auteurs values (?,?)", {7, "مصطفى لطفي المنفلوطي"}},
    {"insert into qv_auteurs values (?,?)", {8, "Honoré de Balzac"}},
    {"insert into qv_editeurs values (?,?,?)", {1, "Gallimard", "Paris"}},
    {"insert into qv_editeurs values (?,?,?)", {2, "دار الشروق", "القاهرة"}},
    {"insert into qv_Type_Adherents values (?,?,?)", {1, "Étudiant", "طالب"}},
    {"insert into qv_Provenances values (?,?,?)", {1, "Don", "هبة"}},
    {"insert into qv_affectations values (?,?,?)", {1, "Salle de lecture", "قاعة المطالعة"}},
    {"insert into qv_Etats values (?,?,?)", {2, "Abîmé", "تالف"}},
    {"insert into qv_Etats values (?,?,?)", {1, "Neuf", "جديد"}},
};

// Runs `step` on the finder once it is up.
void whenShown(const std::function<void(QDialog*)>& step)
{
    // Forwards to the fixture's helper under the finder's class name "TFFind_item". Each step
    // given below ends by leaving the dialog in some way before the result of Find_Item is
    // compared.
    testing::whenShown("TFFind_item", step);
}

// Reads the list box "LB" from top to bottom, so the returned texts are in the order the finder
// shows them.
QStringList lines(QWidget* d)
{
    auto* lb = child<QListWidget>(d, "LB");
    QStringList out;
    for (int i = 0; i < lb->count(); ++i)
        out << lb->item(i)->text();
    return out;
}

// Takes the first five characters of each line as its code, since lines begin with a zero-padded
// code. For example, "00004 - Taha Hussein" gives 4. A start that is not a number gives 0, as
// QString::toInt does on failure.
QList<int> codes(QWidget* d)
{
    QList<int> out;
    for (const QString& l : lines(d))
        out << l.left(5).toInt();
    return out;
}

// Looks for the first line whose code equals `code` and scrolls it into view so that its rectangle
// is on screen. It then clicks the line once to select it and double-clicks it to pick it. If no
// line has that code, the test fails with the code in the message.
void doubleClickLine(QDialog* d, int code)
{
    auto* lb = child<QListWidget>(d, "LB");
    for (int i = 0; i < lb->count(); ++i) {
        if (lb->item(i)->text().left(5).toInt() != code) continue;
        lb->scrollToItem(lb->item(i));
        const QPoint at = lb->visualItemRect(lb->item(i)).center();
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lb->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no line of code %1").arg(code)));
}

} // namespace

// Each test gets a fresh SQLite dossier filled with kRows and a French keyboard. Cleanup closes
// any dialog still up, frees the cache, drops the database and the profile, and fails if any
// message box was asked.
class TstFindItem : public testing::GuiCase {
    Q_OBJECT
    std::unique_ptr<Tfdb> m_db;

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }

    void init()
    {
        openProfile();
        QString why;
        // newDossier returns an empty location on failure and fills `why`, which then becomes the
        // failure text.
        const QString location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!location.isEmpty(), qPrintable(why));
        m_db = std::make_unique<Tfdb>();
        QVERIFY(m_db->connection().open(location, &why));
        // The first insert that fails stops the test, with the connection's reason as the message.
        for (const auto& [sql, values] : kRows)
            QVERIFY2(m_db->connection().exec(sql, values, &why), qPrintable(why));
        SetKeyboardLanguage("FR");
    }
    void cleanup()
    {
        // A failing QCOMPARE inside a whenShown step only returns from the lambda, which can leave
        // the finder open, so leftover modal dialogs are closed first.
        closeModalDialogs();
        // The cache is freed while the database it was built from still exists.
        freeBiblInf();
        m_db.reset();
        closeProfile();
        // Any message box shown during a test makes it fail here.
        QVERIFY(m_messages.asked.isEmpty());
    }

    // ---------------------------------------------------------------- opening

    void opensListingTheKind_data()
    {
        // Each row pairs a LANGUE value and a kind with the title-strip text and the lines
        // expected on opening. Every list starts with the model's code-0 row and is in code order,
        // even though kRows inserts some rows out of order.
        QTest::addColumn<QString>("langue");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");

        // Types of work show "French/Arabic" even with LANGUE set to FR. An empty Arabic label
        // still keeps the slash, as in "00003 - Dictionnaire/".
        QTest::newRow("types of work, both labels whatever LANGUE")
            << "FR" << 1 << u" Chercher un Type d'Ouvrage بحث عن نوع الكتاب"_qs
            << QStringList{u"00000 - Non défini/غير محدد"_qs, u"00001 - Roman/رواية"_qs, u"00002 - Poésie/شعر"_qs,
                           u"00003 - Dictionnaire/"_qs};
        QTest::newRow("authors") << "FR" << 3 << u" Chercher un Auteur بحث عن مألف"_qs
            << QStringList{u"00000 - Anonyme"_qs, u"00001 - Victor Hugo"_qs, u"00002 - أحمد شوقي"_qs,
                           u"00003 - إبراهيم ناجي"_qs, u"00004 - Taha Hussein"_qs, u"00005 - Jean-Paul Sartre"_qs,
                           u"00006 - علي الطنطـاوي"_qs, u"00007 - مصطفى لطفي المنفلوطي"_qs,
                           u"00008 - Honoré de Balzac"_qs};
        QTest::newRow("publishers, name and house") << ".." << 4 << u" Chercher un Editeur بحث عن ناشر"_qs
            << QStringList{u"00000 - Sans éditeur/بدون ناشر"_qs, u"00001 - Gallimard/Paris"_qs,
                           u"00002 - دار الشروق/القاهرة"_qs};
        // Member types and provenances follow LANGUE: FR shows only the French label, AR only the
        // Arabic one, and an empty LANGUE shows both.
        QTest::newRow("member types in French") << "FR" << 5 << u" Chercher un Type d'Adhérent بحث عن نوع المسجل"_qs
            << QStringList{u"00000 - Non défini"_qs, u"00001 - Étudiant"_qs};
        QTest::newRow("provenances in Arabic") << "AR" << 6
            << u" Chercher une provenance ou un fournisseur بحث عن مصدر"_qs
            << QStringList{u"00000 - غير معروف"_qs, u"00001 - هبة"_qs};
        QTest::newRow("assignments in both") << "" << 7 << u" Chercher une Affectation بحث عن تخصيص"_qs
            << QStringList{u"00000 - Non affecté/غير مخصص"_qs, u"00001 - Salle de lecture/قاعة المطالعة"_qs};
        QTest::newRow("copy states") << "FR" << 8 << u" Chercher un état d'ouvrage بحث عن حالة كتاب"_qs
            << QStringList{u"00000 - Non précisé"_qs, u"00001 - Neuf"_qs, u"00002 - Abîmé"_qs};
        // Kinds 2 and 9 give no title and no lines, yet the dialog still opens and Exit still
        // gives -1.
        QTest::newRow("kind 2 offers nothing") << "FR" << 2 << QString() << QStringList();
        QTest::newRow("kind 9 offers nothing") << "FR" << 9 << QString() << QStringList();
    }

    void opensListingTheKind()
    {
        QFETCH(QString, langue);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        m_profile->SetValue("LANGUE", langue);
        setBiblInf(std::make_unique<TBiblInf>(*m_db));

        whenShown([&](QDialog* d) {
            // The window and its only tab are titled "Cherche" for every kind, so only the title
            // strip tells the kinds apart.
            QCOMPARE(d->windowTitle(), u"Cherche"_qs);
            auto* tabs = child<QTabWidget>(d, "PageControl1");
            QCOMPARE(tabs->count(), 1);
            QCOMPARE(tabs->tabText(0), u"Cherche"_qs);
            QCOMPARE(child<TitleStrip>(d, "Frame_title1")->title(), title);
            QCOMPARE(child<QLineEdit>(d, "EFind")->text(), QString());
            QCOMPARE(lines(d), expected);
            // BitBtn2 is the Exit button, which leaves with nothing picked, so Find_Item gives -1.
            child<QPushButton>(d, "BitBtn2")->click();
        });
        QCOMPARE(Find_Item(kind), -1);
    }

    // setBiblInf is never called here, so there is no reference cache: kind 3 lists nothing, and
    // rejecting gives -1.
    void withoutCacheListsNothing()
    {
        whenShown([&](QDialog* d) {
            QCOMPARE(lines(d), QStringList());
            d->reject();
        });
        QCOMPARE(Find_Item(3), -1);
    }

    // ---------------------------------------------------------------- searching

    void typedQueryKeepsMatchingLines_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("expected");

        // Terms split on ';' must all occur, in any order. A final ';' is allowed, while two in a
        // row make an empty term that matches nothing. "*" lists every line, and the five-digit
        // code is searchable.
        QTest::newRow("lower-case word") << "FR" << 3 << "hugo" << QList<int>{1};
        QTest::newRow("two words in order") << "FR" << 3 << "jean;sartre" << QList<int>{5};
        QTest::newRow("two words reversed") << "FR" << 3 << "sartre;jean" << QList<int>{5};
        QTest::newRow("final separator") << "FR" << 3 << "hugo;" << QList<int>{1};
        QTest::newRow("two separators in a row") << "FR" << 3 << "victor;;hugo" << QList<int>{};
        QTest::newRow("star") << "FR" << 3 << "*" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("code") << "FR" << 3 << "00004" << QList<int>{4};
        // Hamza forms find bare alef and yeh finds alef maksura. Tatweel and runs of spaces are
        // ignored on both the query and the line.
        QTest::newRow("bare alef finds hamza") << "FR" << 3 << u"احمد"_qs << QList<int>{2};
        QTest::newRow("hamza finds hamza below") << "FR" << 3 << u"أبراهيم"_qs << QList<int>{3};
        QTest::newRow("alef maksura finds yeh, plain finds elongated") << "FR" << 3 << u"على الطنطاوى"_qs
                                                                       << QList<int>{6};
        QTest::newRow("yeh finds alef maksura") << "FR" << 3 << u"مصطفي"_qs << QList<int>{7};
        QTest::newRow("two spaces") << "FR" << 3 << "taha  hussein" << QList<int>{4};
        // The box turns é into É, but the search key upper-cases a to z only, so "honoré" finds
        // nothing while "honor" finds Balzac.
        QTest::newRow("accented letter typed") << "FR" << 3 << u"honoré"_qs << QList<int>{};
        QTest::newRow("unaccented part") << "FR" << 3 << u"honor"_qs << QList<int>{8};
        QTest::newRow("type of work by its Arabic label") << "FR" << 1 << u"رواية"_qs << QList<int>{1};
        // With LANGUE set to FR, member types show only their French label, so the Arabic one is
        // not searched; with AR it is shown and found.
        QTest::newRow("member type: hidden Arabic label") << "FR" << 5 << u"طالب"_qs << QList<int>{};
        QTest::newRow("member type: shown Arabic label") << "AR" << 5 << u"طالب"_qs << QList<int>{1};
        QTest::newRow("publisher's house when both shown") << ".." << 4 << "paris" << QList<int>{1};
    }

    void typedQueryKeepsMatchingLines()
    {
        QFETCH(QString, langue);
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QList<int>, expected);
        m_profile->SetValue("LANGUE", langue);
        setBiblInf(std::make_unique<TBiblInf>(*m_db));

        // The dialog is shown modeless through setKind rather than through Find_Item, so it stays
        // open after the search and its visibility can be checked.
        TFFind_item d;
        d.setKind(kind);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* box = child<QLineEdit>(&d, "EFind");
        type(box, typed);
        // The box upper-cases what is typed, so the query actually searched is typed.toUpper().
        QCOMPARE(box->text(), typed.toUpper());
        // Enter in the search box runs the search: the search button is the default one.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(codes(&d), expected);
        // Running a search does not close the finder.
        QVERIFY(d.isVisible());
    }

    // ---------------------------------------------------------------- picking and leaving

    void pickOrLeave_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        // `how` is "exit", "escape", "close", "select 1 then exit", or "pick N", where N is the
        // code of the line to double-click.
        QTest::addColumn<int>("result");

        QTest::newRow("Exit") << 3 << "" << "exit" << -1;
        QTest::newRow("Escape") << 3 << "" << "escape" << -1;
        QTest::newRow("close box") << 3 << "" << "close" << -1;
        // Selecting a line and then pressing Exit still gives -1: only a double-click picks a
        // line.
        QTest::newRow("Exit with a line selected") << 3 << "" << "select 1 then exit" << -1;
        QTest::newRow("line of code 0") << 3 << "" << "pick 0" << 0;
        // Code 5 is "Jean-Paul Sartre", whose label holds a hyphen after the " - " separator; the
        // picked code is still 5.
        QTest::newRow("label holding a hyphen") << 3 << "" << "pick 5" << 5;
        // With kind 8, "ab" keeps only "00002 - Abîmé". The pick is then made in a filtered list,
        // and the result is code 2, not a row index.
        QTest::newRow("after a search") << 8 << "ab" << "pick 2" << 2;
    }

    void pickOrLeave()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(int, result);
        m_profile->SetValue("LANGUE", "FR");
        setBiblInf(std::make_unique<TBiblInf>(*m_db));

        whenShown([&](QDialog* d) {
            if (!typed.isEmpty()) {
                type(child<QLineEdit>(d, "EFind"), typed);
                child<QPushButton>(d, "BFind")->click();
            }
            if (how == u"exit") {
                child<QPushButton>(d, "BitBtn2")->click();
            } else if (how == u"escape") {
                QTest::keyClick(child<QLineEdit>(d, "EFind"), Qt::Key_Escape);
            } else if (how == u"close") {
                d->close();
            } else if (how == u"select 1 then exit") {
                child<QListWidget>(d, "LB")->setCurrentRow(1);
                child<QPushButton>(d, "BitBtn2")->click();
            } else {
                // mid(5) skips "pick " and reads the code, so "pick 5" gives 5.
                doubleClickLine(d, how.mid(5).toInt());
            }
        });
        QCOMPARE(Find_Item(kind), result);
    }

    // ---------------------------------------------------------------- the two small buttons

    void separatorButton_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The separator button appends ';' unless the box is empty or already ends with one.
        QTest::newRow("empty box stays empty") << "" << "";
        QTest::newRow("word") << "HUGO" << "HUGO;";
        QTest::newRow("already ends with it") << "HUGO;" << "HUGO;";
        QTest::newRow("Arabic word") << u"احمد"_qs << u"احمد;"_qs;
    }

    void separatorButton()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TFFind_item d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* box = child<QLineEdit>(&d, "EFind");
        auto* list = child<QListWidget>(&d, "LB");
        // The cursor is put at the start and the focus on the list, so the checks below show that
        // the button moves the cursor to the end and gives the focus back to the box.
        box->setText(before);
        box->setCursorPosition(0);
        list->setFocus();
        child<QToolButton>(&d, "SpeedButton2")->click();
        QCOMPARE(box->text(), after);
        QCOMPARE(box->cursorPosition(), int(after.size()));
        QCOMPARE(QApplication::focusWidget(), box);
    }

    // The button starts at FR with the French keyboard. Each click flips both the label and the
    // active keyboard between AR and FR. Focus is put on the list before each click, to show that
    // every click returns the focus to the box.
    void languageButtonSwitchesKeyboard()
    {
        TFFind_item d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* button = child<QToolButton>(&d, "SpeedButton1");
        auto* box = child<QLineEdit>(&d, "EFind");
        QCOMPARE(button->text(), u"FR"_qs);
        QVERIFY(!isArabicKeyboardActive());
        for (const bool arabic : {true, false, true}) {
            child<QListWidget>(&d, "LB")->setFocus();
            button->click();
            QCOMPARE(button->text(), arabic ? u"AR"_qs : u"FR"_qs);
            QCOMPARE(isArabicKeyboardActive(), arabic);
            QCOMPARE(QApplication::focusWidget(), box);
        }
        // The last click left the Arabic keyboard active, so the keyboard is set back to French.
        SetKeyboardLanguage("FR");
    }
};

QTEST_MAIN(TstFindItem)
#include "tst_finditem.moc"
