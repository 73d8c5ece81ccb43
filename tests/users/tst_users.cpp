// The login dialogs, the user list and the password form on real widgets over real
// SQLite dossiers; only the person's answers to message boxes are scripted.
#include "GuiFixture.h"
#include "UserRows.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include "users/UFCHECKPWD.h"
#include "users/UFChangePassword.h"
#include "users/UFLogin.h"
#include "users/UFPWD.h"
#include "users/Users.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace tomelia;
using testing::closeModalDialogs;
using testing::whenShown;
using testing::child;
using testing::storedPassword;
using testing::tableNames;
using testing::tableRows;
using testing::usersFrom;

namespace {

// Clicks the push button that child finds in d under the given name.
void click(QDialog* d, const char* button) { child<QPushButton>(d, button)->click(); }

// Clearing first makes each step replace the box's text rather than add to it. Real key events go
// through the box's own input handling, so typed "alice" can show as "ALICE".
void type(QLineEdit* box, const QString& text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// The list's rows as "NAME|level|password shown".
QStringList listRows(QDialog* d)
{
    // Columns are name, level and a password marker: passwordFromList shows "Oui" for a user with
    // a password and "~" for one without.
    auto* lv = child<QTableWidget>(d, "LV");
    QStringList out;
    for (int r = 0; r < lv->rowCount(); ++r)
        out << lv->item(r, 0)->text() + '|' + lv->item(r, 1)->text() + '|' + lv->item(r, 2)->text();
    return out;
}

void selectUser(QDialog* d, const QString& name)
{
    auto* lv = child<QTableWidget>(d, "LV");
    // findItems searches every column, so a name could also match a level or marker cell; the
    // names used here never collide with them.
    const auto found = lv->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    // Selects the whole row of the first match, which B2, B3 and B4 then act on.
    lv->selectRow(found.first()->row());
}

} // namespace

class TstUsers : public testing::GuiCase {
    Q_OBJECT
    std::unique_ptr<Engine> m_db;
    QString m_location;

    // Writes rows in usersFrom's form, so "#TEXT" passwords are stored as hashes.
    void fill(const QStringList& rows) { QVERIFY(writeUserList(*m_db, usersFrom(rows))); }

private slots:
    void initTestCase()
    {
        // Set before any hash is made, as in tst_login.
        qputenv("TOMELIA_FAST_HASH", "1");
        startSession();
    }
    void cleanupTestCase() { endSession(); }

    // Each test gets its own profile, an empty message record and a new SQLite dossier, so
    // LAST_USERNAME values and user rows never leak between tests.
    void init()
    {
        openProfile();
        forgetMessages();
        QString why;
        m_location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!m_location.isEmpty(), qPrintable(why));
        m_db = std::make_unique<Engine>();
        QVERIFY(m_db->open(m_location));
        // Resets the logged-in user so no level or password from an earlier test reaches the
        // dialogs.
        currentUser() = CurrentUser();
    }
    void cleanup()
    {
        // Clears any login hook a test installed, such as the one loginThroughDialogs sets up with
        // installLoginDialogs.
        setLoginHook({});
        m_db.reset();
        closeProfile();
    }

    // ---------------------------------------------------------------- login dialogs

    void askPassword_data()
    {
        // `finish` is either a button name passed to click() or "enter"/"escape" sent as a key to
        // the password box.
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("result");
        QTest::newRow("Ok") << "Bok" << "Secret";
        QTest::newRow("Enter") << "enter" << "Secret";
        QTest::newRow("Annuler") << "Bannuler" << "<none>";
        QTest::newRow("Escape") << "escape" << "<none>";
    }
    void askPassword()
    {
        QFETCH(QString, finish);
        // whenShown registers the callback for the dialog with this object name. AskPassword below
        // opens it modally, and the callback types the text and closes it.
        whenShown("TFPWD", [=](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Mot de passe Requis"));
            auto* box = child<QLineEdit>(d, "Epwd");
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            // The box accepts at most 10 characters.
            QCOMPARE(box->maxLength(), 10);
            QTest::keyClicks(box, "Secret");
            if (finish == "enter") QTest::keyClick(box, Qt::Key_Return);
            else if (finish == "escape") QTest::keyClick(box, Qt::Key_Escape);
            else click(d, qPrintable(finish));
        });
        QTEST(AskPassword().value_or("<none>"), "result");
    }

