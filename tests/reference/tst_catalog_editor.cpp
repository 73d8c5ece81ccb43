// The classification's node editor on real widgets over a real SQLite dossier: creating a
// child under the next number, cancelling, editing a node's texts, its keyboard chain.
#include "GuiFixture.h"
#include "RefFixture.h"
#include "reference/UBiblType2011.h"
#include "reference/UFMAJ_catalog.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "settings/UQVProfile.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tomelia;
using testing::closeModalDialogs;
using testing::child;
using testing::type;

namespace {

// A code from its four group numbers.
QString c(int a, int b = 0, int d = 0, int f = 0)
{
    QString code;
    for (int n : {a, b, d, f}) code += PadLeft(QString::number(n), 5, "0");
    return code;
}

// Runs `step` on the node editor once it is up.
void whenShown(const std::function<void(QDialog*)>& step)
{
    testing::whenShown("TFMAJ_catalog", step);
}

// The four texts shown, top to bottom.
QStringList shown(QDialog* d)
{
    return {child<QLineEdit>(d, "Edit1")->text(), child<QLineEdit>(d, "Edit2")->text(),
            child<QLineEdit>(d, "Edit3")->text(), child<QPlainTextEdit>(d, "Memo1")->toPlainText()};
}

// Types the four texts as a person would: along the chain with Enter, then the description.
void typeTexts(QDialog* d, const QStringList& texts)
{
    const char* const chain[] = {"Edit1", "Edit2", "Edit3"};
    for (int i = 0; i < 3; ++i) {
        auto* box = child<QLineEdit>(d, chain[i]);
        QCOMPARE(d->focusWidget(), box);
        box->selectAll();
        type(box, texts[i]);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QCOMPARE(d->focusWidget(), child<QPushButton>(d, "BOk"));
    auto* memo = child<QPlainTextEdit>(d, "Memo1");
    memo->setFocus();
    memo->selectAll();
    const QStringList lines = texts[3].split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(memo, Qt::Key_Return);
        type(memo, lines[i]);
    }
}

QStringList textsOf(const TCatalogInf* node)
{
    return {node->lib_fr, node->lib_ar, node->Symbole, node->description};
}

QStringList childCodes(const TCatalogInf* node)
{
    QStringList codes;
    for (const TCatalogInf* n : node->children) codes << n->code_Catalog;
    return codes;
}

} // namespace

class TstCatalogEditor : public testing::GuiCase {
    Q_OBJECT
    std::unique_ptr<Tfdb> m_db;

