#pragma once
// What the widget tests share: a temporary profile and scripted message boxes around each
// test, and the driving of modal dialogs (which block until a timer acts on them).
#include "TestDossier.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace testing {

// Rejects whatever modal dialogs are still up, so that a failing test does not hang.
inline void closeModalDialogs()
{
    for (int guard = 0; guard < 10; ++guard) {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        d->reject();
    }
}

// Runs `step` on the modal dialog named `name` once it is up. A failing step closes
// whatever is still open, so that the test ends instead of waiting for a person.
inline void whenShown(const QString& name, const std::function<void(QDialog*)>& step, int tries = 300)
{
    QTimer::singleShot(tries == 300 ? 0 : 10, [=] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && d->objectName() == name) {
            step(d);
            if (QTest::currentTestFailed()) closeModalDialogs();
        } else if (tries > 0) {
            whenShown(name, step, tries - 1);
        } else {
            closeModalDialogs();
            QFAIL(qPrintable(name + " did not show"));
        }
    });
}

template <class T>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("%s has no %s", qPrintable(w->objectName()), qPrintable(name));
    return c;
}

// Types as the keyboard does, one key event per character (Arabic and accents included:
// QTest's own key clicks know only ASCII).
inline void type(QWidget* field, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
}

// Replaces the text of a line edit of the dialog, typed.
inline void retype(QWidget* d, const QString& box, const QString& text)
{
    auto* e = child<QLineEdit>(d, box);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    type(e, text);
}

inline void click(QWidget* d, const QString& button) { child<QAbstractButton>(d, button)->click(); }

// Base of a widget test: message boxes answer from m_messages for the whole run, and
// each test gets a fresh temporary folder whose profile stands in for the workstation's.
class GuiCase : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tomelia::TQVProfile> m_profile;
    tomelia::ScriptedMessages m_messages;

    // From initTestCase.
    void startSession()
    {
        QVERIFY2(QFileInfo::exists(modelPath()), "TOMELIA_MODEL names no model dossier");
        tomelia::setMessageService(&m_messages);
    }
    // From cleanupTestCase.
    void endSession() { tomelia::setMessageService(nullptr); }

    // From init: the folder and its profile, with LANGUE set when one is given.
    void openProfile(const QString& langue = {})
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_profile = std::make_unique<tomelia::TQVProfile>(m_dir->filePath("Profile.txt"));
        tomelia::setProfile(m_profile.get());
        if (!langue.isEmpty()) m_profile->SetValue("LANGUE", langue);
    }
    // From cleanup, once the dossier is closed.
    void closeProfile()
    {
        tomelia::setProfile(nullptr);
        m_profile.reset();
        m_dir.reset();
    }
    void forgetMessages()
    {
        m_messages.asked.clear();
        m_messages.answers.clear();
    }
};

} // namespace testing
