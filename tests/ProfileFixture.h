#pragma once
// What the dossier tests without widgets share: one temporary folder for the run, a fresh
// profile in it for each test, and scripted message boxes.
#include "TestDossier.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace testing {

class ProfileCase : public QObject {
protected:
    QTemporaryDir m_dir;
    std::unique_ptr<tomelia::TQVProfile> m_profile;
    tomelia::ScriptedMessages m_messages;

    // From initTestCase.
    void startSession()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo::exists(modelPath()), "TOMELIA_MODEL names no model dossier");
        tomelia::setMessageService(&m_messages);
    }
    // From cleanupTestCase.
    void endSession() { tomelia::setMessageService(nullptr); }

    // From init: an empty profile (LANGUE set when one is given) and no scripted answers,
    // so that no test sees what the one before left.
    void openProfile(const QString& langue = {})
    {
        QFile::remove(m_dir.filePath("Profile.txt"));
        m_profile = std::make_unique<tomelia::TQVProfile>(m_dir.filePath("Profile.txt"));
        tomelia::setProfile(m_profile.get());
        if (!langue.isEmpty()) m_profile->SetValue("LANGUE", langue);
        m_messages.asked.clear();
        m_messages.answers.clear();
    }
    // From cleanup.
    void closeProfile()
    {
        tomelia::setProfile(nullptr);
        m_profile.reset();
    }
};

} // namespace testing
