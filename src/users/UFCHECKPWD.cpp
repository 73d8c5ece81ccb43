/*
 * Lets a person pick a user name and type its password, with three tries before the dialog gives
 * up. ChooseUser runs the dialog, checks the password again once the dialog has closed and, on
 * success, stores the name as LAST_USERNAME so that the next opening preselects it. The error
 * label LE is shown after a wrong try and hidden again at the next key pressed in either field.
 */
#include "users/UFCHECKPWD.h"
#include "settings/UQVProfile.h"
#include "users/Users.h"
#include "users/UserWidgets.h"
#include "ui_UFCHECKPWD.h"
#include <QEvent>

namespace tomelia {

TFCHECKPWD::TFCHECKPWD(const QStringList& names, const QStringList& passwords, int width, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFCHECKPWD>()), m_names(names), m_passwords(passwords), m_width(width)
{
    ui->setupUi(this);
    users::maskWithStars(ui->E1);
    ui->LE->hide();

    ui->E2->addItems(names);
    ui->E2->setCurrentIndex(names.isEmpty() ? -1 : 0);
    const QString last = profile().GetValue("LAST_USERNAME");
    if (!last.isEmpty())
        ui->E2->setCurrentIndex(ui->E2->findText(last, Qt::MatchFixedString));   // -1 when gone

    auto* keys = new DialogKeys(this, {ui->E2, ui->E1, ui->Bok});
    keys->beforeNavigate = users::pressOnEnter;
    // Installed after DialogKeys so that it sees every key first.
    ui->E2->installEventFilter(this);
    ui->E1->installEventFilter(this);

    // Choosing another user resets the counter, so each name gets its own three tries.
    connect(ui->E2, &QComboBox::currentIndexChanged, this, [this] { m_attempts = 0; });
    connect(ui->E2, &QComboBox::activated, this, [this] { ui->E1->setFocus(); });
    connect(ui->Bok, &QPushButton::clicked, this, &TFCHECKPWD::ok);
    connect(ui->Bannuler, &QPushButton::clicked, this, &QDialog::reject);

    ui->E1->clear();
    ui->E1->setFocus();
}

TFCHECKPWD::~TFCHECKPWD() = default;

bool TFCHECKPWD::eventFilter(QObject* watched, QEvent* event)
{
    // Only hides the label; returning the base result lets the key through.
    if (event->type() == QEvent::KeyPress) ui->LE->hide();
    return QDialog::eventFilter(watched, event);
}

int TFCHECKPWD::check() const { return findUser(m_names, m_passwords, m_width, ui->E2->currentText(), ui->E1->text()); }

QString TFCHECKPWD::chosenName() const { return ui->E2->currentText(); }

void TFCHECKPWD::ok()
{
    ++m_attempts;
    m_accepted = check() >= 0;
    // The third wrong try closes the dialog as rejected.
    if (m_accepted || m_attempts >= 3) {
        done(m_accepted ? Accepted : Rejected);
        return;
    }
    ui->E1->clear();
    ui->E1->setFocus();
    ui->LE->show();
}

int ChooseUser(const QStringList& names, const QStringList& passwords, int width)
{
    TFCHECKPWD form(names, passwords, width);   // no parent: centred on the screen
    form.exec();
    if (form.isAccepted()) {
        const int p = form.check();
        if (p >= 0) {
            profile().SetValue("LAST_USERNAME", form.chosenName());
            return p;
        }
    }
    // -2 covers both a cancelled dialog and three failed tries.
    return -2;
}

} // namespace tomelia
