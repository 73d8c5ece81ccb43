#pragma once
// Small pieces the user dialogs share.
#include "settings/DialogHelpers.h"
#include <QAbstractButton>
#include <QLineEdit>

namespace tomelia::users {

// Passwords show as "*" whatever mask character the style would pick.
inline void maskWithStars(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

// DialogKeys moves on when Enter reaches the accept button of a chain; the person expects
// Enter on a focused button to press it.
inline bool pressOnEnter(QWidget* w, quint16 key)
{
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button || key != KeyEnter) return false;
    if (button->isEnabled()) button->click();
    return true;
}

} // namespace tomelia::users
