#include "settings/Platform.h"
#include "settings/UFCalculator.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QTextEdit>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace tomelia {

// --- Keyboard ---------------------------------------------------------------------------

namespace {

// The Arabic (101) layout by X11 key code (evdev code + 8), without and with Shift.
// Lam-alef is typed as its two letters, as the Windows layout does.
struct ArabicKey {
    quint32 scanCode;
    const char16_t* plain;
    const char16_t* shifted;
};
constexpr ArabicKey kArabic101[] = {
    {49, u"\u0630", u"\u0651"},
    {10, u"1", u"!"}, {11, u"2", u"@"}, {12, u"3", u"#"}, {13, u"4", u"$"}, {14, u"5", u"%"},
    {15, u"6", u"^"}, {16, u"7", u"&"}, {17, u"8", u"*"}, {18, u"9", u")"}, {19, u"0", u"("},
    {20, u"-", u"_"}, {21, u"=", u"+"},
    {24, u"\u0636", u"\u064E"}, {25, u"\u0635", u"\u064B"}, {26, u"\u062B", u"\u064F"},
    {27, u"\u0642", u"\u064C"}, {28, u"\u0641", u"\u0644\u0625"}, {29, u"\u063A", u"\u0625"},
    {30, u"\u0639", u"\u2018"}, {31, u"\u0647", u"\u00F7"}, {32, u"\u062E", u"\u00D7"},
    {33, u"\u062D", u"\u061B"}, {34, u"\u062C", u"<"}, {35, u"\u062F", u">"},
    {38, u"\u0634", u"\u0650"}, {39, u"\u0633", u"\u064D"}, {40, u"\u064A", u"]"},
    {41, u"\u0628", u"["}, {42, u"\u0644", u"\u0644\u0623"}, {43, u"\u0627", u"\u0623"},
    {44, u"\u062A", u"\u0640"}, {45, u"\u0646", u"\u060C"}, {46, u"\u0645", u"/"},
    {47, u"\u0643", u":"}, {48, u"\u0637", u"\""}, {51, u"\\", u"|"},
    {52, u"\u0626", u"~"}, {53, u"\u0621", u"\u0652"}, {54, u"\u0624", u"}"},
    {55, u"\u0631", u"{"}, {56, u"\u0644\u0627", u"\u0644\u0622"}, {57, u"\u0649", u"\u0622"},
    {58, u"\u0629", u"\u2019"}, {59, u"\u0648", u","}, {60, u"\u0632", u"."},
    {61, u"\u0638", u"\u061F"},
};

// Where a Latin character sits on the desktop's layout, for key events that carry no scan
// code: each row lists a key row's characters without and with Shift from its first key.
struct LatinRow {
    quint32 firstScanCode;
    const char16_t* plain;
    const char16_t* shifted;
};
constexpr LatinRow kUsRows[] = {
    {10, u"1234567890-=", u"!@#$%^&*()_+"}, {24, u"qwertyuiop[]", u"QWERTYUIOP{}"},
    {38, u"asdfghjkl;'", u"ASDFGHJKL:\""}, {52, u"zxcvbnm,./", u"ZXCVBNM<>?"},
    {49, u"`", u"~"}, {51, u"\\", u"|"},
};
constexpr LatinRow kAzertyRows[] = {
    {10, u"&\u00E9\"'(-\u00E8_\u00E7\u00E0)=", u"1234567890\u00B0+"},
    {24, u"azertyuiop^$", u"AZERTYUIOP\u00A8\u00A3"}, {38, u"qsdfghjklm\u00F9", u"QSDFGHJKLM%"},
    {52, u"wxcvbn,;:!", u"WXCVBN?./\u00A7"}, {49, u"\u00B2", u""}, {51, u"*", u"\u00B5"},
};

struct KeyPosition {
    quint32 scanCode = 0;
    bool shifted = false;
};

// French-speaking desktops outside Canada and Switzerland, and the Maghreb, type on AZERTY.
bool desktopIsAzerty()
{
    const QLocale locale = QGuiApplication::inputMethod() ? QGuiApplication::inputMethod()->locale() : QLocale::system();
    switch (locale.territory()) {
    case QLocale::Canada:
    case QLocale::Switzerland: return false;
    case QLocale::Algeria:
    case QLocale::Morocco:
    case QLocale::Tunisia: return true;
    default: return locale.language() == QLocale::French;
    }
}

const QHash<QChar, KeyPosition>& latinPositions()
{
    static const QHash<QChar, KeyPosition> positions = [] {
        QHash<QChar, KeyPosition> out;
        auto add = [&out](const auto& rows) {
            for (const LatinRow& row : rows) {
                const QString plain = QString::fromUtf16(row.plain), shifted = QString::fromUtf16(row.shifted);
                for (qsizetype i = 0; i < plain.size(); ++i)
                    if (!out.contains(plain[i])) out.insert(plain[i], {row.firstScanCode + quint32(i), false});
                for (qsizetype i = 0; i < shifted.size(); ++i)
                    if (!out.contains(shifted[i])) out.insert(shifted[i], {row.firstScanCode + quint32(i), true});
            }
        };
        // The desktop's own layout wins where the two disagree (a, q, z, w, m, digits...).
        if (desktopIsAzerty()) {
            add(kAzertyRows);
            add(kUsRows);
        } else {
            add(kUsRows);
            add(kAzertyRows);
        }
        return out;
    }();
    return positions;
}

const QHash<quint32, const ArabicKey*>& arabicByScanCode()
{
    static const QHash<quint32, const ArabicKey*> keys = [] {
        QHash<quint32, const ArabicKey*> out;
        for (const ArabicKey& key : kArabic101) out.insert(key.scanCode, &key);
        return out;
    }();
    return keys;
}

// Scan codes are xkb key codes on every Linux platform plugin (X11, Wayland, libinput);
// Windows and macOS number their keys otherwise, so there the Latin character decides.
constexpr bool kScanCodesAreXkb =
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    false;
#else
    true;
#endif

// The Arabic text for a key press, empty when the key is not one of the layout's.
QString arabicTextFor(const QKeyEvent* event)
{
    KeyPosition position;
    if (event->nativeScanCode() != 0 && kScanCodesAreXkb) {
        position = {event->nativeScanCode(), event->modifiers().testFlag(Qt::ShiftModifier)};
    } else {
        const QString text = event->text();
        if (text.size() != 1) return QString();
        position = latinPositions().value(text.at(0));
        position.shifted = position.shifted || event->modifiers().testFlag(Qt::ShiftModifier);
    }
    const ArabicKey* key = arabicByScanCode().value(position.scanCode);
    if (!key) return QString();
    return QString::fromUtf16(position.shifted ? key->shifted : key->plain);
}

bool isTextField(const QObject* o)
{
    if (auto* e = qobject_cast<const QLineEdit*>(o)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(o)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(o)) return !e->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(o)) return c->isEditable();
    return false;
}

