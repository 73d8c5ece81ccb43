#pragma once
// The main window: menus, tool bar and the action table through which every function of
// the program is reached, the connection state, the logged-in user and the background.
#include "data/Dossier.h"
#include <QMainWindow>
#include <QHash>

class QLabel;
class QTimer;
class QMenu;

namespace tomelia {

class Tfdb;
class TQVClock32;

class TFTomelia : public QMainWindow {
    Q_OBJECT
public:
    explicit TFTomelia(Tfdb& db, const QString& commandLine, QWidget* parent = nullptr);
    ~TFTomelia() override;

    void Refresh();
    void Show_Info(bool visible);
    // The connect attempt counter (the tag of Action_connect).
    int connectAttempts() const { return m_ctx.attempts; }
    void setConnectAttempts(int n) { m_ctx.attempts = n; }
    QAction* action(const QString& objectName) const { return m_actions.value(objectName); }
    QList<QAction*> ActionList1() const { return m_actionList; }
    Tfdb& db() { return m_db; }
    ConnectContext& connectContext() { return m_ctx; }
    // Starts the one-shot timer that connects once the window is on screen.
    void startConnectTimer();

    // Windows of later subsystems plug their entry operations in here; until then
    // their actions exist, follow the connection state and do nothing.
    void setActionHandler(const QString& objectName, std::function<void()> handler);

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildCentral();
    void loadBackground();
    void Action_connectExecute();
    void Action_disconnectExecute();
    void Action_save_databaseExecute();
    void Action_restore_databaseExecute();
    void Action_arriere_planExecute();
    void Action_exitExecute();

    Tfdb& m_db;
    ConnectContext m_ctx;
    QHash<QString, QAction*> m_actions;
    QList<QAction*> m_actionList;
    QHash<QString, std::function<void()>> m_handlers;
    QMenu* m_pmEmprunt = nullptr;
    QLabel* m_label14 = nullptr;
    QLabel* m_l0 = nullptr;
    QLabel* m_l1 = nullptr;
    QWidget* m_p0 = nullptr;
    QLabel* m_image4 = nullptr;
    QWidget* m_chart = nullptr;
    QTimer* m_timer1 = nullptr;
    TQVClock32* m_clock = nullptr;
};

} // namespace tomelia
