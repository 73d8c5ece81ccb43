/*
 * Shows a masked password prompt. AskPassword gives the typed text when the prompt is accepted and
 * nothing when it is cancelled; checking the password is left to its caller.
 */
#include "users/UFPWD.h"
#include "users/UserWidgets.h"
#include "ui_UFPWD.h"

namespace tomelia {

TFPWD::TFPWD(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFPWD>())
{
    ui->setupUi(this);
    users::maskWithStars(ui->Epwd);
    connect(ui->Bok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Bannuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->Epwd->setFocus();
}

TFPWD::~TFPWD() = default;

QString TFPWD::text() const { return ui->Epwd->text(); }

std::optional<QString> AskPassword()
{
    TFPWD form(dialogParent());
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    // Returned as typed, neither trimmed nor put in capitals.
    return form.text();
}

} // namespace tomelia
