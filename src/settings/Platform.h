#pragma once
// Services the old program took from the desktop: the Arabic keyboard for Arabic entry
// fields, the calculator, and the title strip that heads many windows. The desktop's own
// keyboard layouts and windows are not ours to drive, so each is carried out in-program.
#include <QString>
#include <QWidget>

class QLabel;

namespace tomelia {

// --- Keyboard ---------------------------------------------------------------------------

// "AR" (or the layout id "00000401") turns on the program's Arabic keyboard: keys typed into
// text fields give the characters of the Arabic (101) layout for the physical key pressed,
// whatever layout the desktop uses. "FR", "EN" ("0000040c", "00000409") or anything else
// turn it off. The argument is upper-cased first; failures are ignored.
void SetKeyboardLanguage(const QString& lang);
bool isArabicKeyboardActive();

// An Arabic entry field: right-to-left, with the Arabic keyboard on while it has the focus
// and back to "FR" when it loses it.
void makeArabicEntry(QWidget* field);

// --- Calculator ---------------------------------------------------------------------------

// Starts the desktop's calculator (once: not again while the one we started still runs),
// or, when none is installed or TOMELIA_OWN_CALCULATOR=1, shows our own TFCalculator,
// raising it when it is already open.
void RunCalculator();

// --- Title strip --------------------------------------------------------------------------

// Paints the title strip; call it from paintBox's paint event. The label only holds the
// text, font and position (keep it hidden, or its own text shows twice). Themed: a gradient
// of the highlight colour behind the text plus two spaces, vertically centred in the
// label's bounds grown by 3 px at the top and bottom and 10 px on the right. Otherwise the
// text alone, in the label's font and colour, at the label's position.
void PaintTitle(QWidget* paintBox, QLabel* titleLabel, bool themed);

// The strip that heads a window: a title painted through PaintTitle.
class TitleStrip : public QWidget {
    Q_OBJECT
public:
    explicit TitleStrip(const QString& title = QString(), QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    // Holds the title's font; change the font here, the text through setTitle.
    QLabel* titleLabel() const { return m_label; }
    bool themed() const { return m_themed; }
    void setThemed(bool themed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLabel();

    QLabel* m_label;
    bool m_themed = true;
};

} // namespace tomelia
