// The in-program Arabic keyboard, the calculator and the title strip, on real widgets.
#include "settings/Platform.h"
#include "settings/UFCalculator.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace tomelia;

class TstPlatform : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keyboard_data();
    void keyboard();
    void keyPositions_data();
    void keyPositions();
    void arabicEntryFollowsFocus();
    void calculator_data();
    void calculator();
    void runCalculatorShowsOneWindow();
    void titleStrip_data();
    void titleStrip();
};

// Each test starts from French, so an Arabic mapping left on by an earlier test cannot change
// Latin typing.
void TstPlatform::init() { SetKeyboardLanguage("FR"); }

static QString fieldText(QWidget* field)
{
    if (auto* e = qobject_cast<QLineEdit*>(field)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(field)) return e->toPlainText();
    // Any widget that is neither a line edit nor a plain text edit is treated as a combo box.
    return qobject_cast<QComboBox*>(field)->currentText();
}

static std::unique_ptr<QWidget> makeField(const QString& kind)
{
    // Only "plain" and "combo" are matched, so "line" or any other kind gives a line edit. The
    // combo is made editable so typed text reaches it.
    if (kind == "plain") return std::make_unique<QPlainTextEdit>();
    if (kind == "combo") {
        auto combo = std::make_unique<QComboBox>();
        combo->setEditable(true);
        return combo;
    }
    return std::make_unique<QLineEdit>();
}

void TstPlatform::keyboard_data()
{
    // AR in either case and the id 00000401 turn the mapping on. FR, EN, 0000040c and an unknown
    // value leave typing Latin. The shift layer gives other characters, one key can give two (the
    // b row), and space and digits pass through unchanged.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    const QString hjk = QString::fromUtf8("اتن");
    QTest::newRow("AR, US positions") << "AR" << "line" << "hjk" << hjk;
    QTest::newRow("ar upper-cased") << "ar" << "line" << "hjk" << hjk;
    QTest::newRow("Arabic layout id, multi-line field") << "00000401" << "plain" << "hjk" << hjk;
    QTest::newRow("editable list") << "AR" << "combo" << "hjk" << hjk;
    QTest::newRow("shift layer") << "AR" << "line" << "HQ" << QString::fromUtf8("أ\u064E");
    QTest::newRow("lam-alef key") << "AR" << "line" << "b" << QString::fromUtf8("لا");
    QTest::newRow("space and digits kept") << "AR" << "line" << "g 1" << QString::fromUtf8("ل 1");
    QTest::newRow("FR stays Latin") << "FR" << "line" << "hjk" << "hjk";
    QTest::newRow("EN stays Latin") << "EN" << "line" << "hjk" << "hjk";
    QTest::newRow("French layout id") << "0000040c" << "line" << "hjk" << "hjk";
    QTest::newRow("unknown id") << "XX" << "line" << "hjk" << "hjk";
}

void TstPlatform::keyboard()
{
    QFETCH(QString, language);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // The field exists before the language is set, so the switch must apply to widgets that are
    // already created.
    const auto w = makeField(field);
    SetKeyboardLanguage(language);
    QTest::keyClicks(w.get(), typed);
    QCOMPARE(fieldText(w.get()), expected);
}

void TstPlatform::keyPositions_data()
{
    // The physical key decides, whatever Latin character the desktop's layout gives.
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<QString>("latin");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Q key on US") << 24u << "q" << false << QString::fromUtf8("ض");
    QTest::newRow("Q key on AZERTY") << 24u << "a" << false << QString::fromUtf8("ض");
    QTest::newRow("shifted Q key") << 24u << "A" << true << QString::fromUtf8("\u064E");
    QTest::newRow("shifted B key") << 56u << "B" << true << QString::fromUtf8("لآ");
    QTest::newRow("AZERTY dead circumflex") << 34u << "" << false << QString::fromUtf8("ج");
    QTest::newRow("AZERTY 1 key") << 10u << "&" << false << "1";
}

void TstPlatform::keyPositions()
{
    QFETCH(uint, scanCode);
    QFETCH(QString, latin);
    QFETCH(bool, shift);
    QFETCH(QString, expected);
    QLineEdit field;
    SetKeyboardLanguage("AR");
    // The event carries Qt::Key_unknown, so the scan code and the supplied text are all the
    // mapping can use. The native virtual key and modifiers are 0.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, shift ? Qt::ShiftModifier : Qt::NoModifier, scanCode, 0, 0,
                    latin);
    QApplication::sendEvent(&field, &press);
    QCOMPARE(field.text(), expected);
}