    Engine& engine() { return m_db->connection(); }
    TListCatalogs& tree() { return *BiblInf()->Catalogs; }
    QStringList row(const QString& code)
    {
        auto q = engine().query("select lib_fr,lib_ar,Symbole,description from qv_catalog where code_catalog=?", {code});
        if (!q || !q->next()) return {"no row"};
        return {q->asString("lib_fr"), q->asString("lib_ar"), q->asString("Symbole"), q->asString("description")};
    }

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }

    // Sciences (children 1 and 3, and a branch down to level 4) and Lettres (childless).
    void init()
    {
        openProfile();
        forgetMessages();
        QString why;
        const QString location = testing::newDossier("sqlite", *m_dir, &why);
        QVERIFY2(!location.isEmpty(), qPrintable(why));
        m_db = std::make_unique<Tfdb>();
        QVERIFY(testing::openDossier(*m_db, location));
        const QList<QStringList> nodes = {{c(1), "Sciences", "علوم", "500", ""},
                                          {c(1, 1), "Mathématiques", "رياضيات", "510", ""},
                                          {c(1, 1, 1), "Algèbre", "", "512", ""},
                                          {c(1, 1, 1, 1), "Groupes", "", "", ""},
                                          {c(1, 3), "Chimie", "كيمياء", "540", "Matière\net réactions"},
                                          {c(2), "Lettres", "آداب", "800", ""}};
        for (const QStringList& n : nodes)
            testing::exec(engine(), "insert into qv_catalog(code_catalog,lib_fr,lib_ar,Symbole,description) values(?,?,?,?,?)",
                          {n[0], n[1], n[2], n[3], n[4]});
        CreateBiblInf(*m_db);
    }
    void cleanup()
    {
        closeModalDialogs();
        FreeBiblInf(*m_db);
        m_db.reset();
        closeProfile();
        SetKeyboardLanguage("FR");
    }

    // The new node takes the number after the parent's last child, is saved with the
    // texts typed and hangs last under its parent; a level-4 node gets a sibling.
    void newCatalogSavesNextChild_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("root") << c(0) << c(0) << c(3);
        QTest::newRow("after the last child, past a gap") << c(1) << c(1) << c(1, 4);
        QTest::newRow("first child") << c(2) << c(2) << c(2, 1);
        QTest::newRow("level 3") << c(1, 1, 1) << c(1, 1, 1) << c(1, 1, 1, 2);
        QTest::newRow("level 4: a sibling") << c(1, 1, 1, 1) << c(1, 1, 1) << c(1, 1, 1, 2);
    }
    void newCatalogSavesNextChild()
    {
        QFETCH(QString, on);
        QFETCH(QString, parent);
        QFETCH(QString, expected);
        const QStringList texts = {"Botanique", "علم النبات", "580", "Plantes\nà fleurs"};
        const int before = tree().Count();
        whenShown([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), u"Catalogue"_qs);
            QCOMPARE(shown(d), (QStringList{"", "", "", ""}));
            typeTexts(d, texts);
            child<QPushButton>(d, "BOk")->click();
        });
        TCatalogInf* node = New_Catalog(tree().FindByCode(on));
        QVERIFY(node);
        QCOMPARE(node->code_Catalog, expected);
        QCOMPARE(textsOf(node), texts);
        QCOMPARE(row(expected), texts);
        QCOMPARE(tree().Count(), before + 1);
        QCOMPARE(tree().Parent(node), tree().FindByCode(parent));
        QCOMPARE(childCodes(tree().FindByCode(parent)).last(), expected);
        QVERIFY(m_messages.asked.isEmpty());
    }

    // However the editor is left without accepting, nothing is created: the tree, the
    // parent's children and the table are as before, so no number is used up.
    void cancelCreatesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Annuler") << "BAnnuler";
        QTest::newRow("Escape in a label") << "Edit2";
        QTest::newRow("Escape in the symbol") << "Edit3";
        QTest::newRow("Escape in the description") << "Memo1";
        QTest::newRow("closed") << "close";
    }
    void cancelCreatesNothing()
    {
        QFETCH(QString, how);
        TCatalogInf* parent = tree().FindByCode(c(1));
        const QStringList children = childCodes(parent);
        const int count = tree().Count();
        const QStringList table = testing::dump(engine(), "qv_catalog");
        whenShown([&](QDialog* d) {
            typeTexts(d, {"Botanique", "نبات", "580", "Plantes"});
            if (how == u"BAnnuler") {
                child<QPushButton>(d, "BAnnuler")->click();
            } else if (how == u"close") {
                d->close();
            } else {
                QWidget* field = child<QWidget>(d, qPrintable(how));
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Escape);
            }
        });
        QCOMPARE(New_Catalog(parent), nullptr);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(childCodes(parent), children);
        QCOMPARE(tree().Count(), count);
        QCOMPARE(testing::dump(engine(), "qv_catalog"), table);
    }

    // The editor shows the node's texts; accepted, the texts as typed (not trimmed) go
    // into the node and its row, code and children untouched; cancelled, nothing changes.
    void editCatalogChangesTexts_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void editCatalogChangesTexts()
    {
        QFETCH(bool, accept);
        TCatalogInf* node = tree().FindByCode(c(1, 3));
        const QStringList former = textsOf(node);
        const QStringList children = childCodes(tree().FindByCode(c(1)));
        const QStringList typed = {" Chimie organique ", "كيمياء عضوية", "547", "Carbone\net ses composés"};
        whenShown([&](QDialog* d) {
            QCOMPARE(shown(d), former);
            typeTexts(d, typed);
            child<QPushButton>(d, accept ? "BOk" : "BAnnuler")->click();
        });
        QCOMPARE(Edit_Catalog(node), accept);
        const QStringList expected = accept ? typed : former;
        QCOMPARE(textsOf(node), expected);
        QCOMPARE(row(c(1, 3)), expected);
        QCOMPARE(node->code_Catalog, c(1, 3));
        QCOMPARE(childCodes(tree().FindByCode(c(1))), children);
    }

    // The database refuses the update: the person is told, and the node keeps the texts
    // the table holds.
    void refusedEditKeepsTableTexts()
    {
        testing::refuse(engine(), "qv_catalog", "update");
        TCatalogInf* node = tree().FindByCode(c(2));
        const QStringList former = textsOf(node);
        whenShown([&](QDialog* d) {
            typeTexts(d, {"Littérature", "أدب", "800", ""});
            child<QPushButton>(d, "BOk")->click();
        });
        QVERIFY(!Edit_Catalog(node));
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(m_messages.asked[0].icon, MsgIcon::Critical);
        QCOMPARE(textsOf(node), former);
        QCOMPARE(row(c(2)), former);
    }

    // Enter walks the labels and the symbol to "Accepter", Up goes back; the symbol takes
    // ten characters; in the description Enter starts a new line.
    void keyboardChain()
    {
        whenShown([&](QDialog* d) {
            auto* edit1 = child<QLineEdit>(d, "Edit1");
            auto* edit2 = child<QLineEdit>(d, "Edit2");
            auto* edit3 = child<QLineEdit>(d, "Edit3");
            auto* memo = child<QPlainTextEdit>(d, "Memo1");
            QCOMPARE(d->focusWidget(), edit1);
            QTest::keyClick(edit1, Qt::Key_Up);
            QCOMPARE(d->focusWidget(), edit1);
            QTest::keyClick(edit1, Qt::Key_Down);
            QCOMPARE(d->focusWidget(), edit2);
            QTest::keyClick(edit2, Qt::Key_Return);
            QCOMPARE(d->focusWidget(), edit3);
            QTest::keyClicks(edit3, "123456789012");
            QCOMPARE(edit3->text(), u"1234567890"_qs);
            QTest::keyClick(edit3, Qt::Key_Up);
            QCOMPARE(d->focusWidget(), edit2);
            memo->setFocus();
            QTest::keyClicks(memo, "a");
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, "b");
            QCOMPARE(d->focusWidget(), memo);
            QCOMPARE(memo->toPlainText(), u"a\nb"_qs);
            edit3->setFocus();
            QTest::keyClick(edit3, Qt::Key_Return);
            QCOMPARE(d->focusWidget(), child<QPushButton>(d, "BOk"));
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        });
        TCatalogInf* node = New_Catalog(tree().FindByCode(c(2)));
        QVERIFY(node);
        QCOMPARE(textsOf(node), (QStringList{"", "", "1234567890", "a\nb"}));
    }
};

QTEST_MAIN(TstCatalogEditor)
#include "tst_catalog_editor.moc"