bool g_arabicActive = false;

// Installed on the application; while the Arabic keyboard is on, every key press bound for
// a text field is sent on again with the Arabic layout's text for the same physical key.
class ArabicKeyboard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!g_arabicActive || m_sending) return false;
        if ((type != QEvent::KeyPress && type != QEvent::InputMethodQuery) || !isTextField(watched)) return false;
        if (type == QEvent::InputMethodQuery) {
            // Input methods (compose, dead keys, ibus) would turn keys into their own text
            // before we see them; the field says it takes none while we type for it.
            auto* query = static_cast<QInputMethodQueryEvent*>(event);
            if (!(query->queries() & Qt::ImEnabled)) return false;
            watched->event(event);
            query->setValue(Qt::ImEnabled, false);
            return true;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts, AltGr characters and the keypad stay as the desktop gives them.
        constexpr Qt::KeyboardModifiers kept = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier
            | Qt::KeypadModifier | Qt::GroupSwitchModifier;
        if (key->modifiers() & kept) return false;
        // Dead keys arrive without text and still count as the key they sit on.
        if (!key->text().isEmpty() && !key->text().at(0).isPrint()) return false;
        const QString arabic = arabicTextFor(key);
        if (arabic.isEmpty() || arabic == key->text()) return false;
        QKeyEvent rewritten(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), arabic, key->isAutoRepeat(),
                            quint16(arabic.size()), key->device());
        m_sending = true;
        QCoreApplication::sendEvent(watched, &rewritten);
        m_sending = false;
        key->setAccepted(rewritten.isAccepted());
        return true;
    }

