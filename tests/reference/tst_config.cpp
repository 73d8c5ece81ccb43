// The configuration window and its eight item editors on real widgets over a real SQLite
// dossier and its reference-data cache; only the answers to message boxes are scripted.
#include "GuiFixture.h"
#include "RefFixture.h"
#include "data/SampleLibrary.h"
#include "data/Schema.h"
#include "reference/UBiblType2011.h"
#include "reference/UFConfig.h"
#include "reference/UFMAJ_Responsable.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "settings/UQVProfile.h"
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace tomelia;
using testing::closeModalDialogs;
using testing::whenShown;
using testing::child;
using testing::type;

namespace {

// One tab of the window, its editor, its table and what refers to it.
struct TabCase {
    // The QTest row name for the tab; the cases are listed in the window's tab order, so a case's
    // index is also its tab page.
    const char* name;
    // The object name that whenShown waits for when the tab opens its editor dialog.
    const char* editor;
    // The table that the tab edits, and its code column; stored and the deletion checks read saved
    // rows back through these two.
    const char* table;
    const char* key;
    // The table and column that hold codes of this tab's records; deleteAllKeepsCodeZero expects
    // every such reference to be repointed to code 0.
    const char* refTable;   // null: nothing refers to the table
    const char* refColumn;
    // Holds the object names of the editor's fields. Values at the same index in columns, typed
    // and changed belong to this field, so all four lists must have the same length.
    QStringList fields;     // the editor's fields, in entry order
    QStringList columns;    // the columns they are saved in
    QStringList typed;      // a first entry
    QStringList changed;    // its modification
    // The first entry is always Edit1, where the editor opens; each later entry is where one more
    // Enter press leads.
    QStringList chain;      // where Enter leads from Edit1, one step at a time
};

// The index of each case must match the index of its tab in PC and its position in the counts
// array of cacheCount. The tests pass one page number to all three.
const QList<TabCase>& tabCases()
{
    // A function-local static is built once, on the first call, so the references handed out stay
    // valid for the whole run. Provenances' changed entry clears the French label, Responsables
    // changes only the date, and Etats changes only the Arabic label.
    static const QList<TabCase> cases = {
        {"Editeurs", "TFMAJ_Editeur", "qv_editeurs", "code_editeur", "qv_ouvrages", "code_editeur",
         {"Edit1", "Memo1"}, {"nom_editeur", "maison_edition"}, {"Casbah", "دار القصبة"}, {"ENAG", ""},
         {"Edit1", "Memo1"}},
        {"Auteurs", "TFMAJ_Auteur", "qv_auteurs", "code_auteur", "qv_ouvrages", "code_auteur", {"Edit1"},
         {"nom_auteur"}, {"Feraoun Mouloud"}, {"Dib Mohammed"}, {"Edit1", "BOk"}},
        {"Type_ouvrages", "TFMAJ_Type_ouvrage", "qv_type_ouvrages", "type_ouvrage", "qv_ouvrages", "type_ouvrage",
         {"Edit1", "Edit2"}, {"libelle_fr", "libelle_ar"}, {"Roman", "رواية"}, {"Atlas", ""},
         {"Edit1", "Edit2", "BOk"}},
        {"Type_adherents", "TFMAJ_Type_Adherent", "qv_type_adherents", "type_adherent", "qv_adherents",
         "type_adherent", {"Edit1", "Edit2"}, {"libelle_fr", "libelle_ar"}, {"Étudiant", "طالب"},
         {"Enseignant", "أستاذ"}, {"Edit1", "Edit2", "BOk"}},
        {"Provenances", "TFMAJ_Provenance", "qv_provenances", "code_provenance", "qv_ouvrages_exp",
         "code_provenance", {"Edit1", "Edit2"}, {"lib_fr", "lib_ar"}, {"Don", "هبة"}, {"", "شراء"},
         {"Edit1", "Edit2", "BOk"}},
        {"Affectations", "TFMAJ_Affectation", "qv_affectations", "code_affectation", "qv_ouvrages_exp",
         "code_affectation", {"Edit1", "Edit2"}, {"lib_fr", "lib_ar"}, {"Prêt", "الإعارة"},
         {"Réserve", "المخزن"}, {"Edit1", "Edit2", "BOk"}},
        {"Responsables", "TFMAJ_Responsable", "qv_responsables", "code_responsable", nullptr, nullptr,
         {"Edit1", "Edit2", "Edit3"}, {"nom_fr", "nom_ar", "Date_creation"},
         {"Haddad Samia", "سامية حداد", "12/03/2021"}, {"Haddad Samia", "سامية حداد", "01/09/2023"},
         {"Edit1", "Edit2", "Edit3", "BOk"}},
        {"Etats", "TFMAJ_Etat", "qv_etats", "code_etat", "qv_ouvrages_exp", "code_etat", {"Edit1", "Edit2"},
         {"lib_fr", "lib_ar"}, {"Usé", "مستعمل"}, {"Usé", "مستهلك"}, {"Edit1", "Edit2", "BOk"}},
    };
    return cases;
}

// One row per tab, carrying the tab's position in the window.
void addTabRows()
{
    // The single column is the page index, which is read back with QFETCH(int, page) and used to
    // pick both the case and the tab.
    QTest::addColumn<int>("page");
    // Each row is named after its tab, such as "Editeurs", so a failure report names the tab.
    for (int i = 0; i < tabCases().size(); ++i) QTest::newRow(tabCases()[i].name) << i;
}

// The label a row shows for the values of a case, LANGUE being "..".
QString labelOf(const QStringList& values)
{
    // With one field (Auteurs), the value itself is the label. Otherwise GetLibelle joins the
    // first two values; Responsables' third value, the date, is never part of the label.
    return values.size() == 1 ? values[0] : GetLibelle(values[0], values[1]);
}

// Counts the items held in the reference cache for a tab. The page must be 0 to 7, in tabCases
// order, and the cache must already exist (openOn or CreateBiblInf builds it).
int cacheCount(int page)
{
    TBiblInf& b = *BiblInf();
    const int counts[] = {b.Editeurs->Count(),     b.Auteurs->Count(),      b.Type_ouvrages->Count(),
                          b.Type_adherents->Count(), b.Provenances->Count(), b.Affectations->Count(),
                          b.Responsables->Count(), b.Etats->Count()};
    return counts[page];
}

// Memo1 is the only multi-line field, so a QPlainTextEdit is looked for first, and any other field
// is read as a QLineEdit.
QString fieldText(QWidget* d, const QString& field)
{
    if (auto* memo = d->findChild<QPlainTextEdit*>(field)) return memo->toPlainText();
    return child<QLineEdit>(d, field)->text();
}

// Types into each field, in entry order, replacing what it held.
void typeInto(QWidget* d, const QStringList& fields, const QStringList& values)
{
    // Values must have at least as many entries as fields. Each field's text is selected first, so
    // Delete empties it and typing replaces it instead of appending.
    for (int i = 0; i < fields.size(); ++i) {
        QWidget* w = child<QWidget>(d, fields[i]);
        // The focus is set before the keys are sent, so the keys land in the widget as a person's
        // typing would.
        w->setFocus();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->selectAll();
        else static_cast<QLineEdit*>(w)->selectAll();
        // An empty value is entered as Delete on the selection, which leaves the field empty.
        if (values[i].isEmpty()) QTest::keyClick(w, Qt::Key_Delete);
        else type(w, values[i]);
    }
}

// All list helpers find the tree through its object name LV, so the helpers work on whichever tab
// is current.
QTreeWidget* listOf(QWidget* w) { return child<QTreeWidget>(w, "LV"); }

// LV's rows as "code|label".
QStringList rowsOf(QWidget* w)
{
    // Column 0 holds the five-digit code and column 1 the label, so a row reads like
    // "00001|Feraoun Mouloud".
    QTreeWidget* lv = listOf(w);
    QStringList out;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        out << lv->topLevelItem(i)->text(0) + '|' + lv->topLevelItem(i)->text(1);
    return out;
}

// Returns -1 when nothing is selected; otherwise returns the index of the first selected top-level
// row.
int selectedRow(QWidget* w)
{
    QTreeWidget* lv = listOf(w);
    const auto selected = lv->selectedItems();
    return selected.isEmpty() ? -1 : lv->indexOfTopLevelItem(selected.first());
}

// Makes the row current; the modify and delete actions that follow then work on it.
void selectRow(QWidget* w, int row) { listOf(w)->setCurrentItem(listOf(w)->topLevelItem(row)); }

// Actions are found by their object name, so a test can trigger one directly or check whether it
// is enabled.
QAction* action(QWidget* w, const char* name) { return child<QAction>(w, QString::fromLatin1(name)); }

// A key pressed in the list. Shortcuts reach only the active window, and the offscreen
// platform, having no window manager, does not give the activation back when an editor closes.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The window is activated again before each key, because the editor that just closed may have
    // taken the activation with it.
    w->activateWindow();
    // If the wait fails, QVERIFY marks the test failed but returns only from press, so the caller
    // goes on with its checks.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(listOf(w), key, modifiers);
}

} // namespace