// makeArabicEntry makes the field right-to-left and turns the mapping on only while that field has
// focus, although the language is FR from init. The window must be active before focus changes
// take effect, hence the wait.
void TstPlatform::arabicEntryFollowsFocus()
{
    QWidget window;
    auto* arabic = new QLineEdit(&window);
    auto* latin = new QLineEdit(&window);
    auto* v = new QVBoxLayout(&window);
    v->addWidget(arabic);
    v->addWidget(latin);
    makeArabicEntry(arabic);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(arabic->layoutDirection(), Qt::RightToLeft);
    arabic->setFocus();
    QVERIFY(isArabicKeyboardActive());
    QTest::keyClicks(arabic, "hjk");
    QCOMPARE(arabic->text(), QString::fromUtf8("اتن"));
    latin->setFocus();
    QVERIFY(!isArabicKeyboardActive());
    QTest::keyClicks(latin, "hjk");
    QCOMPARE(latin->text(), QString("hjk"));
}

void TstPlatform::calculator_data()
{
    // Operations run left to right with no precedence: 2×3−1 is 6−1 = 5. 0.1+0.2 shows 0.3. After
    // the division-by-zero text, a digit starts a new number. From the keyboard, '/' and '*' act
    // as ÷ and ×, and ',' as the point: 1.5*2 = 3.
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<QString>("expected");
    QTest::newRow("addition") << "12+30=" << false << "42";
    QTest::newRow("division") << QString::fromUtf8("7÷2=") << false << "3.5";
    QTest::newRow("division by zero") << QString::fromUtf8("1÷0=") << false << TFCalculator::errorText();
    QTest::newRow("digit after an error starts over") << QString::fromUtf8("1÷0=5") << false << "5";
    QTest::newRow("C clears") << "12+3C" << false << "0";
    QTest::newRow("left to right") << QString::fromUtf8("2×3−1=") << false << "5";
    QTest::newRow("decimal point") << QString::fromUtf8("0.1+0.2=") << false << "0.3";
    QTest::newRow("keyboard") << "7/2=" << true << "3.5";
    QTest::newRow("keypad comma is the point") << "1,5*2=" << true << "3";
}

void TstPlatform::calculator()
{
    QFETCH(QString, input);
    QFETCH(bool, keyboard);
    QFETCH(QString, expected);
    TFCalculator calc;
    if (keyboard) {
        QTest::keyClicks(&calc, input);
    } else {
        // The minus, × and ÷ entries use U+2212, U+00D7 and U+00F7, so button rows must use those
        // characters and not ASCII. Digits are mapped separately to B0 to B9.
        const QHash<QChar, QString> names = {{u'.', "BPoint"},         {u'+', "BPlus"},     {QChar(0x2212), "BMinus"},
                                             {QChar(0xD7), "BMultiply"}, {QChar(0xF7), "BDivide"}, {u'=', "BEquals"},
                                             {u'C', "BClear"}};
        for (QChar c : input) {
            const QString name = c.isDigit() ? QString("B%1").arg(c) : names.value(c);
            auto* button = calc.findChild<QPushButton*>(name);
            QVERIFY2(button, qPrintable(name));
            button->click();
        }
    }
    QCOMPARE(calc.display(), expected);
}

static int visibleCalculators()
{
    // Only visible top-level calculators count. A hidden or closed one is ignored.
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFCalculator*>(w) && w->isVisible()) ++n;
    return n;
}

void TstPlatform::runCalculatorShowsOneWindow()
{
    // With this variable set, the windows counted are the in-program TFCalculator.
    qputenv("TOMELIA_OWN_CALCULATOR", "1");
    RunCalculator();
    // A second call must reuse the open window rather than add another.
    RunCalculator();
    QCOMPARE(visibleCalculators(), 1);
    // Closed, it comes back once.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFCalculator*>(w)) w->close();
    // Pending deferred deletions run now, so a closed window scheduled for deletion is gone before
    // counting. The next call must then open a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(visibleCalculators(), 0);
    RunCalculator();
    QCOMPARE(visibleCalculators(), 1);
}

void TstPlatform::titleStrip_data()
{
    QTest::addColumn<bool>("themed");
    QTest::newRow("themed") << true;
    QTest::newRow("plain") << false;
}

void TstPlatform::titleStrip()
{
    QFETCH(bool, themed);
    TitleStrip strip("Configuration");
    strip.setThemed(themed);
    // The height comes from the size hint so the title label is laid out inside the strip. The
    // width of 320 only gives the title room.
    strip.resize(320, strip.sizeHint().height());
    const QImage withTitle = strip.grab().toImage();
    const QRect textArea = strip.titleLabel()->geometry();
    QVERIFY(strip.rect().contains(textArea));
    strip.setTitle(QString());
    // Only the label's area is compared with the title present and absent. The pixels differ only
    // if the title is really drawn there, in both the themed and plain modes.
    const QImage without = strip.grab().toImage().copy(textArea);
    QVERIFY(withTitle.copy(textArea) != without);
}

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
