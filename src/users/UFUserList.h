#pragma once
// The user list: users are added, changed, removed and given passwords in memory, and
// the table is rewritten as a whole when the administrator confirms.
#include "users/Users.h"
#include <QDialog>
#include <memory>

namespace Ui { class TFUserList; }
class QAction;

namespace tomelia {

class TFUserList : public QDialog {
    Q_OBJECT
public:
    explicit TFUserList(const UserLists& users, QWidget* parent = nullptr);
    ~TFUserList() override;

    // Shows the list modally; true when "Accept" was confirmed.
    bool run();
    const UserLists& users() const { return m_users; }
    int CountAdmin() const { return tomelia::CountAdmin(m_users.priorites); }

    void Load();
    void Refresh();
    void Ajouter();
    void Modifier();
    void Supprimer();
    void MotDePasse();

    QAction* Action_ajouter;
    QAction* Action_modifier;
    QAction* Action_supprimer;
    QAction* Action_pwd;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectedRow() const;
    void selectRow(int row);

    std::unique_ptr<Ui::TFUserList> ui;
    UserLists m_users;
    bool m_accepted = false;
};

} // namespace tomelia
