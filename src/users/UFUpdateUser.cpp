/*
 * Edits one user's name and level, and EditUser writes both back only when the form is accepted.
 * The name is put in capitals as it is typed, and OK stays disabled while the name box is empty. A
 * locked form sets the level to "A" and disables the level list, so that level cannot be changed.
 */
#include "users/UFUpdateUser.h"
#include "users/UserWidgets.h"
#include "settings/Helpers.h"
#include "ui_UFUpdateUser.h"
#include <QValidator>

namespace tomelia {

namespace {
// Names are kept in capitals, shown so as they are typed.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
}

TFUpdateUser::TFUpdateUser(const QString& name, const QString& level, bool locked, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFUpdateUser>())
{
    ui->setupUi(this);
    ui->E1->setValidator(new UpperCase(ui->E1));
    ui->E1->setText(name.toUpper());
    // findText gives -1 for a level not in the list, which leaves no selection, and level() then
    // returns empty text.
    ui->E2->setCurrentIndex(ui->E2->findText(locked ? QStringLiteral("A") : level));
    ui->E2->setEnabled(!locked);
    ui->Bok->setEnabled(!ui->E1->text().isEmpty());

    auto* keys = new DialogKeys(this, {ui->E1, ui->E2, ui->Bok});
    keys->beforeNavigate = users::pressOnEnter;
    // Follows every change, including the validator's, so OK is enabled only while the box has
    // text.
    connect(ui->E1, &QLineEdit::textChanged, this, [this](const QString& t) { ui->Bok->setEnabled(!t.isEmpty()); });
    connect(ui->Bok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Bannuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->E1->setFocus();
}

TFUpdateUser::~TFUpdateUser() = default;

// Blanks are trimmed only here; the capitals come from the validator.
QString TFUpdateUser::name() const { return trimBlanks(ui->E1->text()); }
QString TFUpdateUser::level() const { return ui->E2->currentText(); }

bool EditUser(QString& name, QString& level, bool locked)
{
    TFUpdateUser form(name, level, locked, dialogParent());
    if (form.exec() != QDialog::Accepted) return false;
    name = form.name();
    level = form.level();
    return true;
}

} // namespace tomelia
