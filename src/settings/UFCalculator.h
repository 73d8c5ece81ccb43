#pragma once
// Our own small calculator, shown by RunCalculator when the desktop has none: the four
// operations, "=", "C" and the decimal point, by button or keyboard. Operations apply
// in the order typed, as on a pocket calculator.
#include <QWidget>

class QLineEdit;

namespace tomelia {

class TFCalculator : public QWidget {
    Q_OBJECT
public:
    explicit TFCalculator(QWidget* parent = nullptr);

    // What the display shows: the number being typed, a result, or an error text.
    QString display() const;
    // Shown after a division by zero, until the next digit or "C".
    static QString errorText();

    // One input: a digit, ".", "+", "-", "*", "/", "=", "C", or '\b' to take back a digit.
    void press(QChar input);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void digit(QChar d);
    void operation(QChar op);
    void equals();
    void clearAll();
    bool apply();
    double operand() const;
    void setError(const QString& text);
    void showText(const QString& text);

    QLineEdit* m_display;
    QString m_entry;          // the number as typed, or the last result
    double m_accumulator = 0;
    QChar m_pending;          // operation waiting for its right-hand operand; null when none
    bool m_fresh = true;      // the next digit starts a new number
    bool m_error = false;
};

} // namespace tomelia
