// Login against the users table, stored passwords, the access check and the rewrite of
// the table, on real dossiers of both engines. The dialogs are replaced by call-outs.
#include "TestDossier.h"
#include "UserRows.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "users/Users.h"

using namespace tomelia;

namespace {
// Each data function that loops over this list adds every case once per engine, so each login and
// rewrite case runs on a SQLite dossier and again on a PostgreSQL one.
QStringList engines() { return {"sqlite", "postgresql"}; }
}

using testing::storedPassword;
using testing::tableNames;
using testing::tableRows;
using testing::usersFrom;

// The dossiers of every test are made under m_dir. Login and CheckPriorite are called with lambdas
// standing in for the dialogs, and message boxes go to m_messages, so no widget is ever shown.
class TstLogin : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Installed as the message service in initTestCase and emptied before each case by init, so
    // `asked` holds only the boxes raised by the current row.
    ScriptedMessages m_messages;

    // Logs in with the typed texts answering the password prompt in turn ("<cancel>"
    // cancels) and `chosen` as the answer of the user-choice dialog.
    struct Run {
        // Login's own result, which the `ok` column is compared with.
        bool ok = false;
        // How many times Login called the password prompt and the user-choice call-out; the prompt
        // count is how the data rows tell a retry from a refusal.
        int prompts = 0, choices = 0;
        // The names and width last passed to the choice call-out; login() compares them only when
        // it was called.
        QStringList names;
        int width = 0;
    };
    // `typed` is a copy, so takeFirst consumes only this run's answers. Once they run out, every
    // further prompt cancels, so a Login that prompts more often than a row expects stops instead
    // of looping. The default `chosen` of -2 is the refusal used in the data rows.
    Run login(Engine& e, QStringList typed, int chosen = -2)
    {
        Run r;
        r.ok = Login(
            e,
            [&]() -> std::optional<QString> {
                ++r.prompts;
                // An exhausted list acts as a cancel, just like an explicit "<cancel>".
                const QString t = typed.isEmpty() ? "<cancel>" : typed.takeFirst();
                if (t == "<cancel>") return std::nullopt;
                return t;
            },
            [&](const QStringList& names, const QStringList&, int width) {
                ++r.choices;
                r.names = names;
                r.width = width;
                // The returned value is taken as the chosen user: 1 picks BOB of {ALICE, BOB}, and
                // -2 makes Login fail ("user choice refused").
                return chosen;
            });
        return r;
    }

