/*
 * Edits a copy of the user table held in m_users, made of names, levels and password hashes, shown
 * in three columns. Each button triggers a QAction that carries the slot and its shortcut. Every
 * change to m_users is followed by Load, which rebuilds the table and selects a row again, because
 * the slots find their user through selectedRow. Edits stay in memory until OK, where ConfirmSave
 * decides whether the dialog counts as accepted, and Edit_Users then writes the list back. A level
 * "A" user is kept: Ajouter forces "A" when there is none, Modifier locks the last one, and
 * Supprimer refuses to delete it while other users remain.
 */
#include "users/UFUserList.h"
#include "settings/DialogHelpers.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "users/UFChangePassword.h"
#include "users/UFUpdateUser.h"
#include "users/UserWidgets.h"
#include "ui_UFUserList.h"
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>

namespace tomelia {

namespace {

QIcon userIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 100, 160));
    p.drawEllipse(QRectF(5, 1, 6, 6));
    // Angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the ellipse;
    // the rectangle reaches below the 16-pixel pixmap, so only that half shows.
    p.drawPie(QRectF(2, 8, 12, 14), 0, 180 * 16);
    return QIcon(pm);
}

QTableWidgetItem* cell(const QString& text, bool centred, const QIcon& icon = QIcon())
{
    auto* item = new QTableWidgetItem(icon, text);
    if (centred) item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

TFUserList::TFUserList(const UserLists& users, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFUserList>()), m_users(users)
{
    ui->setupUi(this);
    ui->LV->setColumnWidth(0, 250);
    ui->LV->setColumnWidth(1, 75);
    ui->LV->setColumnWidth(2, 90);
    ui->LV->horizontalHeader()->setStretchLastSection(false);
    ui->LV->viewport()->installEventFilter(this);

    // Creates a named action with an optional shortcut, runs the slot when the action fires, and
    // lets the button's click trigger the action.
    auto action = [this](const char* name, const QString& text, const QKeySequence& key, QPushButton* button,
                         void (TFUserList::*slot)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        return a;
    };
    Action_ajouter = action("Action_ajouter", "Ajouter", QKeySequence(Qt::Key_Insert), ui->B1, &TFUserList::Ajouter);
    Action_modifier = action("Action_modifier", "Modifier", QKeySequence(Qt::CTRL | Qt::Key_U), ui->B2, &TFUserList::Modifier);
    Action_supprimer = action("Action_supprimer", "Supprimer", QKeySequence(Qt::Key_Delete), ui->B3, &TFUserList::Supprimer);
    Action_pwd = action("Action_pwd", "Mot de Passe", QKeySequence(), ui->B4, &TFUserList::MotDePasse);

    connect(ui->LV, &QTableWidget::itemSelectionChanged, this, &TFUserList::Refresh);
    // m_accepted becomes run's result, so a refused ConfirmSave closes the dialog as rejected.
    connect(ui->BOk, &QPushButton::clicked, this, [this] {
        m_accepted = ConfirmSave();
        done(m_accepted ? Accepted : Rejected);
    });
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    Load();
    Refresh();
}

TFUserList::~TFUserList() = default;

bool TFUserList::run()
{
    m_accepted = false;
    exec();
    return m_accepted;
}

int TFUserList::selectedRow() const
{
    const QModelIndexList rows = ui->LV->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TFUserList::selectRow(int row)
{
    if (row >= 0 && row < ui->LV->rowCount()) ui->LV->selectRow(row);
}

void TFUserList::Load()
{
    // Read before the table is rebuilt, then clamped to the new row count: with 5 rows and row 4
    // selected, deleting it leaves n = 4, and row 3 is selected.
    int selected = selectedRow();
    const int n = int(m_users.count());
    // Static, so the icon is drawn only on the first Load.
    static const QIcon icon = userIcon();
    ui->LV->clearSelection();
    ui->LV->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        ui->LV->setItem(i, 0, cell(m_users.names[i], false, icon));
        // value(i) gives empty text when there are fewer levels or passwords than names.
        ui->LV->setItem(i, 1, cell(m_users.priorites.value(i), true));
        // "~" marks a user with no password.
        ui->LV->setItem(i, 2, cell(m_users.passwords.value(i).isEmpty() ? "~" : "Oui", true));
    }
    if (n > 0) {
        if (selected >= n) selected = n - 1;
        if (selected < 0) selected = 0;
        selectRow(selected);
    }
}

void TFUserList::Refresh()
{
    const bool rows = ui->LV->rowCount() > 0;
    // The actions and buttons depend only on whether the table has rows, not on whether one is
    // selected.
    for (QAction* a : {Action_modifier, Action_supprimer, Action_pwd}) a->setEnabled(rows);
    for (QPushButton* b : {ui->B2, ui->B3, ui->B4}) b->setEnabled(rows);
}

void TFUserList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->LV->setFocus();
    // Each time the dialog is shown, row 0 is selected, whatever row Load chose.
    selectRow(0);
}