private:
    bool m_sending = false;
};

QPointer<ArabicKeyboard> g_keyboard;

// Arabic entry fields: the keyboard follows the focus.
class ArabicEntry : public QObject {
public:
    explicit ArabicEntry(QWidget* field) : QObject(field) { field->installEventFilter(this); }
    ~ArabicEntry() override
    {
        // A field destroyed while it has the focus must not leave the keyboard Arabic.
        if (m_on) SetKeyboardLanguage(QStringLiteral("FR"));
    }
    void switchOn()
    {
        m_on = true;
        SetKeyboardLanguage(QStringLiteral("AR"));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            switchOn();
        } else if (event->type() == QEvent::FocusOut) {
            // A completer or context menu popping up over the field keeps the typing Arabic.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                m_on = false;
                SetKeyboardLanguage(QStringLiteral("FR"));
            }
        }
        return false;
    }

private:
    bool m_on = false;
};

} // namespace

void SetKeyboardLanguage(const QString& lang)
{
    const QString id = lang.trimmed().toUpper();
    const bool arabic = id == QLatin1String("AR") || id == QLatin1String("00000401");
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    // Installed once and then only switched: a field may turn the keyboard off from inside
    // a key press the filter is still delivering.
    if (arabic && !g_keyboard) {
        g_keyboard = new ArabicKeyboard(app);
        app->installEventFilter(g_keyboard);
    }
    if (g_arabicActive != arabic) {
        g_arabicActive = arabic;
        // Let the input method ask the focused field again whether it takes input.
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
}

bool isArabicKeyboardActive() { return g_arabicActive && g_keyboard; }

void makeArabicEntry(QWidget* field)
{
    if (!field) return;
    field->setLayoutDirection(Qt::RightToLeft);
    auto* entry = new ArabicEntry(field);
    if (field->hasFocus()) entry->switchOn();
}

// --- Calculator ---------------------------------------------------------------------------

namespace {

struct DesktopCalculator {
    qint64 pid = 0;
    QString program;
};
DesktopCalculator g_desktopCalculator;

bool isRunning(const DesktopCalculator& calc)
{
    if (calc.pid <= 0) return false;
#ifdef Q_OS_UNIX
    if (::kill(pid_t(calc.pid), 0) != 0 && errno != EPERM) return false;
    // Where /proc shows it, make sure the number was not handed on to another program.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(calc.pid));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        return QFileInfo(QString::fromLocal8Bit(first)).fileName() == QFileInfo(calc.program).fileName();
    }
    return true;
#else
    return false;
#endif
}

// Our own calculator, kept between calls and raised when asked for again.
QPointer<TFCalculator> g_ownCalculator;

void showOwnCalculator()
{
    if (!g_ownCalculator) {
        g_ownCalculator = new TFCalculator;
        g_ownCalculator->setAttribute(Qt::WA_DeleteOnClose);
        // The calculator must not keep the program alive after the main window closed.
        g_ownCalculator->setAttribute(Qt::WA_QuitOnClose, false);
    }
    g_ownCalculator->setWindowState(g_ownCalculator->windowState() & ~Qt::WindowMinimized);
    g_ownCalculator->show();
    g_ownCalculator->raise();
    g_ownCalculator->activateWindow();
}

} // namespace