private slots:
    void initTestCase()
    {
        // Set in the environment before any test here hashes a password.
        qputenv("TOMELIA_FAST_HASH", "1");
        // Stops the whole run at once when the path from testing::modelPath() does not exist,
        // instead of letting every engine row fail on its own.
        QVERIFY2(QFileInfo::exists(testing::modelPath()), "TOMELIA_MODEL names no model dossier");
        // From here on, message boxes are recorded in m_messages instead of being shown;
        // cleanupTestCase removes the service again.
        setMessageService(&m_messages);
    }
    void cleanupTestCase() { setMessageService(nullptr); }
    void init() { m_messages.asked.clear(); }

    // Two hashes of the same text differ, so a comparison of stored strings can never stand in for
    // passwordMatches.
    void passwordsAreSaltedHashes()
    {
        const QString a = hashPassword("SECRET"), b = hashPassword("SECRET");
        QVERIFY(a.startsWith("$argon2id$"));
        QVERIFY(a != b);
        // " secret " matches the hash of "SECRET", so blanks around the typed text and letter case
        // are ignored when a text is compared with the width of 8.
        QVERIFY(passwordMatches(a, " secret ", 8));
        QVERIFY(passwordMatches(b, "SECRET", 8));
        // A shorter prefix ("SECRE" for SECRET) is refused, so the width caps the comparison but
        // does not lower it.
        QVERIFY(!passwordMatches(a, "SECRE", 8));
        // No password is stored as an empty string, the same as a row written "NAME||level" by
        // usersFrom.
        QVERIFY(hashPassword("").isEmpty());
    }

    // `users` holds rows for usersFrom. `typed` holds the prompt answers and `chosen` the answer
    // of the choice call-out. The rest are the expected result, the name and level of currentUser
    // afterwards, and the number of prompts.
    void login_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("users");     // "<no table>" drops the table
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("prompts");
        const QStringList alice = {"alice|#SECRET|B"};
        for (const QString& e : engines()) {
            // Adds a row whose name starts with the engine and whose first column is the engine,
            // so each case below needs only its remaining columns.
            auto row = [&](const char* what) -> QTestData& { return QTest::addRow("%s: %s", qPrintable(e), what) << e; };
            // With no users Login lets in without any call-out. The name becomes empty and the
            // level A, which overwrites the SOMEONE/D that login() sets beforehand.
            row("empty table: no dialog, level A") << QStringList() << QStringList() << -2 << true << "" << "A" << 0;
            // Dropping the table lets the user in as well, but the engine's error is shown once
            // (checked at the end of login()).
            row("unreadable table lets in") << QStringList{"<no table>"} << QStringList() << -2 << true << "" << "A" << 0;
            // alice has level B, yet the expected level is A: as the rows below show, when no user
            // of level A exists the one who logs in gets A.
            row("one user without password: no prompt") << QStringList{"alice||B"} << QStringList() << -2 << true
                                                          << "ALICE" << "A" << 0;
            row("typed in small letters") << alice << QStringList{"secret"} << -2 << true << "ALICE" << "A" << 1;
            row("wrong, then right") << alice << QStringList{"secrets", "Secret"} << -2 << true << "ALICE" << "A" << 2;
            // Four answers are given but only three prompts are expected, so Login stops after the
            // third wrong text and "secret" is never read.
            row("three wrong tries refuse") << alice << QStringList{"a", "b", "c", "secret"} << -2 << false << ""
                                             << "A" << 3;
            row("cancel refuses") << alice << QStringList{"<cancel>"} << -2 << false << "" << "A" << 1;
            // The width is 8 here, so "abcdefghijk" is checked as "abcdefgh" against the hash of
            // ABCDEFGH.
            row("8 stored characters open a longer text") << QStringList{"alice|#ABCDEFGH|A"}
                                                            << QStringList{"abcdefghijk"} << -2 << true << "ALICE"
                                                            << "A" << 1;
            // A plain-text row opens with the same rule: letter case ignored, first 8 characters
            // compared.
            row("old plain-text row") << QStringList{"alice|ABCDEFGH|A"} << QStringList{"abcdefghijk"} << -2 << true
                                       << "ALICE" << "A" << 1;
            // Two prompts: "x" is wrong and the second prompt cancels, which refuses before the
            // third try.
            row("old plain-text row, wrong text") << QStringList{"alice|SECRET|A"} << QStringList{"x", "<cancel>"}
                                                   << -2 << false << "" << "A" << 2;
            // With more than one user, no prompt is made even though BOB has a password; checking
            // it is left to the choice call-out, which receives the stored passwords. With no
            // administrator in the table, BOB gets level A.
            row("two users without administrator get A") << QStringList{"alice||B", "bob|#PW|C"} << QStringList() << 1
                                                          << true << "BOB" << "A" << 0;
            // An administrator (alice) exists, so BOB keeps his own level C.
            row("two users keep their level") << QStringList{"alice||A", "bob||C"} << QStringList() << 1 << true
                                               << "BOB" << "C" << 0;
            // A choice call-out that returns -2 refuses the login and leaves the empty name with
            // level A.
            row("user choice refused") << QStringList{"alice||A", "bob||C"} << QStringList() << -2 << false << ""
                                        << "A" << 0;
        }
    }
    void login()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, users);
        QFETCH(QStringList, typed);
        QFETCH(int, chosen);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Engine e;
        QVERIFY(e.open(location));
        // "<no table>" is a marker, not a user row: the users table is dropped instead of written.
        if (users == QStringList{"<no table>"}) QVERIFY(e.exec("drop table users"));
        else QVERIFY(writeUserList(e, usersFrom(users)));
        // A value no case expects, so every name and level checked below must have been written by
        // Login.
        currentUser() = {"SOMEONE", "X", "D"};

        const Run r = login(e, typed, chosen);
        QTEST(r.ok, "ok");
        QTEST(currentUser().username, "name");
        QTEST(currentUser().priorite, "level");
        QTEST(r.prompts, "prompts");
        // The choice call-out is reached exactly when the table has more than one row, and then
        // only once.
        QCOMPARE(r.choices, users.size() > 1 ? 1 : 0);
        if (r.choices) {
            // The rows were written as "alice" and "bob", but the names reach the call-out in
            // capitals and in name order; the width is the same 8 used by passwordMatches.
            QCOMPARE(r.names, (QStringList{"ALICE", "BOB"}));
            QCOMPARE(r.width, 8);
        }
        // Only the unreadable table has anything to say (the engine's message).
        QCOMPARE(m_messages.asked.size(), users == QStringList{"<no table>"} ? 1 : 0);
    }

    // The old program's plain text opens once more and is then kept as a hash; on
    // PostgreSQL the column is widened for it, yet compares as many characters as before.
    void plainTextBecomesHash_data() { testing::addEngineRows(); }
    // The row is inserted directly in plain lower-case text, so writeUserList's hashing is
    // bypassed, as with a table written by the old program.
    void plainTextBecomesHash()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Engine e;
        QVERIFY(e.open(location));
        QVERIFY(e.exec(" insert into users values('ADMIN','abcdefgh','A')"));

        // "ABCDEFGHxyz" opens "abcdefgh": letter case is ignored and only 8 characters count. The
        // successful login then replaces the plain text by a hash.
        QVERIFY(login(e, {"ABCDEFGHxyz"}).ok);
        const QString stored = storedPassword(e, "ADMIN");
        QVERIFY2(stored.startsWith("$argon2id$"), qPrintable(stored));
        QCOMPARE(currentUser().password, stored);
        // The width is still 8 even though the stored hash is longer, so later comparisons keep
        // the old length.
        QCOMPARE(passwordWidth(e), 8);

        QVERIFY(login(e, {"abcdefghij"}).ok);
        // A second login leaves the hash alone; a rehash would have changed it, since two hashes
        // of one text differ (passwordsAreSaltedHashes).
        QCOMPARE(storedPassword(e, "ADMIN"), stored);
        // Seven characters are not enough against an 8-character width; the second prompt cancels.
        QVERIFY(!login(e, {"abcdefg", "<cancel>"}).ok);
    }

    // `required` lists the levels allowed; `warn` asks CheckPriorite to show a box when it
    // refuses.
    void checkPriorite_data()
    {
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("warn");
        QTest::addColumn<bool>("passes");
        QTest::newRow("AB, level A") << "AB" << "A" << true << true;
        QTest::newRow("AB, level B") << "AB" << "B" << true << true;
        QTest::newRow("AB, level C warns") << "AB" << "C" << true << false;
        // A refusal with warn false is silent: no box is recorded.
        QTest::newRow("A, level B, silent") << "A" << "B" << false << false;
        QTest::newRow("A, empty level") << "A" << "" << false << false;
        // An empty level never passes, whichever levels are required.
        QTest::newRow("AB, empty level warns") << "AB" << "" << true << false;
    }
    void checkPriorite()
    {
        QFETCH(QString, required);
        QFETCH(QString, level);
        QFETCH(bool, warn);
        // The level is set directly, without a login, since CheckPriorite reads only currentUser's
        // level.
        currentUser().priorite = level;
        QTEST(CheckPriorite(required, warn), "passes");
        QFETCH(bool, passes);
        // One box is shown exactly when the check refuses and warn is set.
        QCOMPARE(m_messages.asked.size(), !passes && warn ? 1 : 0);
        if (m_messages.asked.isEmpty()) return;
        const auto& box = m_messages.asked.first();
        // The exact text, trailing 22 blanks included, is compared.
        QCOMPARE(box.text, QString::fromUtf8("   Priorité insuffisante \r\n   Accès refusé") + QString(22, ' '));
        QCOMPARE(box.caption, QString("User"));
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(box.buttons, int(MsgButton::Ok));
    }

    // The rewrite is all or nothing: a failing insert leaves the previous table whole.
    void rewrite_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("names");
        for (const QString& e : engines()) {
            QTest::addRow("%s: replaced", qPrintable(e))
                << e << QStringList{"ZOE|#NEW|A", "ADAM||B"} << true << QStringList{"ADAM", "ZOE"};
            // The second DAN makes writeUserList fail. The expected names are the two seeded by
            // rewrite(), so nothing of CAROL or the first DAN may remain.
            QTest::addRow("%s: duplicate name rolls back", qPrintable(e))
                << e << QStringList{"CAROL||A", "DAN||B", "DAN||C"} << false << QStringList{"ADMIN", "BOB"};
        }
    }
    void rewrite()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, users);
        QFETCH(QStringList, names);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Engine e;
        QVERIFY(e.open(location));
        // Seeds a table to be replaced. ADMIN's hash is part of `before`, so a rollback must also
        // keep the same hash.
        QVERIFY(writeUserList(e, usersFrom({"ADMIN|#OLD|A", "BOB||B"})));
        const QStringList before = tableRows(e);

        const UserLists lists = usersFrom(users);
        QTEST(writeUserList(e, lists), "ok");
        QFETCH(bool, ok);
        // tableNames reads in name order, which is why ADAM comes before ZOE although the rows
        // were given ZOE first.
        QCOMPARE(tableNames(e), names);
        if (ok) {
            QVERIFY(m_messages.asked.isEmpty());
            // "#NEW" was stored as a hash, and lower-case "new" matches it at the dossier's own
            // width.
            QVERIFY(passwordMatches(storedPassword(e, "ZOE"), "new", passwordWidth(e)));
            QVERIFY(storedPassword(e, "ADAM").isEmpty());
        } else {
            // On failure every column of every row must match the snapshot, not just the names.
            QCOMPARE(tableRows(e), before);
            // The failure shows exactly one box, with a non-empty text.
            QCOMPARE(m_messages.asked.size(), 1);
            QVERIFY(!m_messages.asked.first().text.isEmpty());
        }
    }
};

// No widgets are needed because login() replaces both dialogs, so the test runs without a GUI
// application.
QTEST_GUILESS_MAIN(TstLogin)
#include "tst_login.moc"
