// The options window on a real Profile.txt: what it shows, what accepting writes and saves,
// and that cancelling leaves both the store and the file alone.
#include "settings/UFOptions.h"
#include "settings/UQVProfile.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace tomelia;

class TstOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void language_data();
    void language();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void acceptWritesAllKeysAndSaves();
    void locality_data();
    void locality();

private:
    // Runs Show_Options with `script` acting on the open window; returns its result.
    bool runOptions(const std::function<void(QDialog*)>& script);
    QString profilePath() const { return m_dir->filePath("Profile.txt"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TQVProfile> m_store;
};

void TstOptions::init()
{
    // Each test gets a new empty directory. The store is created on a path whose file does not
    // exist yet, and it becomes the process-wide profile that Show_Options reads and writes.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<TQVProfile>(profilePath());
    setProfile(m_store.get());
}

void TstOptions::cleanup()
{
    // The global pointer is cleared before the store is destroyed, so the profile never points at
    // a freed object. The directory goes last and removes any file a test wrote.
    setProfile(nullptr);
    m_store.reset();
    m_dir.reset();
}

bool TstOptions::runOptions(const std::function<void(QDialog*)>& script)
{
    bool ran = false;
    // Show_Options runs a modal loop and does not return until the window closes, so the script is
    // queued on a zero-delay timer that fires once that loop is running. The window is found as
    // the active modal widget. If none is up, the script is skipped and only a warning marks it;
    // the result is returned either way.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        ran = true;
        script(dlg);
    });
    const bool accepted = Show_Options();
    if (!ran) qWarning("the options window never opened");
    return accepted;
}

template <typename T> static T* child(QDialog* dlg, const char* name)
{
    // Returns null when no child has that name and type. Callers dereference the result without
    // checking, so every name used in these tests must exist in the window.
    return dlg->findChild<T*>(QString::fromLatin1(name));
}

void TstOptions::language_data()
{
    // The columns are the LANGUE value in the store, the list text on opening, and the value in
    // the file after accepting. Only exact "FR" and "AR" survive; lower-case "fr", empty and ".."
    // all show BILINGUE and are written back as "..".
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written");
    QTest::newRow("lower-case fr") << "fr" << "BILINGUE" << "..";
    QTest::newRow("missing") << "" << "BILINGUE" << "..";
    QTest::newRow("bilingual") << ".." << "BILINGUE" << "..";
    QTest::newRow("French") << "FR" << "FRANCAIS" << "FR";
    QTest::newRow("Arabic") << "AR" << "ARABE" << "AR";
}

void TstOptions::language()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    // The value is set in memory only. The written value is read through a new TQVProfile on the
    // file, so passing also proves that accepting saved it.
    m_store->SetValue("LANGUE", stored);
    QString seen;
    const bool accepted = runOptions([&](QDialog* dlg) {
        seen = child<QComboBox>(dlg, "ELangue")->currentText();
        child<QPushButton>(dlg, "BitBtn1")->click();
    });
    QVERIFY(accepted);
    QCOMPARE(seen, shown);
    QCOMPARE(TQVProfile(profilePath()).GetValue("LANGUE"), written);
}

void TstOptions::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Annuler") << "button";
    QTest::newRow("Escape in a field") << "escape-field";
    QTest::newRow("Escape in the list") << "escape-list";
    QTest::newRow("close box") << "close";
}

void TstOptions::cancelWritesNothing()
{
    QFETCH(QString, how);
    // Because this is never saved, the file does not exist before the window opens. The final
    // check requires that it still does not exist.
    m_store->SetValue("LANGUE", "FR");
    const QStringList before = m_store->lines();
    const bool accepted = runOptions([&](QDialog* dlg) {
        // Two fields and the list are edited before leaving, so any write on cancel would change
        // the stored lines compared below.
        QTest::keyClicks(child<QLineEdit>(dlg, "E1"), "9");
        QTest::keyClicks(child<QLineEdit>(dlg, "EFaita"), "oran");
        child<QComboBox>(dlg, "ELangue")->setCurrentIndex(2);
        if (how == "button") child<QPushButton>(dlg, "BitBtn2")->click();
        // Escape is sent to a line edit or to the list rather than to the dialog, so it must still
        // reach the dialog's cancel from inside those widgets.
        if (how == "escape-field") QTest::keyClick(child<QLineEdit>(dlg, "E1"), Qt::Key_Escape);
        if (how == "escape-list") QTest::keyClick(child<QComboBox>(dlg, "ELangue"), Qt::Key_Escape);
        if (how == "close") dlg->close();
    });
    QVERIFY(!accepted);
    QCOMPARE(m_store->lines(), before);
    QVERIFY(!QFile::exists(profilePath()));
}

void TstOptions::acceptWritesAllKeysAndSaves()
{
    // Filled from the keyboard alone: Enter walks E1, E10, ELangue, EFaita, then "Accepter".
    QWidget* focusAtOpening = nullptr;
    QLineEdit* e1 = nullptr;
    const bool accepted = runOptions([&](QDialog* dlg) {
        e1 = child<QLineEdit>(dlg, "E1");
        focusAtOpening = dlg->focusWidget();
        QTest::keyClicks(dlg->focusWidget(), "7");
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
        QTest::keyClicks(dlg->focusWidget(), "15");
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Down);
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Down);
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
        QTest::keyClicks(dlg->focusWidget(), "oran");
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
    });
    QVERIFY(accepted);
    // The window must open with focus on E1, or the first keystrokes would land elsewhere.
    QCOMPARE(focusAtOpening, static_cast<QWidget*>(e1));
    // The values are read through a new store, so only what reached the disk counts. The keys
    // appear in the order the dialog set them into the empty store.
    const TQVProfile saved(profilePath());
    QCOMPARE(saved.lines(), QStringList({"EMPRUNT_NBR_MAX_OUVRAGE=7", "DUREE_EMPRUNT_NBR_JOURS=15",
                                         "LANGUE=AR", "USER_FAIT_A=ORAN"}));
}

void TstOptions::locality_data()
{
    // The field upper-cases as you type, accents included, and keeps at most 20 characters. From
    // the 26-letter alphabet it keeps A to T.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("lower case") << "tlemcen" << "TLEMCEN";
    QTest::newRow("accents") << QString::fromUtf8("sidi bel abbès") << QString::fromUtf8("SIDI BEL ABBÈS");
    QTest::newRow("longer than 20") << "abcdefghijklmnopqrstuvwxyz" << "ABCDEFGHIJKLMNOPQRST";
}

void TstOptions::locality()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QString shown;
    QVERIFY(runOptions([&](QDialog* dlg) {
        auto* field = child<QLineEdit>(dlg, "EFaita");
        // Key by key with their text: keyClicks takes ASCII only.
        for (QChar c : typed) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        shown = field->text();
        child<QPushButton>(dlg, "BitBtn1")->click();
    }));
    QCOMPARE(shown, stored);
    // This checks the store in memory, whereas language() checks the saved file.
    QCOMPARE(m_store->GetValue("USER_FAIT_A"), stored);
}

QTEST_MAIN(TstOptions)
#include "tst_options.moc"
