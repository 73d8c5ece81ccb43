/*
 * A four-function calculator window in which button clicks and typed keys both go through press(),
 * which hands off to digit, operation, equals, clearAll or backspace. m_entry holds the number
 * being typed as text, m_accumulator the running result, and m_pending the operator awaiting its
 * second operand (null when none). m_fresh marks that the next digit starts a new entry, and
 * m_error blocks operations until a digit or C. Operators apply immediately from left to right, so
 * 2 + 3 × 4 = gives 20: the × first applies +, making 5.
 */
#include "settings/UFCalculator.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace tomelia {

namespace {
// More digits than a double holds exactly would only show noise.
constexpr int kMaxDigits = 15;

QString formatNumber(double value)
{
    if (value == 0) return QStringLiteral("0");   // no "-0"
    // At 15 significant digits 0.1 + 0.2 shows "0.3" rather than its binary noise, and 1e20 shows
    // "1e+20".
    return QString::number(value, 'g', kMaxDigits);
}
} // namespace

TFCalculator::TFCalculator(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFCalculator"));
    setWindowTitle(QStringLiteral("Calculatrice"));
    // Numbers read left to right even in an Arabic session.
    setLayoutDirection(Qt::LeftToRight);
    setFocusPolicy(Qt::StrongFocus);

    auto* grid = new QGridLayout(this);
    m_display = new QLineEdit(QStringLiteral("0"), this);
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->setReadOnly(true);
    m_display->setFocusPolicy(Qt::NoFocus);
    m_display->setAlignment(Qt::AlignRight);
    QFont big = m_display->font();
    if (big.pointSizeF() > 0) big.setPointSizeF(big.pointSizeF() * 1.5);
    m_display->setFont(big);
    grid->addWidget(m_display, 0, 0, 1, 4);

    struct Key {
        const char* name;
        QString text;
        QChar input;
        int row, column, columnSpan;
    };
    const Key keys[] = {
        {"BClear", QStringLiteral("C"), u'C', 1, 0, 3},
        {"BDivide", QStringLiteral("\u00F7"), u'/', 1, 3, 1},
        {"B7", QStringLiteral("7"), u'7', 2, 0, 1},
        {"B8", QStringLiteral("8"), u'8', 2, 1, 1},
        {"B9", QStringLiteral("9"), u'9', 2, 2, 1},
        {"BMultiply", QStringLiteral("\u00D7"), u'*', 2, 3, 1},
        {"B4", QStringLiteral("4"), u'4', 3, 0, 1},
        {"B5", QStringLiteral("5"), u'5', 3, 1, 1},
        {"B6", QStringLiteral("6"), u'6', 3, 2, 1},
        {"BMinus", QStringLiteral("\u2212"), u'-', 3, 3, 1},
        {"B1", QStringLiteral("1"), u'1', 4, 0, 1},
        {"B2", QStringLiteral("2"), u'2', 4, 1, 1},
        {"B3", QStringLiteral("3"), u'3', 4, 2, 1},
        {"BPlus", QStringLiteral("+"), u'+', 4, 3, 1},
        {"B0", QStringLiteral("0"), u'0', 5, 0, 2},
        {"BPoint", QStringLiteral("."), u'.', 5, 2, 1},
        {"BEquals", QStringLiteral("="), u'=', 5, 3, 1},
    };
    for (const Key& key : keys) {
        auto* button = new QPushButton(key.text, this);
        button->setObjectName(QString::fromLatin1(key.name));
        // The keyboard always reaches the window, never a button.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(44, 36);
        const QChar input = key.input;
        // A click sends the button's input character, exactly as typing it would.
        connect(button, &QPushButton::clicked, this, [this, input] { press(input); });
        grid->addWidget(button, key.row, key.column, 1, key.columnSpan);
    }
    // Taken after every button is in the grid, so the layout's hint covers them all and the window
    // cannot be resized.
    setFixedSize(sizeHint());
}

QString TFCalculator::display() const { return m_display->text(); }

QString TFCalculator::errorText() { return QString::fromUtf8("Division par zéro impossible"); }

void TFCalculator::press(QChar input)
{
    switch (input.unicode()) {
    case u'+':
    case u'-':
    case u'*':
    case u'/': operation(input); break;
    case u'=': equals(); break;
    case u'C': clearAll(); break;
    // Backspace only edits a number being typed; after a result, an operator or an error it does
    // nothing. Chopping "7" leaves it empty, shown as "0".
    case u'\b':
        if (!m_error && !m_fresh) {
            m_entry.chop(1);
            if (m_entry.isEmpty() || m_entry == QLatin1String("-")) m_entry = QStringLiteral("0");
            showText(m_entry);
        }
        break;
    default:
        if (input.isDigit() || input == u'.') digit(input);
        break;
    }
}

