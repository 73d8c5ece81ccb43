/*
 * Implements the shared dialog behaviour. A key press on a watched field is mapped to a navigation
 * code; DialogKeys closes the dialog on Escape, offers the key to beforeNavigate, then lets
 * NavigateKey move the focus to the next or previous reachable control. Message boxes and file
 * dialogs go through replaceable services: WidgetMessages maps the program's button flags to Qt's,
 * and fileDialogs() returns the FileDialogs set by setFileDialogs, else a default that calls
 * QFileDialog. The other functions are small stateless helpers.
 */
#include "settings/DialogHelpers.h"
#include "settings/Helpers.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>

namespace tomelia {

quint16 navKeyOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyEnter;
    case Qt::Key_Escape: return KeyEscape;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Down: return KeyDown;
    default: return 0;
    }
}

bool isReachable(const QWidget* w)
{
    // Walks up from the control to its window; a disabled or hidden container makes it
    // unreachable, and the walk stops at the window so that anything above it does not count.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (!p->isEnabled() || p->isHidden()) return false;
        if (p->isWindow()) break;
    }
    // A null widget, or one that takes no focus, is never a target even when every container is
    // enabled and shown.
    return w != nullptr && w->focusPolicy() != Qt::NoFocus;
}

bool NavigateKey(QWidget* sender, quint16 key, const QList<QWidget*>& chain)
{
    const int pos = chain.indexOf(sender);
    if (pos < 0) return false;
    const int n = chain.size();
    if (key == KeyEnter || key == KeyDown) {
        // Each position is tried once, wrapping: with 4 controls and the sender at 3, steps 1 to 4
        // visit 0, 1, 2, then 3.
        for (int step = 1; step <= n; ++step) {
            QWidget* w = chain[(pos + step) % n];
            if (isReachable(w)) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
            // Reaching the sender again when it is itself unreachable ends the search.
            if (w == sender) return false;
        }
        return false;
    }
    if (key == KeyUp) {
        // The backward search stops at the first control, so Up on the first one leaves the focus
        // where it is.
        for (int i = pos - 1; i >= 0; --i)
            if (isReachable(chain[i])) {
                chain[i]->setFocus(Qt::BacktabFocusReason);
                return true;
            }
        return false;
    }
    return false;
}

// With the dialog as parent, the filter is deleted together with the dialog.
DialogKeys::DialogKeys(QDialog* dialog, const QList<QWidget*>& chain, const QList<QWidget*>& escapeOnly)
    : QObject(dialog), m_dialog(dialog)
{
    for (QWidget* w : chain) {
        // Held as QPointer, so a control deleted while the dialog lives becomes null rather than
        // dangling.
        m_chain << w;
        // Buttons are targets of the chain only: Enter on a button presses it.
        if (!qobject_cast<QAbstractButton*>(w)) w->installEventFilter(this);
    }
    for (QWidget* w : escapeOnly) w->installEventFilter(this);
}

QList<QWidget*> DialogKeys::chain() const
{
    QList<QWidget*> out;
    for (const auto& w : m_chain) out << w.data();
    return out;
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are examined; every other event passes on untouched.
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    const quint16 key = navKeyOf(static_cast<QKeyEvent*>(event));
    if (!w || key == 0) return false;
    // Escape is handled before any other test, so it closes the dialog from every watched control,
    // multi-line and escapeOnly fields included.
    if (key == KeyEscape) {
        m_dialog->reject();
        return true;
    }
    // beforeNavigate runs before the multi-line test, so it can claim Enter even in a text box.
    if (beforeNavigate && beforeNavigate(w, key)) return true;
    // A multi-line field keeps Enter and the arrows for itself.
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return false;
    // A list keeps its arrows; Enter still moves on.
    if (qobject_cast<QComboBox*>(w) && (key == KeyUp || key == KeyDown)) return false;
    const QList<QWidget*> chain = this->chain();
    // escapeOnly fields are watched but are not in the chain, so Enter and the arrows stay with
    // them.
    if (!chain.contains(w)) return false;
    return NavigateKey(w, key, chain);
}

bool ConfirmSave()
{
    return messages().ask(" Voulez-vous confirmer l'enregistrement des modifications    ?     ", "Enregistrer",
                          MsgIcon::Question, int(MsgButton::Yes) | int(MsgButton::No), MsgButton::Yes)
        == MsgButton::Yes;
}