bool TFUserList::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click edits the selected user, or adds a user when the table is empty; the event is
    // consumed.
    if (watched == ui->LV->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (ui->LV->rowCount() > 0) Modifier();
        else Ajouter();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFUserList::Ajouter()
{
    QString name, level = QStringLiteral("A");
    // The first user of a table is necessarily its administrator.
    if (!EditUser(name, level, CountAdmin() < 1)) return;
    // A name already present, ignoring case, is dropped without a message.
    if (m_users.names.contains(name, Qt::CaseInsensitive)) return;
    m_users.names << name;
    m_users.passwords << QString();
    m_users.priorites << level;
    Load();
    // Selects the new user, which is now the last row.
    selectRow(int(m_users.count()) - 1);
}

void TFUserList::Modifier()
{
    const int i = selectedRow();
    if (i < 0) return;
    QString name = m_users.names[i], level = m_users.priorites[i];
    const int admins = CountAdmin();
    // True when there is no administrator, or when this user is the only one; the form then keeps
    // the level at "A".
    const bool lastAdmin = admins == 0 || (admins == 1 && level == QLatin1String("A"));
    if (!EditUser(name, level, lastAdmin)) return;
    const QString key = trimBlanks(name).toUpper();
    for (int j = 0; j < m_users.count(); ++j)
        if (j != i && trimBlanks(m_users.names[j]).toUpper() == key) return;
    m_users.names[i] = name;
    m_users.priorites[i] = level;
    Load();
}

void TFUserList::Supprimer()
{
    const int i = selectedRow();
    if (i < 0) return;
    // The only administrator can be deleted only when no other user remains.
    if (CountAdmin() == 1 && m_users.priorites[i] == QLatin1String("A") && m_users.count() > 1) {
        messages().ask(QString::fromUtf8("Il y a un seul utilisateur de priorité \" A \", vous ne pouvez pas le supprimer."),
                       QStringLiteral("Information"), MsgIcon::Question, int(MsgButton::Ok), MsgButton::Ok);
        return;
    }
    const QString question = " Voulez-vous  Confirmer la Suppression de l'Utilisateur " + m_users.names[i] + "  ? ";
    if (messages().ask(question, QStringLiteral("Confirmation"), MsgIcon::Question,
                       int(MsgButton::Ok) | int(MsgButton::Cancel), MsgButton::Cancel)
        != MsgButton::Ok)
        return;
    m_users.names.removeAt(i);
    m_users.passwords.removeAt(i);
    m_users.priorites.removeAt(i);
    Load();
    Refresh();
}

void TFUserList::MotDePasse()
{
    const int i = selectedRow();
    if (i < 0) return;
    // Passwords set here are normalised to a width of 8.
    const int width = 8;
    const std::optional<QString> typed = EditPassword(m_users.passwords[i], m_users.names[i], width);
    if (!typed) return;
    const QString hash = hashPassword(normalizePassword(*typed, width));
    if (hash.isEmpty()) {
        showMessage(QString::fromUtf8("Le mot de passe n'a pas pu être chiffré ; l'ancien reste en vigueur."));
        return;
    }
    // Kept in memory only; it reaches the table when the list is accepted.
    m_users.passwords[i] = hash;
    Load();
}

bool Edit_Users(Engine& connection)
{
    TFUserList list(readUserList(connection), dialogParent());
    // Nothing is written when the dialog is cancelled or ConfirmSave refuses.
    if (!list.run()) return false;
    return writeUserList(connection, list.users());
}

} // namespace tomelia