void TFCalculator::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: press(u'='); return;
    case Qt::Key_Escape:
    case Qt::Key_Delete: press(u'C'); return;
    case Qt::Key_Backspace: press(u'\b'); return;
    default: break;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        QChar c = text.at(0);
        // The keypad's decimal key gives "," on French layouts; the point is always ".".
        if (c == u',') c = u'.';
        // Letters and the multiply and divide signs typed on the keyboard map onto the button
        // inputs.
        if (c == u'x' || c == u'X' || c == QChar(0x00D7)) c = u'*';
        if (c == QChar(0x00F7)) c = u'/';
        if (c == u'c') c = u'C';
        if (c.isDigit() || QStringLiteral(".+-*/=C").contains(c)) {
            // Digits of any script count, and digitValue turns them into ASCII; for example U+0663
            // becomes '3'.
            press(c.isDigit() ? QChar(u'0' + c.digitValue()) : c);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TFCalculator::digit(QChar d)
{
    // After an error a digit starts over from a cleared state.
    if (m_error) clearAll();
    if (m_fresh) {
        m_entry.clear();
        m_fresh = false;
    }
    if (d == u'.') {
        if (m_entry.contains(u'.')) return;
        // A leading point becomes "0.".
        if (m_entry.isEmpty()) m_entry = QStringLiteral("0");
        m_entry += d;
    } else {
        // A lone "0" is replaced rather than extended, so "0" then "7" gives "7".
        if (m_entry == QLatin1String("0")) m_entry.clear();
        const auto digits = std::count_if(m_entry.cbegin(), m_entry.cend(), [](QChar c) { return c.isDigit(); });
        // Only digits count toward the cap, not the point.
        if (digits >= kMaxDigits) return;
        m_entry += d;
    }
    showText(m_entry);
}

double TFCalculator::operand() const
{
    // "5 + =" takes the shown number as the second operand too.
    if (m_fresh && !m_pending.isNull()) return m_accumulator;
    return m_entry.toDouble();
}

void TFCalculator::operation(QChar op)
{
    if (m_error) return;
    // The first operator makes the typed number the accumulator; an empty entry after C reads as
    // 0.
    if (m_pending.isNull()) {
        m_accumulator = m_entry.toDouble();
    } else if (!m_fresh) {
        if (!apply()) return;
    }
    // Two operations in a row: the last one counts.
    m_pending = op;
    m_fresh = true;
}

void TFCalculator::equals()
{
    // "=" without a pending operator does nothing, so pressing it again does not repeat the last
    // operation.
    if (m_error || m_pending.isNull()) return;
    if (!apply()) return;
    // With no operator pending, a following operator takes m_entry, the formatted result, as its
    // accumulator, read back from the 15-digit text.
    m_pending = QChar();
    m_fresh = true;
}

bool TFCalculator::apply()
{
    const double rhs = operand();
    double result = 0;
    switch (m_pending.unicode()) {
    case u'+': result = m_accumulator + rhs; break;
    case u'-': result = m_accumulator - rhs; break;
    case u'*': result = m_accumulator * rhs; break;
    case u'/':
        // A zero divisor sets the error and leaves the accumulator as it was.
        if (rhs == 0) {
            setError(errorText());
            return false;
        }
        result = m_accumulator / rhs;
        break;
    default: return true;
    }
    // Results that overflow, such as 1e300 × 1e300, become an error instead of showing "inf".
    if (!std::isfinite(result)) {
        setError(QString::fromUtf8("Dépassement de capacité"));
        return false;
    }
    m_accumulator = result;
    m_entry = formatNumber(result);
    m_fresh = true;
    showText(m_entry);
    return true;
}

void TFCalculator::setError(const QString& text)
{
    // Dropping the pending operator and entry means only a digit or C leaves the error, since
    // operation and equals return early while m_error is set.
    m_error = true;
    m_pending = QChar();
    m_fresh = true;
    m_entry.clear();
    showText(text);
}

void TFCalculator::clearAll()
{
    m_entry.clear();
    m_accumulator = 0;
    m_pending = QChar();
    m_fresh = true;
    m_error = false;
    showText(QStringLiteral("0"));
}

void TFCalculator::showText(const QString& text) { m_display->setText(text); }

} // namespace tomelia