bool ConfirmNewRecord(const QString& kind)
{
    const QString text = QString::fromUtf8("Créer un Nouveau enregistrement de type (") + kind + ")." + "\r\n\r\n"
        + "IMPORTANT :" + "\r\n" + QString::fromUtf8("Pour éviter la création d'un double enregistrement de type (")
        + kind + ")," + QString::fromUtf8(" Assurez vous que celui-ci est inexistant avant de continuer cette procédure.")
        + " Annulez puis utiliser l'utilitaire de recherche approprier pour localiser"
        + QString::fromUtf8(" et sélectionner l'enregistrement voulu s'il existe.") + " Sinon cliquez sur le bouton "
        + "\"Ok\"" + " pour continuer." + "\r\n";
    // Cancel is the default button, so pressing Enter on the box creates nothing.
    return messages().ask(text, QString::fromUtf8("Créer"), MsgIcon::Question, int(MsgButton::Ok) | int(MsgButton::Cancel),
                          MsgButton::Cancel)
        == MsgButton::Ok;
}

int GetComboCode(const QComboBox* picker)
{
    if (!picker || picker->currentIndex() < 0) return 0;
    QString text = picker->currentText();
    bool ok = false;
    // "00012- label" splits to "00012", which gives 12; a text without a dash is parsed whole, and
    // text that is not a number gives 0.
    const int code = SplitFirst(text, '-').trimmed().toInt(&ok);
    return ok ? code : 0;
}

void StackPanels(int top, int gap, const QList<QWidget*>& panels, bool visible)
{
    // Hidden panels still move: with top 10, gap 5 and heights 30 and 20, the panels land at 10
    // and 45.
    int y = top;
    for (QWidget* p : panels) {
        p->move(p->x(), y);
        p->setVisible(visible);
        y += p->height() + gap;
    }
    // The focus goes to the first panel only when the panels are being shown.
    if (visible && !panels.isEmpty()) panels.first()->setFocus();
}

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // Null when no window of the application is active.
    return QApplication::activeWindow();
}

namespace {
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        const QString upper = input.toUpper();
        if (upper != input) {
            // The cursor moves by the change in length: "ß" becomes "SS", one character longer, so
            // the cursor moves one place on, bounded to the text.
            pos = qBound(0, pos + int(upper.size() - input.size()), int(upper.size()));
            input = upper;
        }
        // Nothing is ever rejected; only the case changes.
        return Acceptable;
    }
};
} // namespace

void makeUpperCaseEntry(QLineEdit* box)
{
    // The box becomes the validator's parent and deletes it.
    box->setValidator(new UpperCaseValidator(box));
}

MsgButton WidgetMessages::ask(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                              MsgButton defaultButton)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    // The program writes line ends as "\r\n"; the box is given "\n".
    box.setText(QString(text).replace("\r\n", "\n"));
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    const std::pair<MsgButton, QMessageBox::StandardButton> map[] = {
        {MsgButton::Ok, QMessageBox::Ok}, {MsgButton::Cancel, QMessageBox::Cancel},
        {MsgButton::Yes, QMessageBox::Yes}, {MsgButton::No, QMessageBox::No}};
    QMessageBox::StandardButtons std;
    for (const auto& [ours, theirs] : map)
        if (buttons & int(ours)) std |= theirs;
    box.setStandardButtons(std);
    for (const auto& [ours, theirs] : map)
        if (ours == defaultButton) box.setDefaultButton(theirs);
    const int chosen = box.exec();
    for (const auto& [ours, theirs] : map)
        if (chosen == theirs) return ours;
    // An answer outside the four maps to Cancel when offered, else No, else Ok.
    return buttons & int(MsgButton::Cancel) ? MsgButton::Cancel : buttons & int(MsgButton::No) ? MsgButton::No : MsgButton::Ok;
}

QString FileDialogs::openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialogs::saveFile(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter)
{
    // Qt asks nothing when the chosen file already exists.
    return QFileDialog::getSaveFileName(parent, caption, fileName, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

namespace {
FileDialogs g_defaultDialogs;
FileDialogs* g_dialogs = nullptr;
}
// Only the pointer is stored: the caller keeps ownership, and setFileDialogs(nullptr) brings back
// the default.
FileDialogs& fileDialogs() { return g_dialogs ? *g_dialogs : g_defaultDialogs; }
void setFileDialogs(FileDialogs* dialogs) { g_dialogs = dialogs; }

QString ScriptedFileDialogs::openFile(QWidget*, const QString&, const QString& dir, const QString&)
{
    // Every call is logged, answered or not; answers are used in order, and an empty queue gives
    // an empty name, read as a cancel.
    askedDirs << dir;
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

QString ScriptedFileDialogs::saveFile(QWidget*, const QString&, const QString& fileName, const QString&)
{
    // For a save, the suggested file name is logged in place of a directory.
    askedDirs << fileName;
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

} // namespace tomelia
