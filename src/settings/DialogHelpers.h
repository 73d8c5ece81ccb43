#pragma once
// Helpers every entry dialog shares: key navigation along a chain of controls, the
// standard confirmation boxes, picker codes, stacked panels, the parent of nested
// dialogs, and the widget-based message service.
#include "settings/Messages.h"
#include <QList>
#include <QObject>
#include <functional>
#include <QPointer>

class QComboBox;
class QDialog;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace tomelia {

// Virtual key codes the dialogs react to.
enum NavKey : quint16 { KeyEnter = 13, KeyEscape = 27, KeyUp = 38, KeyDown = 40 };

// Maps a Qt key event to the codes above (0 for any other key).
quint16 navKeyOf(const QKeyEvent* event);

// A control is reachable when it and every container above it are enabled and visible.
bool isReachable(const QWidget* w);

// Enter/Down move forward (wrapping), Up moves back (not wrapping). True when the focus moved.
bool NavigateKey(QWidget* sender, quint16 key, const QList<QWidget*>& chain);

// The dialog key convention: Escape closes the dialog (Cancel), then NavigateKey.
// Installs itself on each field; multi-line fields may be left out of the chain and
// listed in `escapeOnly` so that Escape still closes from them.
class DialogKeys : public QObject {
public:
    DialogKeys(QDialog* dialog, const QList<QWidget*>& chain, const QList<QWidget*>& escapeOnly = {});
    QList<QWidget*> chain() const;
    // Called before navigation; return true to consume the key (e.g. Enter handled by the dialog).
    std::function<bool(QWidget*, quint16)> beforeNavigate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* m_dialog;
    QList<QPointer<QWidget>> m_chain;
};

bool ConfirmSave();
bool ConfirmNewRecord(const QString& kind);
// Code at the start of the picker's selected line ("00012- label" gives 12); 0 when none.
int GetComboCode(const QComboBox* picker);
void StackPanels(int top, int gap, const QList<QWidget*>& panels, bool visible);

// Nested dialogs open over the window the person is working in: the active modal
// dialog, else the active window.
QWidget* dialogParent();

// Letters become capitals as they are typed or pasted; setText is left alone, so text
// put there by the program keeps its case.
void makeUpperCaseEntry(QLineEdit* box);

// Message boxes over the active window.
class WidgetMessages : public MessageService {
public:
    MsgButton ask(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                  MsgButton defaultButton) override;
};

// File dialogs go through one service too, so that tests can choose files.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter);
};
FileDialogs& fileDialogs();
void setFileDialogs(FileDialogs* dialogs);

// Files chosen from a queue; an empty entry means the person cancelled.
class ScriptedFileDialogs : public FileDialogs {
public:
    QStringList answers;
    QStringList askedDirs;
    QString openFile(QWidget*, const QString&, const QString& dir, const QString&) override;
    QString saveFile(QWidget*, const QString&, const QString& fileName, const QString&) override;
};

} // namespace tomelia
