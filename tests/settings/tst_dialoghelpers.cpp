// Key navigation of entry dialogs, the confirmation boxes and picker codes, on real widgets.
#include "settings/DialogHelpers.h"
#include "settings/Messages.h"
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tomelia;

class TstDialogHelpers : public QObject {
    Q_OBJECT
private slots:
    void navigate_data();
    void navigate();
    void nothingReachableLeavesFocus();
    void dialogKeysEscapeAndMultiLine();
    void confirmations();
    void comboCode_data();
    void comboCode();
};

// A dialog with four fields and a button; b is inside a group box.
struct Form {
    QDialog dlg;
    QLineEdit* a;
    QGroupBox* group;
    QLineEdit* b;
    QLineEdit* c;
    QPushButton* ok;
    // The chain lists b rather than its group box, so navigation moves between fields, while the
    // group's visibility and enabled state still decide whether b can be reached.
    QList<QWidget*> chain;
    Form()
    {
        auto* v = new QVBoxLayout(&dlg);
        a = new QLineEdit(&dlg);
        group = new QGroupBox(&dlg);
        b = new QLineEdit(group);
        (new QVBoxLayout(group))->addWidget(b);
        c = new QLineEdit(&dlg);
        ok = new QPushButton("Ok", &dlg);
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(group), static_cast<QWidget*>(c),
                           static_cast<QWidget*>(ok)})
            v->addWidget(w);
        chain = {a, b, c, ok};
        // The dialog is shown and activated so that focus changes take effect and
        // QApplication::focusWidget reports them. A failing QVERIFY here only returns from the
        // constructor.
        dlg.show();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
    }
};

void TstDialogHelpers::navigate_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("blocked");   // "b-disabled", "group-hidden", "c-hidden" or empty
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("moved");
    // Enter and Down move forward and wrap from the last control to the first. Up moves back but
    // stops at the first control. Other key codes, such as 65, leave the focus where it is and
    // give false.
    QTest::newRow("enter moves on") << "a" << int(KeyEnter) << "" << "b" << true;
    QTest::newRow("down moves on") << "b" << int(KeyDown) << "" << "c" << true;
    QTest::newRow("enter on the last wraps to the first") << "ok" << int(KeyEnter) << "" << "a" << true;
    QTest::newRow("up moves back") << "c" << int(KeyUp) << "" << "b" << true;
    QTest::newRow("up on the first does nothing") << "a" << int(KeyUp) << "" << "a" << false;
    QTest::newRow("disabled control skipped") << "a" << int(KeyEnter) << "b-disabled" << "c" << true;
    QTest::newRow("control in a hidden container skipped") << "a" << int(KeyEnter) << "group-hidden" << "c" << true;
    // Going back from ok, the hidden c is skipped and the focus lands on b.
    QTest::newRow("hidden control skipped going back") << "ok" << int(KeyUp) << "c-hidden" << "b" << true;
    QTest::newRow("other keys do nothing") << "a" << 65 << "" << "a" << false;
}

void TstDialogHelpers::navigate()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, blocked);
    QFETCH(QString, to);
    QFETCH(bool, moved);
    Form f;
    if (blocked == "b-disabled") f.b->setEnabled(false);
    if (blocked == "group-hidden") f.group->hide();
    if (blocked == "c-hidden") f.c->hide();
    const QHash<QString, QWidget*> byName = {{"a", f.a}, {"b", f.b}, {"c", f.c}, {"ok", f.ok}};
    byName[from]->setFocus();
    // The return value tells whether the focus moved, and it is checked together with where the
    // focus ends up.
    QCOMPARE(NavigateKey(byName[from], quint16(key), f.chain), moved);
    QCOMPARE(QApplication::focusWidget(), byName[to]);
}