// Each test runs on a fresh SQLite dossier opened in init and owned by m_db. The reference cache
// is built from that dossier by openOn or by the test, and cleanup frees it before the dossier is
// dropped.
class TstConfig : public testing::GuiCase {
    Q_OBJECT
    std::unique_ptr<Tfdb> m_db;

    // Only valid between init and cleanup, while m_db holds an open dossier.
    Engine& engine() { return m_db->connection(); }

    // The saved values of the record `code`, as the editor shows them.
    QStringList stored(const TabCase& c, int code)
    {
        // The column list and table come from the case, and the code is bound as a parameter.
        auto q = engine().query(QStringLiteral("select %1 from %2 where %3=?").arg(c.columns.join(','), c.table, c.key),
                                {code});
        // A failed query and a missing record both give {"no row"}, which the delete checks
        // compare against.
        if (!q || !q->next()) return {"no row"};
        QStringList out;
        for (int i = 0; i < c.columns.size(); ++i) {
            const QVariant v = q->value(i);
            // Dates are formatted like the editor's field, so a Date_creation column compares
            // equal to a typed "12/03/2021".
            out << (v.typeId() == QMetaType::QDate ? FormatDate(v.toDate()) : v.toString());
        }
        return out;
    }
    // The table name is pasted into the SQL, so only names taken from tabCases are passed here.
    int rowCount(const QString& table) { return testing::count(engine(), "select count(*) from " + table); }