    // OpenDatabase logs in through the real dialogs once they are installed.
    void loginThroughDialogs_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        // One user leads OpenDatabase to the plain password dialog TFPWD, and "secret" opens a
        // hash of SECRET.
        QTest::newRow("one user, password typed in small letters")
            << QStringList{"ALICE|#SECRET|A"} << "" << "TFPWD" << "secret" << "ALICE" << "A";
        // Two users lead to TFCHECKPWD, with the profile's "bob" preselected as BOB; BOB has no
        // password, so nothing is typed.
        QTest::newRow("two users, the last one chosen again")
            << QStringList{"ADMIN|#PW|A", "BOB||B"} << "bob" << "TFCHECKPWD" << "" << "BOB" << "B";
    }
    void loginThroughDialogs()
    {
        QFETCH(QStringList, users);
        QFETCH(QString, last);
        QFETCH(QString, dialog);
        QFETCH(QString, typed);
        fill(users);
        // Stored before opening, since TFCHECKPWD preselects the user from this profile value.
        profile().SetValue("LAST_USERNAME", last);
        installLoginDialogs();
        whenShown(dialog, [=](QDialog* d) {
            if (dialog == "TFPWD") {
                QTest::keyClicks(child<QLineEdit>(d, "Epwd"), typed);
            } else {
                QCOMPARE(child<QComboBox>(d, "E2")->currentText(), last.toUpper());
                QTest::keyClicks(child<QLineEdit>(d, "E1"), typed);
            }
            click(d, "Bok");
        });
        Tfdb db;
        // The whole open path is run, login included, and must report OpenOk.
        QCOMPARE(OpenDatabase(&db, m_location, kVersionTag, kDatabasePassword), int(OpenOk));
        QTEST(currentUser().username, "name");
        QTEST(currentUser().priorite, "level");
        // After a choice, the last user name is saved back in capitals.
        if (dialog == "TFCHECKPWD") QCOMPARE(profile().GetValue("LAST_USERNAME"), QString("BOB"));
    }

    // Steps: "E1=text" types, "ok", "cancel", "esc", "pick=NAME" chooses in E2, "key"
    // presses a letter in E1, "LE shown" / "LE hidden" check the wrong-password label.
    void chooseUser_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("steps");
        // The text of E2 when the dialog opens: the matching user for LAST_USERNAME, the first
        // user when it is empty, or nothing when the name is unknown.
        QTest::addColumn<QString>("opened");   // E2 at opening
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("lastAfter");
        // BOB has an empty password, so Ok with an empty E1 returns his index 1.
        QTest::newRow("last user preselected, no password") << "bob" << QStringList{"ok"} << "BOB" << 1 << "BOB";
        // "Alice" finds ALICE regardless of case, and "aaa" matches the hash of AAA, so index 0 is
        // returned.
        QTest::newRow("letter case of the last name ignored")
            << "Alice" << QStringList{"E1=aaa", "ok"} << "ALICE" << 0 << "ALICE";
        QTest::newRow("no last name: first user") << "" << QStringList{"E1=aaa", "ok"} << "ALICE" << 0 << "ALICE";
        // carol is not in the list, so nothing is selected. Ok shows the wrong-password label, any
        // key hides it again, and a cancel leaves LAST_USERNAME as it was.
        QTest::newRow("last user gone: nothing selected, Ok finds nothing")
            << "carol" << QStringList{"E1=aaa", "ok", "LE shown", "key", "LE hidden", "cancel"} << "" << -2 << "carol";
        // Three wrong texts for ALICE close the dialog with -2.
        QTest::newRow("three wrong tries close")
            << "" << QStringList{"E1=x", "ok", "E1=y", "ok", "LE shown", "E1=z", "ok"} << "ALICE" << -2 << "";
        // Switching to BOB and back resets the count, so two more wrong texts after the first two
        // still leave a try for "aaa".
        QTest::newRow("choosing another user gives three more tries")
            << "" << QStringList{"E1=x", "ok", "E1=y", "ok", "pick=BOB", "pick=ALICE", "E1=z", "ok", "E1=w", "ok", "E1=aaa", "ok"}
            << "ALICE" << 0 << "ALICE";
        QTest::newRow("Escape") << "bob" << QStringList{"esc"} << "BOB" << -2 << "bob";
    }
    void chooseUser()
    {
        QFETCH(QString, last);
        QFETCH(QStringList, steps);
        QFETCH(QString, opened);
        profile().SetValue("LAST_USERNAME", last);
        whenShown("TFCHECKPWD", [=](QDialog* d) {
            auto* e1 = child<QLineEdit>(d, "E1");
            auto* e2 = child<QComboBox>(d, "E2");
            auto* le = child<QLabel>(d, "LE");
            QCOMPARE(e2->currentText(), opened);
            QVERIFY(le->isHidden());
            for (const QString& step : steps) {
                // Catches a dialog that closed before the script ended, such as a try counter that
                // ran out early.
                QVERIFY2(d->isVisible(), qPrintable("closed before " + step));
                if (step.startsWith("E1=")) type(e1, step.mid(3));
                else if (step.startsWith("pick=")) e2->setCurrentIndex(e2->findText(step.mid(5)));
                else if (step == "ok") click(d, "Bok");
                else if (step == "cancel") click(d, "Bannuler");
                else if (step == "esc") QTest::keyClick(e1, Qt::Key_Escape);
                else if (step == "key") QTest::keyClick(e1, Qt::Key_A);
                else if (step == "LE shown") QVERIFY(!le->isHidden());
                else if (step == "LE hidden") QVERIFY(le->isHidden());
            }
            // Every row's last step must close the dialog, whether by Ok, cancel or the third
            // wrong try.
            QVERIFY2(!d->isVisible(), "still open after the last step");
        });
        // ALICE's password is a hash of AAA and BOB has none; the width is 8.
        QTEST(ChooseUser({"ALICE", "BOB"}, {hashPassword("AAA"), ""}, 8), "result");
        QTEST(profile().GetValue("LAST_USERNAME"), "lastAfter");
    }

    // ---------------------------------------------------------------- user list

    void firstUserIsAdministrator_data()
    {
        // The answer given to the "Enregistrer" question asked when the list is confirmed.
        QTest::addColumn<MsgButton>("answer");
        QTest::addColumn<QStringList>("table");
        QTest::newRow("confirmed") << MsgButton::Yes << QStringList{"ALICE||A"};
        QTest::newRow("not confirmed") << MsgButton::No << QStringList();
    }
    void firstUserIsAdministrator()
    {
        QFETCH(MsgButton, answer);
        whenShown("TFUserList", [=, this](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Utilisateurs"));
            // With an empty list there is nothing to modify, so B2 starts disabled.
            QVERIFY(!child<QPushButton>(d, "B2")->isEnabled());
            // Registered before B1 is clicked, because B1 opens TFUpdateUser modally and only
            // returns once the callback has closed it.
            whenShown("TFUpdateUser", [](QDialog* f) {
                auto* level = child<QComboBox>(f, "E2");
                // The first user of an empty table is forced to level A and cannot be changed; Ok
                // waits for a name.
                QVERIFY(!level->isEnabled());
                QCOMPARE(level->currentText(), QString("A"));
                QVERIFY(!child<QPushButton>(f, "Bok")->isEnabled());
                QTest::keyClicks(child<QLineEdit>(f, "E1"), "alice");
                QCOMPARE(child<QLineEdit>(f, "E1")->text(), QString("ALICE"));
                click(f, "Bok");
            });
            click(d, "B1");
            // The new user has no password yet, shown as "~".
            QCOMPARE(listRows(d), QStringList{"ALICE|A|~"});
            QVERIFY(child<QPushButton>(d, "B2")->isEnabled());
            // Queued just before BOk, whose save question is the only box this test expects.
            m_messages.answers << answer;
            click(d, "BOk");
        });
        // Edit_Users reports true only when saving was confirmed; with No the table stays empty.
        QCOMPARE(Edit_Users(*m_db), answer == MsgButton::Yes);
        QTEST(tableRows(*m_db), "table");
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(m_messages.asked.first().caption, QString("Enregistrer"));
    }

    void levelLock_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("locked");
        const QStringList oneAdmin = {"ADMIN||A", "BOB||B"};
        QTest::newRow("only administrator among others") << oneAdmin << "ADMIN" << true;
        QTest::newRow("another user") << oneAdmin << "BOB" << false;
        QTest::newRow("two administrators") << QStringList{"ADMIN||A", "BOB||A"} << "ADMIN" << false;
        // With no administrator yet, the edited user is locked at level A although CAROL's own
        // level is C.
        QTest::newRow("no administrator yet") << QStringList{"BOB||B", "CAROL||C"} << "CAROL" << true;
    }
    void levelLock()
    {
        QFETCH(QStringList, users);
        QFETCH(QString, user);
        QFETCH(bool, locked);
        fill(users);
        whenShown("TFUserList", [=](QDialog* d) {
            selectUser(d, user);
            whenShown("TFUpdateUser", [=](QDialog* f) {
                QCOMPARE(child<QLineEdit>(f, "E1")->text(), user);
                auto* level = child<QComboBox>(f, "E2");
                QCOMPARE(!level->isEnabled(), locked);
                if (locked) QCOMPARE(level->currentText(), QString("A"));
                click(f, "Bannuler");
            });
            // B2 edits the selected row; cancelling both dialogs must change nothing and raise no
            // box.
            click(d, "B2");
            click(d, "BAnnuler");
        });
        QVERIFY(!Edit_Users(*m_db));
        QVERIFY(m_messages.asked.isEmpty());
    }

    void deleteUser_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QString>("user");
        QTest::addColumn<MsgButton>("answer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("remaining");
        const QStringList oneAdmin = {"ADMIN||A", "BOB||B"};
        // The sole administrator among other users cannot be deleted: an Information box is shown
        // in place of the confirmation and both names remain.
        QTest::newRow("last administrator among others stays")
            << oneAdmin << "ADMIN" << MsgButton::Ok << "Information"
            << QString::fromUtf8("Il y a un seul utilisateur de priorité \" A \", vous ne pouvez pas le supprimer.")
            << QStringList{"ADMIN", "BOB"};
        QTest::newRow("another user, confirmed") << oneAdmin << "BOB" << MsgButton::Ok << "Confirmation"
                                                 << " Voulez-vous  Confirmer la Suppression de l'Utilisateur BOB  ? "
                                                 << QStringList{"ADMIN"};
        QTest::newRow("another user, cancelled") << oneAdmin << "BOB" << MsgButton::Cancel << "Confirmation"
                                                 << " Voulez-vous  Confirmer la Suppression de l'Utilisateur BOB  ? "
                                                 << QStringList{"ADMIN", "BOB"};
        // A lone administrator is not protected; deleting leaves an empty table.
        QTest::newRow("the only user can go") << QStringList{"ADMIN||A"} << "ADMIN" << MsgButton::Ok << "Confirmation"
                                              << " Voulez-vous  Confirmer la Suppression de l'Utilisateur ADMIN  ? "
                                              << QStringList();
    }
    void deleteUser()
    {
        QFETCH(QStringList, users);
        QFETCH(QString, user);
        QFETCH(MsgButton, answer);
        fill(users);
        // The first answer goes to the delete box and the second, Yes, to the save question on
        // BOk, so Edit_Users returns true in every row.
        m_messages.answers << answer << MsgButton::Yes;
        whenShown("TFUserList", [=](QDialog* d) {
            selectUser(d, user);
            click(d, "B3");
            click(d, "BOk");
        });
        QVERIFY(Edit_Users(*m_db));
        QCOMPARE(m_messages.asked.size(), 2);
        QTEST(m_messages.asked.first().caption, "caption");
        QTEST(m_messages.asked.first().text, "text");
        // Even the Information refusal carries the Question icon.
        QCOMPARE(m_messages.asked.first().icon, MsgIcon::Question);
        QTEST(tableNames(*m_db), "remaining");
    }

    // A name already in the list, in any letter case, changes nothing.
    void duplicateName_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Ajouter") << "B1";
        QTest::newRow("Modifier another user") << "B2";
    }
    void duplicateName()
    {
        QFETCH(QString, button);
        fill({"ADMIN||A", "BOB||B"});
        whenShown("TFUserList", [=](QDialog* d) {
            const QStringList before = listRows(d);
            selectUser(d, "BOB");
            // "admin" is typed in small letters but the box shows it in capitals, so it collides
            // with ADMIN both when adding (B1) and when renaming BOB (B2).
            whenShown("TFUpdateUser", [](QDialog* f) {
                type(child<QLineEdit>(f, "E1"), "admin");
                click(f, "Bok");
            });
            click(d, qPrintable(button));
            // A refused duplicate leaves every row as it was.
            QCOMPARE(listRows(d), before);
            click(d, "BAnnuler");
        });
        QVERIFY(!Edit_Users(*m_db));
    }

    // Steps: "E1:text" types, "E1!" / "E3!" press Enter there, "?E2on" / "?E2off" check
    // whether a box or BOk is enabled, "?E2empty", "ok", "cancel".
    void editPassword_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("result");
        // With a stored hash, only E1 is open. A wrong old text keeps E2 closed, while "old"
        // unlocks E2 and E3 and closes E1. The result is the new text in capitals.
        QTest::newRow("current password asked first")
            << "#OLD"
            << QStringList{"?E1on", "?E2off", "?E3off", "E1:wrong", "E1!", "?E2off", "E1:old", "E1!", "?E1off", "?E2on",
                           "?E3on", "E2:new", "E3:new", "E3!", "?BOkon", "ok"}
            << "NEW";
        // A plain-text stored password is checked the same way: "Old" opens OLD.
        QTest::newRow("old plain-text password asked first")
            << "OLD" << QStringList{"?E2off", "E1:Old", "E1!", "?E2on", "cancel"} << "<none>";
        // With no stored password, E1 is disabled. A mismatched confirmation empties E2 and keeps
        // BOk off, and "abc" then confirms "ABC" since case is ignored.
        QTest::newRow("no password yet: new one twice")
            << "" << QStringList{"?E1off", "?E2on", "?BOkoff", "E2:abc", "E3:abd", "E3!", "?BOkoff", "?E2empty", "E2:abc",
                                 "E3:ABC", "E3!", "?BOkon", "ok"}
            << "ABC";
        // Editing E2 after a confirmation disables BOk until the two match again.
        QTest::newRow("changing the new one after confirming it")
            << "" << QStringList{"E2:abc", "E3:abc", "E3!", "?BOkon", "E2:abd", "?BOkoff", "cancel"} << "<none>";
    }
    void editPassword()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, steps);
        // Same convention as usersFrom: "#OLD" becomes a hash and anything else is stored as plain
        // text.
        const QString stored = current.startsWith('#') ? hashPassword(current.mid(1)) : current;
        whenShown("TFChangePassword", [=](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Mot de Passe ( ADMIN )"));
            for (const QString& step : steps) {
                QVERIFY2(d->isVisible(), qPrintable("closed before " + step));
                if (step == "ok") click(d, "BOk");
                else if (step == "cancel") click(d, "BAnnuler");
                else if (step.endsWith('!')) QTest::keyClick(child<QLineEdit>(d, qPrintable(step.left(2))), Qt::Key_Return);
                else if (step.endsWith("empty")) QVERIFY(child<QLineEdit>(d, qPrintable(step.mid(1, 2)))->text().isEmpty());
                else if (step.startsWith('?')) {
                    // Strips the "?" and the "on"/"off" suffix: "?BOkon" (6 characters) gives
                    // mid(1, 3) = "BOk", and "?E2off" gives mid(1, 2) = "E2".
                    const QString name = step.mid(1, step.size() - (step.endsWith("on") ? 3 : 4));
                    QVERIFY2(child<QWidget>(d, qPrintable(name))->isEnabled() == step.endsWith("on"), qPrintable(step));
                } else type(child<QLineEdit>(d, qPrintable(step.left(2))), step.mid(3));
            }
        });
        QTEST(EditPassword(stored, "ADMIN", 8).value_or("<none>"), "result");
    }

    // A password set from the list reaches the table as a hash.
    void passwordFromList()
    {
        fill({"ADMIN|#OLD|A", "BOB||B"});
        const QString adminBefore = storedPassword(*m_db, "ADMIN");
        m_messages.answers << MsgButton::Yes;
        whenShown("TFUserList", [](QDialog* d) {
            QCOMPARE(listRows(d), (QStringList{"ADMIN|A|Oui", "BOB|B|~"}));
            selectUser(d, "BOB");
            whenShown("TFChangePassword", [](QDialog* f) {
                // From the list, no current password is asked: E1 is disabled and the new one is
                // typed twice.
                QVERIFY(!child<QLineEdit>(f, "E1")->isEnabled());
                type(child<QLineEdit>(f, "E2"), "new");
                type(child<QLineEdit>(f, "E3"), "new");
                QTest::keyClick(child<QLineEdit>(f, "E3"), Qt::Key_Return);
                click(f, "BOk");
            });
            click(d, "B4");
            // The marker turns to "Oui" as soon as the form is accepted, before anything is saved.
            QCOMPARE(listRows(d), (QStringList{"ADMIN|A|Oui", "BOB|B|Oui"}));
            click(d, "BOk");
        });
        QVERIFY(Edit_Users(*m_db));
        QVERIFY(isPasswordHash(storedPassword(*m_db, "BOB")));
        QVERIFY(passwordMatches(storedPassword(*m_db, "BOB"), "new", 8));
        // ADMIN's hash is unchanged; rewriting the table did not hash the stored value again.
        QCOMPARE(storedPassword(*m_db, "ADMIN"), adminBefore);
    }

    // ---------------------------------------------------------------- own password

    void changePassword()
    {
        fill({"ADMIN|#OLD|A", "BOB||B"});
        // Change_Password works on currentUser, so its name and stored hash are set first.
        currentUser() = {"ADMIN", storedPassword(*m_db, "ADMIN"), "A"};
        whenShown("TFChangePassword", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Mot de Passe ( ADMIN )"));
            auto* e1 = child<QLineEdit>(d, "E1");
            QVERIFY(e1->isEnabled());
            // E2 stays closed until the old password has been accepted with Enter in E1.
            QVERIFY(!child<QLineEdit>(d, "E2")->isEnabled());
            type(e1, "old");
            QTest::keyClick(e1, Qt::Key_Return);
            type(child<QLineEdit>(d, "E2"), "new");
            type(child<QLineEdit>(d, "E3"), "new");
            QTest::keyClick(child<QLineEdit>(d, "E3"), Qt::Key_Return);
            click(d, "BOk");
        });
        QVERIFY(Change_Password(*m_db));
        const QString stored = storedPassword(*m_db, "ADMIN");
        QVERIFY(passwordMatches(stored, "NEW", 8));
        // The current user's password is updated to the newly stored hash, and other rows are left
        // alone.
        QCOMPARE(currentUser().password, stored);
        QVERIFY(storedPassword(*m_db, "BOB").isEmpty());
    }

    void changePasswordOnEmptyTableOpensList()
    {
        // With an empty users table, Change_Password opens the user list; cancelling it returns
        // false.
        whenShown("TFUserList", [](QDialog* d) { click(d, "BAnnuler"); });
        QVERIFY(!Change_Password(*m_db));
    }
};

// Real dialogs need a full QApplication, unlike tst_login.
QTEST_MAIN(TstUsers)
#include "tst_users.moc"
