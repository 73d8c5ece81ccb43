/*
 * Asks for the current password, then for the new one twice, and stores its hash. Fields open in
 * stages: only E1 is enabled while a password exists, E2 and E3 open once E1 is verified on Enter,
 * and BOk opens only once E3 matches E2 on Enter. enter is reached through the DialogKeys
 * beforeNavigate hook, paintLabels greys the labels of disabled fields, and the event filter bolds
 * the label of the focused field. Change_Password opens the user list instead when the table has
 * no rows, and updates the session only after the table write succeeds.
 */
#include "users/UFChangePassword.h"
#include "data/Dossier.h"
#include "data/Engine.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "users/Users.h"
#include "users/UserWidgets.h"
#include "ui_UFChangePassword.h"
#include <QEvent>

namespace tomelia {

TFChangePassword::TFChangePassword(const QString& current, const QString& userName, int width, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFChangePassword>()), m_current(trimBlanks(current)), m_width(width)
{
    ui->setupUi(this);
    if (!userName.isEmpty()) setWindowTitle("Mot de Passe ( " + userName + " )");
    for (QLineEdit* box : {ui->E1, ui->E2, ui->E3}) {
        users::maskWithStars(box);
        // A width of zero or less leaves the box at its default maximum length.
        if (width > 0) box->setMaxLength(width);
        box->installEventFilter(this);
    }
    // Whoever sets a password over an existing one must know that one first.
    const bool known = !m_current.isEmpty();
    ui->E1->setEnabled(known);
    ui->E2->setEnabled(!known);
    ui->E3->setEnabled(!known);
    ui->BOk->setEnabled(false);

    auto* keys = new DialogKeys(this, {ui->E1, ui->E2, ui->E3, ui->BOk});
    // Keys that pressOnEnter takes skip enter; for all other keys enter runs and the hook then
    // returns false.
    keys->beforeNavigate = [this](QWidget* w, quint16 key) {
        if (users::pressOnEnter(w, key)) return true;
        enter(w, key);
        return false;
    };
    // A confirmed pair that is edited afterwards must be confirmed again.
    for (QLineEdit* box : {ui->E2, ui->E3})
        connect(box, &QLineEdit::textEdited, this, [this] { ui->BOk->setEnabled(false); });
    connect(ui->BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    paintLabels();
    (known ? ui->E1 : ui->E2)->setFocus();
}

TFChangePassword::~TFChangePassword() = default;

QString TFChangePassword::newPassword() const { return trimBlanks(ui->E2->text()).toUpper(); }

bool TFChangePassword::enter(QWidget* box, quint16 key)
{
    if (key != KeyEnter) return false;
    if (box == ui->E1) {
        // A right password locks E1 and opens the new-password fields; a wrong one leaves E1
        // editable and the others closed.
        const bool right = passwordMatches(m_current, ui->E1->text(), m_width);
        ui->E1->setEnabled(!right);
        ui->E2->setEnabled(right);
        ui->E3->setEnabled(right);
    } else if (box == ui->E3) {
        const QString pw = trimBlanks(ui->E2->text()).toUpper();
        // Both entries are trimmed and put in capitals before comparing, so " abc" and "ABC"
        // match; an empty new password never confirms. On a mismatch both fields are cleared so
        // they must be typed again.
        const bool same = !pw.isEmpty() && pw == trimBlanks(ui->E3->text()).toUpper();
        ui->BOk->setEnabled(same);
        if (!same) {
            ui->E2->clear();
            ui->E3->clear();
        }
    }
    paintLabels();
    return true;
}

QLabel* TFChangePassword::labelOf(QObject* box) const
{
    // Null for any other object, which is why eventFilter tests the result.
    return box == ui->E1 ? ui->L1 : box == ui->E2 ? ui->L2 : box == ui->E3 ? ui->L3 : nullptr;
}

void TFChangePassword::paintLabels()
{
    for (QLineEdit* box : {ui->E1, ui->E2, ui->E3}) {
        QLabel* label = labelOf(box);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, box->isEnabled() ? QColor(Qt::black) : QColor(128, 128, 128));
        label->setPalette(pal);
    }
}

bool TFChangePassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (QLabel* label = labelOf(watched)) {
            QFont font = label->font();
            font.setBold(event->type() == QEvent::FocusIn);
            label->setFont(font);
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> EditPassword(const QString& currentPassword, const QString& userName, int width)
{
    TFChangePassword form(currentPassword, userName, width, dialogParent());
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.newPassword();
}

bool Change_Password(Engine& connection)
{
    // Only the first row is read: it tells whether the table has rows and whether it has a
    // password column.
    bool rows = false, hasPassword = false;
    auto q = RunQuery(connection, "select * from users");
    if (q && q->next()) {
        rows = true;
        hasPassword = q->indexOf("password") >= 0;
    }
    ReleaseQuery(q);
    if (!rows) return Edit_Users(connection);
    // Without a password column the width is 8.
    const int width = hasPassword ? passwordWidth(connection) : 8;

    CurrentUser& user = currentUser();
    const std::optional<QString> typed = EditPassword(user.password, user.username, width);
    if (!typed) return false;
    // An empty hash means hashing failed, and nothing is changed.
    const QString hash = hashPassword(normalizePassword(*typed, width));
    if (hash.isEmpty()) {
        showMessage(QString::fromUtf8("Le mot de passe n'a pas pu être chiffré ; l'ancien reste en vigueur."));
        return false;
    }
    // The session follows the table: a write that failed leaves the old password in both.
    if (!setUserPassword(connection, user.username, hash)) return false;
    // Changed only after the table write succeeded.
    user.password = hash;
    return true;
}

} // namespace tomelia