    // The window on the case's tab, shown, its list filled from the cache.
    std::unique_ptr<TFConfig> openOn(int page)
    {
        // The cache is built before the window exists, because the window fills its lists from the
        // cache. Rows inserted by a test before openOn therefore appear in the list.
        CreateBiblInf(*m_db);
        auto w = std::make_unique<TFConfig>();
        w->show();
        // Only a warning: tests that need the window active wait again through press.
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("the window did not become active");
        // PC is the tab widget, and its indices follow tabCases.
        child<QTabWidget>(w.get(), "PC")->setCurrentIndex(page);
        return w;
    }

private slots:
    // The GUI session is started once for all tests and ended once after the last one.
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }

    void init()
    {
        openProfile("..");
        forgetMessages();
        QString why;
        // The dossier is made inside m_dir; why receives the reason for a failure, which QVERIFY2
        // reports.
        const QString location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!location.isEmpty(), qPrintable(why));
        m_db = std::make_unique<Tfdb>();
        QVERIFY(testing::openDossier(*m_db, location));
    }
    // Dialogs left open by a failed check are closed first. The cache is freed while m_db still
    // exists, then the database and profile are dropped. The keyboard is set back to French,
    // because editorKeyboardChain may end with Arabic active.
    void cleanup()
    {
        closeModalDialogs();
        FreeBiblInf(*m_db);
        m_db.reset();
        closeProfile();
        SetKeyboardLanguage("FR");
    }

    // ---------------------------------------------------------------- the window

    void opensOnPublishersAndFollowsTheTabs()
    {
        // The cache is built by hand here, because Show_Config makes its own window instead of
        // using openOn.
        CreateBiblInf(*m_db);
        const QStringList captions = {u"Editeurs/الناشر"_qs,
                                      u"Auteurs/المؤلف"_qs,
                                      u"Types d'ouvrages/نوع الكتاب"_qs,
                                      u"Types d'Adhérents/نوع المسجل"_qs,
                                      u"Provenances(ou Fournisseurs) المصدر أو اسم الممون"_qs,
                                      u"Affectations تخصيص"_qs,
                                      u"Responsables Bibliothèque مكلف بالمكتبة"_qs,
                                      u"Etat d'ouvrage حالة الكتاب"_qs};
        const QStringList columns = {u"Nom et Prénoms de l'Editeur"_qs, u"Nom et Prénoms de l'Auteur"_qs,
                                     u"Libelle Type d'ouvrage"_qs,       u"Libelle Type d'Adhérent"_qs,
                                     u"Libelle Provenance"_qs,           u"Libelle Affectation"_qs,
                                     u"Nom et prénoms du Responsable"_qs, u"Libelle Etat de l'Ouvrage"_qs};
        const QStringList firstRows = {u"00000|Sans éditeur/بدون ناشر"_qs, u"00000|Anonyme"_qs,
                                       u"00000|Non défini/غير محدد"_qs,     u"00000|Non défini/غير محدد"_qs,
                                       u"00000|Inconnue/غير معروف"_qs,      u"00000|Non affecté/غير مخصص"_qs,
                                       u"00000|Non désigné/غير معين"_qs,    u"00000|Non précisé/غير محدد"_qs};
        // The callback runs once the modal TFConfig dialog is shown, while Show_Config is still
        // inside its call.
        whenShown("TFConfig", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"Config"_qs);
            auto* pc = child<QTabWidget>(d, "PC");
            QCOMPARE(pc->currentIndex(), 0);
            // A fresh dossier holds only the code-0 row in each table, so every tab must list
            // exactly that row, selected.
            for (int page = 0; page < pc->count(); ++page) {
                pc->setCurrentIndex(page);
                QCOMPARE(pc->tabText(page), captions[page]);
                // The strip and the list are on the page shown, the strip titled after it.
                QCOMPARE(child<TitleStrip>(d, "Frame_title1")->title(), captions[page]);
                QVERIFY(pc->currentWidget()->isAncestorOf(listOf(d)));
                QVERIFY(listOf(d)->isVisible());
                QCOMPARE(listOf(d)->headerItem()->text(1), columns[page]);
                QCOMPARE(rowsOf(d), QStringList{firstRows[page]});
                QCOMPARE(selectedRow(d), 0);
            }
            // Escape in the list is expected to close the window, which lets Show_Config return.
            QTest::keyClick(listOf(d), Qt::Key_Escape);
        });
        Show_Config();
        // No modal widget may be left once Show_Config has returned.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void publishersLabelFollowsLangue_data()
    {
        // With FR, the name is shown; with AR, the house is shown, or the name when the house is
        // empty; with "..", both are joined by '/', or the name alone when the house is empty.
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("FR: names") << "FR"
                                   << QStringList{"00000|Sans éditeur", "00001|Gallimard", "00002|Casbah"};
        QTest::newRow("AR: the house where there is one")
            << "AR" << QStringList{u"00000|بدون ناشر"_qs, "00001|Paris", "00002|Casbah"};
        QTest::newRow("both") << ".."
                              << QStringList{u"00000|Sans éditeur/بدون ناشر"_qs, "00001|Gallimard/Paris",
                                             "00002|Casbah"};
    }
    void publishersLabelFollowsLangue()
    {
        QFETCH(QString, langue);
        QFETCH(QStringList, rows);
        // Code 2 is inserted before code 1, so the expected rows also check that the list is
        // ordered by code.
        testing::exec(engine(), "insert into qv_editeurs values(2,'Casbah','')");
        testing::exec(engine(), "insert into qv_editeurs values(1,'Gallimard','Paris')");
        // LANGUE is set before openOn, so the cache and the list are built under it.
        m_profile->SetValue("LANGUE", langue);
        auto w = openOn(0);
        QCOMPARE(rowsOf(w.get()), rows);
    }

    // Add through the editor, twice (consecutive codes, empty labels accepted), modify,
    // cancel a modification, then delete: No, Yes on a middle row, Yes on the last, never
    // the first.
    void addModifyDelete_data() { addTabRows(); }
    void addModifyDelete()
    {
        QFETCH(int, page);
        const TabCase& c = tabCases()[page];
        auto w = openOn(page);
        // This is the code-0 row, which must survive every deletion below.
        const QString zero = rowsOf(w.get()).value(0);

        // On a creation every field starts empty, except Edit3, the staff date, which staffDate
        // shows to be filled with today's date.
        whenShown(c.editor, [&](QDialog* d) {
            for (const QString& f : c.fields)
                if (f != u"Edit3") QCOMPARE(fieldText(d, f), QString());
            typeInto(d, c.fields, c.typed);
            child<QPushButton>(d, "BOk")->click();
        });
        action(w.get(), "Action_ajouter")->trigger();
        // The first new record gets code 1, after the 0 that is already there, and it becomes the
        // selected row.
        QCOMPARE(rowsOf(w.get()), (QStringList{zero, "00001|" + labelOf(c.typed)}));
        QCOMPARE(selectedRow(w.get()), 1);
        QCOMPARE(stored(c, 1), c.typed);

        // Here OK is pressed on untouched fields: an empty entry is accepted and gets the next
        // code, 2. Insert in the list adds like Action_ajouter.
        whenShown(c.editor, [&](QDialog* d) { child<QPushButton>(d, "BOk")->click(); });
        press(w.get(), Qt::Key_Insert);
        QCOMPARE(rowsOf(w.get()).value(2), u"00002|"_qs);
        QCOMPARE(selectedRow(w.get()), 2);
        QCOMPARE(stored(c, 2).value(0), QString());
        // The cache now holds codes 0, 1 and 2.
        QCOMPARE(cacheCount(page), 3);

        selectRow(w.get(), 1);
        whenShown(c.editor, [&](QDialog* d) {
            for (int i = 0; i < c.fields.size(); ++i) QCOMPARE(fieldText(d, c.fields[i]), c.typed[i]);
            typeInto(d, c.fields, c.changed);
            child<QPushButton>(d, "BOk")->click();
        });
        // Ctrl+U in the list modifies the current row, code 1, and the editor opens with the
        // values typed earlier.
        press(w.get(), Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(rowsOf(w.get()).value(1), "00001|" + labelOf(c.changed));
        QCOMPARE(stored(c, 1), c.changed);

        // Text typed before Cancel must reach neither the list nor the table, and no message may
        // have been raised by any step so far.
        whenShown(c.editor, [&](QDialog* d) {
            typeInto(d, c.fields.mid(0, 1), {"abandon"});
            child<QPushButton>(d, "BAnnuler")->click();
        });
        action(w.get(), "Action_modifier")->trigger();
        QCOMPARE(rowsOf(w.get()).value(1), "00001|" + labelOf(c.changed));
        QCOMPARE(stored(c, 1), c.changed);
        QVERIFY(m_messages.asked.isEmpty());

        const QStringList three = rowsOf(w.get());
        // The scripted answer No keeps all three rows, both in the list and in the table, after
        // exactly one question.
        m_messages.answers = {MsgButton::No};
        press(w.get(), Qt::Key_Delete);
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(m_messages.asked[0].caption, u"Supprimer"_qs);
        QCOMPARE(rowsOf(w.get()), three);
        QCOMPARE(rowCount(c.table), 3);

        m_messages.answers = {MsgButton::Yes};
        // Yes deletes the current row, code 1. Code 2 moves up to index 1 and is selected.
        action(w.get(), "Action_supprimer")->trigger();
        QCOMPARE(rowsOf(w.get()), (QStringList{three[0], three[2]}));
        QCOMPARE(selectedRow(w.get()), 1);   // the row that moved up
        QCOMPARE(stored(c, 1), QStringList{"no row"});

        m_messages.answers = {MsgButton::Yes};
        // Deleting code 2, now the last row, leaves only code 0, and the selection falls back to
        // it.
        action(w.get(), "Action_supprimer")->trigger();
        QCOMPARE(rowsOf(w.get()), QStringList{zero});
        QCOMPARE(selectedRow(w.get()), 0);   // the new last row
        QCOMPARE(cacheCount(page), 1);

        // The first row is never deleted here, and nothing is asked.
        m_messages.asked.clear();
        // The action stays enabled with only code 0 left, yet triggering it deletes nothing and
        // asks nothing.
        QVERIFY(action(w.get(), "Action_supprimer")->isEnabled());
        action(w.get(), "Action_supprimer")->trigger();
        QCOMPARE(rowsOf(w.get()), QStringList{zero});
        QCOMPARE(rowCount(c.table), 1);
        QVERIFY(m_messages.asked.isEmpty());
    }

    // On a sample library: No changes nothing; Yes keeps code 0 alone, points every
    // reference at it and touches no other table; with one row left nothing is asked.
    void deleteAllKeepsCodeZero_data() { addTabRows(); }
    void deleteAllKeepsCodeZero()
    {
        QFETCH(int, page);
        const TabCase& c = tabCases()[page];
        QString why;
        SampleSize size;
        // A sample library with 40 works gives each tab several rows and gives the referring
        // tables non-zero codes.
        size.works = 40;
        QVERIFY2(fillSampleLibrary(engine(), size, nullptr, &why), qPrintable(why));
        QMap<QString, QStringList> before;
        // Every table is dumped before, so the checks can prove which tables a deletion touched.
        for (const TableDef& t : schemaTables()) before[t.name] = testing::dump(engine(), t.name);
        // Counts references to codes other than 0. For Responsables, which nothing refers to, the
        // query is left empty and never run.
        const QString refers = c.refTable ? QStringLiteral("select count(*) from %1 where %2<>0").arg(c.refTable, c.refColumn)
                                          : QString();
        // Without existing references, the repointing check after Yes would prove nothing.
        if (c.refTable) QVERIFY(testing::count(engine(), refers) > 0);
        auto w = openOn(page);
        const QStringList rows = rowsOf(w.get());
        QVERIFY(rows.size() > 1);

        m_messages.answers = {MsgButton::No};
        action(w.get(), "Action_supprimer_tous")->trigger();
        QCOMPARE(m_messages.asked.size(), 1);
        const auto& q = m_messages.asked[0];
        // The text is compared exactly, spaces included.
        QCOMPARE(q.text, u"Voulez-vous confirmer la suppression de tous les enregistrements  ?   "_qs);
        QCOMPARE(q.caption, u"Supprimer tous"_qs);
        QCOMPARE(q.icon, MsgIcon::Question);
        // The buttons are compared as the OR of their int values.
        QCOMPARE(q.buttons, int(MsgButton::Yes) | int(MsgButton::No));
        QCOMPARE(q.defaultButton, MsgButton::No);
        QCOMPARE(rowsOf(w.get()), rows);
        for (const TableDef& t : schemaTables()) QCOMPARE(testing::dump(engine(), t.name), before[t.name]);

        m_messages.answers = {MsgButton::Yes};
        // The button is expected to do the same as the action.
        child<QPushButton>(w.get(), "BSupprimer_tous")->click();
        QCOMPARE(rowsOf(w.get()), QStringList{rows[0]});
        QCOMPARE(selectedRow(w.get()), 0);
        QCOMPARE(cacheCount(page), 1);
        // Exactly one record is left, and it has code 0.
        QCOMPARE(testing::count(engine(), QStringLiteral("select count(*) from %1 where %2=0").arg(c.table, c.key)), 1);
        QCOMPARE(rowCount(c.table), 1);
        if (c.refTable) {
            // The referring table keeps all its rows, but none of them points at a deleted code
            // any more.
            QCOMPARE(testing::count(engine(), refers), 0);
            QCOMPARE(rowCount(c.refTable), before[c.refTable].size());
        }
        // Tables other than the tab's own table and the one referring to it must be unchanged.
        for (const TableDef& t : schemaTables())
            if (t.name != QLatin1String(c.table) && t.name != QLatin1String(c.refTable))
                QCOMPARE(testing::dump(engine(), t.name), before[t.name]);

        // With only code 0 left, delete-all asks nothing and removes nothing.
        m_messages.asked.clear();
        QVERIFY(action(w.get(), "Action_supprimer_tous")->isEnabled());
        action(w.get(), "Action_supprimer_tous")->trigger();
        QVERIFY(m_messages.asked.isEmpty());
        QCOMPARE(rowsOf(w.get()), QStringList{rows[0]});
    }

    void doubleClickAddsOnEmptyListEditsOtherwise()
    {
        // Even code 0 is removed, so the Auteurs list starts with no rows at all.
        testing::exec(engine(), "delete from qv_auteurs");
        auto w = openOn(1);
        QCOMPARE(rowsOf(w.get()), QStringList());
        // Every action that needs a row is disabled, and only adding is possible.
        for (const char* name : {"Action_modifier", "Action_supprimer", "Action_supprimer_tous"})
            QVERIFY2(!action(w.get(), name)->isEnabled(), name);
        QVERIFY(!child<QPushButton>(w.get(), "BModifier")->isEnabled());
        QVERIFY(action(w.get(), "Action_ajouter")->isEnabled());

        whenShown("TFMAJ_Auteur", [](QDialog* d) {
            typeInto(d, {"Edit1"}, {"Yacine Kateb"});
            child<QPushButton>(d, "BOk")->click();
        });
        // With no position given, the double click falls in the middle of the empty viewport, away
        // from any row, and it opens a creation.
        QTest::mouseDClick(listOf(w.get())->viewport(), Qt::LeftButton);
        QCOMPARE(rowsOf(w.get()), QStringList{"00001|Yacine Kateb"});
        QVERIFY(action(w.get(), "Action_supprimer_tous")->isEnabled());

        QString shown;
        whenShown("TFMAJ_Auteur", [&](QDialog* d) {
            shown = fieldText(d, "Edit1");
            child<QPushButton>(d, "BAnnuler")->click();
        });
        QTreeWidget* lv = listOf(w.get());
        // A double click on the centre of the first row opens that row for modification, and its
        // name is read before Cancel.
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(lv->topLevelItem(0)).center());
        QCOMPARE(shown, u"Yacine Kateb"_qs);
    }

    // ---------------------------------------------------------------- the editors

    // Enter walks the chain from Edit1; Up goes back one field; Enter on "Accepter" accepts.
    // The Arabic label switches the keyboard to Arabic while it has the focus.
    // In the publisher's house, a field of several lines, Enter starts a new line instead.
    void editorKeyboardChain_data() { addTabRows(); }
    void editorKeyboardChain()
    {
        QFETCH(int, page);
        const TabCase& c = tabCases()[page];
        auto w = openOn(page);
        // The number of rows before, to which the accepted creation must add exactly one.
        const int before = rowCount(c.table);
        whenShown(c.editor, [&](QDialog* d) {
            // Focus events, which drive the keyboard, come only once the editor is active.
            QVERIFY(QTest::qWaitFor([d] { return d->isActiveWindow(); }));
            QCOMPARE(d->focusWidget(), child<QWidget>(d, "Edit1"));
            // Starting from index 1, each Enter must move the focus to the next name in the chain.
            // From index 2 on, Up on the previous field goes back one more step. The focus is then
            // put back on chain[i], so the next Enter continues from there. For Type_ouvrages:
            // Enter goes Edit1→Edit2 (Arabic on), Enter goes Edit2→BOk (Arabic off), and Up on
            // Edit2 returns to Edit1.
            for (int i = 1; i < c.chain.size(); ++i) {
                QTest::keyClick(d->focusWidget(), Qt::Key_Return);
                QCOMPARE(d->focusWidget()->objectName(), c.chain[i]);
                // The Arabic label is typed on the Arabic keyboard, the other fields are not.
                QCOMPARE(isArabicKeyboardActive(), c.chain[i] == u"Edit2");
                if (i >= 2) {
                    QTest::keyClick(child<QWidget>(d, c.chain[i - 1]), Qt::Key_Up);
                    QCOMPARE(d->focusWidget()->objectName(), c.chain[i - 2]);
                    child<QWidget>(d, c.chain[i])->setFocus();
                }
            }
            // Only Editeurs ends its chain on Memo1. There Enter must insert a line break and keep
            // the focus, so the focus is moved to BOk by hand.
            if (c.chain.last() == u"Memo1") {
                auto* memo = child<QPlainTextEdit>(d, "Memo1");
                QTest::keyClicks(memo, "Alger");
                QTest::keyClick(memo, Qt::Key_Return);
                QTest::keyClicks(memo, "Oran");
                QCOMPARE(d->focusWidget(), memo);
                QCOMPARE(memo->toPlainText(), u"Alger\nOran"_qs);
                child<QPushButton>(d, "BOk")->setFocus();
            }
            // Enter on BOk accepts, even with labels left empty, so one row is created.
            QTest::keyClick(child<QPushButton>(d, "BOk"), Qt::Key_Return);
        });
        action(w.get(), "Action_ajouter")->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(rowCount(c.table), before + 1);
        QCOMPARE(rowsOf(w.get()).size(), before + 1);
    }

    // Escape from any field closes the editor as Cancel: a creation creates nothing and
    // takes no code, a modification changes nothing.
    void editorEscape_data() { addTabRows(); }
    void editorEscape()
    {
        QFETCH(int, page);
        const TabCase& c = tabCases()[page];
        auto w = openOn(page);
        const QStringList rows = rowsOf(w.get());
        // The code-0 record is the only one, so it is also the row that Action_modifier opens.
        const QStringList zero = stored(c, 0);
        for (const QString& field : c.fields) {
            // For each field, both a creation and a modification are cancelled with Escape after
            // typing one character.
            for (const char* how : {"Action_ajouter", "Action_modifier"}) {
                whenShown(c.editor, [&](QDialog* d) {
                    QWidget* f = child<QWidget>(d, field);
                    f->setFocus();
                    QTest::keyClicks(f, "x");
                    QTest::keyClick(f, Qt::Key_Escape);
                });
                action(w.get(), how)->trigger();
                QVERIFY2(!QApplication::activeModalWidget(), qPrintable(field));
                QCOMPARE(rowsOf(w.get()), rows);
                QCOMPARE(stored(c, 0), zero);
                QCOMPARE(rowCount(c.table), 1);
                // The next code is still 1, which shows that the cancelled creation took no code.
                QCOMPARE(m_db->GetNewIdent(c.table, c.key), 1);
            }
        }
    }

    // The database refuses the write: the person is told, the row keeps its label and the
    // cache keeps what the table holds; a refused creation leaves no record behind.
    void refusedSaveChangesNothing_data() { addTabRows(); }
    void refusedSaveChangesNothing()
    {
        QFETCH(int, page);
        const TabCase& c = tabCases()[page];
        // After these two calls the table is expected to reject both kinds of write, so every save
        // below fails.
        testing::refuse(engine(), c.table, "update");
        testing::refuse(engine(), c.table, "insert");
        auto w = openOn(page);
        const QStringList rows = rowsOf(w.get());

        // Modify runs first, on code 0, and then add. Each must raise exactly one Critical message
        // that carries the refusal text, and leave the list and the cache as they were.
        for (const char* how : {"Action_modifier", "Action_ajouter"}) {
            m_messages.asked.clear();
            whenShown(c.editor, [&](QDialog* d) {
                typeInto(d, c.fields, c.typed);
                child<QPushButton>(d, "BOk")->click();
            });
            action(w.get(), how)->trigger();
            QCOMPARE(m_messages.asked.size(), 1);
            QCOMPARE(m_messages.asked[0].icon, MsgIcon::Critical);
            QVERIFY(m_messages.asked[0].text.contains(QLatin1String(testing::kRefusal)));
            QCOMPARE(rowsOf(w.get()), rows);
            QCOMPARE(cacheCount(page), 1);
        }
        // Painted again from the cache, the row still shows the table's label.
        child<QTabWidget>(w.get(), "PC")->setCurrentIndex(page == 0 ? 1 : 0);
        child<QTabWidget>(w.get(), "PC")->setCurrentIndex(page);
        QCOMPARE(rowsOf(w.get()), rows);
    }

    // The staff member's date: shown and read as dd/mm/yyyy; a text that is no date keeps
    // the former date on a modification and gives today on a creation.
    void staffDate_data()
    {
        // On a modification, an empty text or an impossible day (31 April) keeps the stored date;
        // on a creation it gives today. Single digits, as in "5/6/2020", are read too.
        QTest::addColumn<bool>("creation");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        const QDate former(2019, 10, 7), today = QDate::currentDate();
        QTest::newRow("modified") << false << "05/06/2020" << QDate(2020, 6, 5);
        QTest::newRow("modified, cleared") << false << "" << former;
        QTest::newRow("modified, impossible day") << false << "31/04/2021" << former;
        QTest::newRow("created") << true << "5/6/2020" << QDate(2020, 6, 5);
        QTest::newRow("created, cleared") << true << "" << today;
        QTest::newRow("created, letters") << true << "demain" << today;
    }
    void staffDate()
    {
        QFETCH(bool, creation);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        // Staff member 1 gets a known date. The cache is built directly, with no window, and the
        // editor is opened through New_Responsable or Edit_Responsable.
        testing::exec(engine(), "insert into qv_responsables values(1,'Haddad Samia','',?)", {QDate(2019, 10, 7)});
        CreateBiblInf(*m_db);
        TResponsableInf* staff = BiblInf()->Responsables->GetItem(1);
        QVERIFY(staff);

        QString shown;
        whenShown("TFMAJ_Responsable", [&](QDialog* d) {
            auto* date = child<QLineEdit>(d, "Edit3");
            shown = date->text();
            // Ten characters is exactly the length of dd/mm/yyyy.
            QCOMPARE(date->maxLength(), 10);
            typeInto(d, {"Edit3"}, {typed});
            child<QPushButton>(d, "BOk")->click();
        });
        if (creation) {
            staff = New_Responsable();
            QVERIFY(staff);
            // The only existing code is 1, so the creation takes code 2, and its editor opens with
            // today's date.
            QCOMPARE(staff->code_Responsable, 2);
            QCOMPARE(shown, QDate::currentDate().toString("dd/MM/yyyy"));
        } else {
            // Edit_Responsable returns true after OK, and its editor showed the stored date
            // formatted as dd/mm/yyyy.
            QVERIFY(Edit_Responsable(staff));
            QCOMPARE(shown, u"07/10/2019"_qs);
        }
        // Both the cached item and the saved row must carry the expected date.
        QCOMPARE(staff->Date_creation, expected);
        QCOMPARE(testing::count(engine(), "select count(*) from qv_responsables where code_responsable=? and Date_creation=?",
                                {staff->code_Responsable, expected}),
                 1);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because TstConfig, a Q_OBJECT class, is
// declared in this .cpp file.
QTEST_MAIN(TstConfig)
#include "tst_config.moc"