void TstDialogHelpers::nothingReachableLeavesFocus()
{
    Form f;
    f.group->setEnabled(false);
    f.c->hide();
    f.ok->setEnabled(false);
    f.a->setFocus();
    // The search comes back round to the sender, which keeps the focus.
    NavigateKey(f.a, KeyEnter, f.chain);
    QCOMPARE(QApplication::focusWidget(), f.a);
    // A sender that is not in the chain gives false.
    QVERIFY(!NavigateKey(f.c, KeyEnter, {f.a, f.b}));   // not in the chain
}

void TstDialogHelpers::dialogKeysEscapeAndMultiLine()
{
    Form f;
    auto* memo = new QPlainTextEdit(&f.dlg);
    f.dlg.layout()->addWidget(memo);
    memo->show();
    // DialogKeys takes the navigation chain and the widgets where Enter stays a newline. It is
    // parented to the dialog, so it is freed along with it.
    new DialogKeys(&f.dlg, f.chain, {memo});
    f.a->setFocus();
    QTest::keyClick(f.a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.b);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);   // Enter starts a new line there
    QCOMPARE(memo->toPlainText(), QString("\n"));
    // Escape rejects and hides the dialog even from inside the multi-line widget.
    QTest::keyClick(memo, Qt::Key_Escape);
    QCOMPARE(f.dlg.result(), int(QDialog::Rejected));
    QVERIFY(!f.dlg.isVisible());
}

void TstDialogHelpers::confirmations()
{
    ScriptedMessages script;
    setMessageService(&script);
    // Answers are used in order: Yes and then No for ConfirmSave, Ok and then Cancel for
    // ConfirmNewRecord. Each function returns true only for its accepting answer.
    script.answers = {MsgButton::Yes, MsgButton::No, MsgButton::Ok, MsgButton::Cancel};
    QVERIFY(ConfirmSave());
    QVERIFY(!ConfirmSave());
    QVERIFY(ConfirmNewRecord("Auteur"));
    QVERIFY(!ConfirmNewRecord("Auteur"));
    // `asked` records every box in call order with its text, caption and default button. Index 2
    // is the first ConfirmNewRecord.
    QCOMPARE(script.asked[0].text, QString(" Voulez-vous confirmer l'enregistrement des modifications    ?     "));
    QCOMPARE(script.asked[0].caption, QString("Enregistrer"));
    QCOMPARE(script.asked[0].defaultButton, MsgButton::Yes);
    QCOMPARE(script.asked[2].caption, QString::fromUtf8("Créer"));
    // The new-record box defaults to Cancel, whereas the save box defaults to Yes.
    QCOMPARE(script.asked[2].defaultButton, MsgButton::Cancel);
    QVERIFY(script.asked[2].text.startsWith(QString::fromUtf8("Créer un Nouveau enregistrement de type (Auteur).\r\n\r\nIMPORTANT :\r\n")));
    QVERIFY(script.asked[2].text.endsWith(" Sinon cliquez sur le bouton \"Ok\" pour continuer.\r\n"));
    // The service is unset because `script` is a local object destroyed on return.
    setMessageService(nullptr);
}

void TstDialogHelpers::comboCode_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    // The code is read from the text before "-", so "00012- Dar El Kitab" gives 12. No selection
    // (index -1) or a line without a numeric head gives 0.
    QTest::newRow("code read from the line") << QStringList{"00000- Aucun", "00012- Dar El Kitab"} << 1 << 12;
    QTest::newRow("no selection") << QStringList{"00012- Dar"} << -1 << 0;
    QTest::newRow("a line without a code") << QStringList{"Tout"} << 0 << 0;
}

void TstDialogHelpers::comboCode()
{
    QFETCH(QStringList, items);
    QFETCH(int, index);
    QFETCH(int, code);
    QComboBox box;
    box.addItems(items);
    box.setCurrentIndex(index);
    QCOMPARE(GetComboCode(&box), code);
}

QTEST_MAIN(TstDialogHelpers)
#include "tst_dialoghelpers.moc"