void RunCalculator()
{
    if (qEnvironmentVariableIntValue("TOMELIA_OWN_CALCULATOR") != 1) {
        // Foreign windows cannot be raised portably: the one we started is left as it is.
        if (isRunning(g_desktopCalculator)) return;
        for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc", "qalculate-gtk"}) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (program.isEmpty()) continue;
            qint64 pid = 0;
            if (QProcess::startDetached(program, {}, QString(), &pid)) {
                g_desktopCalculator = {pid, program};
                return;
            }
        }
    }
    showOwnCalculator();
}

// --- Title strip --------------------------------------------------------------------------

namespace {

// The label's bounds in the paint box's coordinates (the two may be siblings).
QRect labelRectIn(const QWidget* paintBox, const QLabel* label)
{
    if (label->parentWidget() == paintBox) return label->geometry();
    const QWidget* window = paintBox->window();
    if (label->window() != window) return label->geometry();
    const QPoint topLeft = paintBox->mapFrom(window, label->mapTo(window, QPoint(0, 0)));
    return QRect(topLeft, label->size());
}

} // namespace

void PaintTitle(QWidget* paintBox, QLabel* titleLabel, bool themed)
{
    if (!paintBox || !titleLabel) return;
    QPainter p(paintBox);
    const QRect labelRect = labelRectIn(paintBox, titleLabel);
    const Qt::LayoutDirection direction = titleLabel->layoutDirection();
    const Qt::Alignment horizontal = QStyle::visualAlignment(direction, titleLabel->alignment() & Qt::AlignHorizontal_Mask);
    p.setFont(titleLabel->font());
    p.setLayoutDirection(direction);
    if (themed) {
        const QPalette& pal = paintBox->palette();
        const QColor base = pal.color(QPalette::Highlight);
        QLinearGradient gradient(0, 0, 0, paintBox->height());
        gradient.setColorAt(0, base.lighter(135));
        gradient.setColorAt(1, base.darker(115));
        p.fillRect(paintBox->rect(), gradient);
        p.setPen(pal.color(QPalette::HighlightedText));
        p.drawText(labelRect.adjusted(0, -3, 10, 3), int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
                   titleLabel->text() + QStringLiteral("  "));
    } else {
        p.setPen(titleLabel->palette().color(QPalette::WindowText));
        p.drawText(labelRect, int(horizontal | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip,
                   titleLabel->text());
    }
}

TitleStrip::TitleStrip(const QString& title, QWidget* parent) : QWidget(parent), m_label(new QLabel(title, this))
{
    m_label->setObjectName(QStringLiteral("TitleLabel"));
    QFont bold = m_label->font();
    bold.setBold(true);
    if (bold.pointSizeF() > 0) bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_label->setFont(bold);
    // The strip paints the text itself; the label keeps its text, font and place.
    m_label->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placeLabel();
}

QString TitleStrip::title() const { return m_label->text(); }

void TitleStrip::setTitle(const QString& title)
{
    m_label->setText(title);
    placeLabel();
    update();
}

void TitleStrip::setThemed(bool themed)
{
    m_themed = themed;
    update();
}

QSize TitleStrip::sizeHint() const
{
    const QFontMetrics fm(m_label->font());
    return {fm.horizontalAdvance(title() + QStringLiteral("  ")) + 30, fm.height() + 14};
}

QSize TitleStrip::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TitleStrip::paintEvent(QPaintEvent*)
{
    // A strip rendered before it was ever shown has had no resize event yet.
    placeLabel();
    PaintTitle(this, m_label, m_themed);
}

void TitleStrip::resizeEvent(QResizeEvent*) { placeLabel(); }

void TitleStrip::placeLabel()
{
    const QFontMetrics fm(m_label->font());
    const int h = fm.height();
    // Room on the right for the 10 px PaintTitle adds.
    m_label->setGeometry(8, (height() - h) / 2, qMax(0, width() - 8 - 18), h);
}

} // namespace tomelia
