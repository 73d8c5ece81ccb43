/*
 * Builds the main window from a table of actions. Each row becomes a QAction stored under its
 * object name. When triggered, the action looks up a handler under that name in m_handlers, so
 * handlers registered later through setActionHandler take effect without rewiring. Menus and the
 * tool bar only reuse these actions, so enabling or disabling an action changes all of its copies.
 * Refresh applies the connected or disconnected state to the title, the central panel, the actions
 * and the user labels. The constructor fills the connect context with callbacks and builds the
 * interface. A one-shot timer, armed by startConnectTimer, then fires Action_connect.
 */
#include "app/UFTomelia.h"
#include "app/TQVClock32.h"
#include "data/Backup.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "reference/UFConfig.h"
#include "collection/UFFind_ouvrage.h"
#include "collection/UFOuvrage.h"
#include "settings/AppPaths.h"
#include "settings/DialogHelpers.h"
#include "settings/UQVProfile.h"
#include "settings/Platform.h"
#include "settings/UFOptions.h"
#include "users/Users.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tomelia {

namespace {
// One row per action: object name, menu caption, tool-bar text, optional shortcut and a standard
// style icon.
struct ActionDef {
    const char* name;
    const char* caption;
    const char* toolLabel;   // empty when the action has no tool-bar button
    QKeySequence key;
    QStyle::StandardPixmap icon;
};

// The action table: captions as the menus show them, tool-bar labels, shortcuts.
const ActionDef kActions[] = {
    {"Action_connect", "Connect to Database", "Connect", QKeySequence("Ctrl+C"), QStyle::SP_DriveNetIcon},
    {"Action_disconnect", "Disconnect from Database", "Disconnect", QKeySequence("Ctrl+F"), QStyle::SP_DialogCloseButton},
    {"Action_save_database", "Sauvegarder la Base de Données", "", {}, QStyle::SP_DialogSaveButton},
    {"Action_restore_database", "Restaurer la base de données", "", {}, QStyle::SP_BrowserReload},
    {"Action_ouvrages", "Prise en charge des Ouvrages", "قائمة الكتب", QKeySequence("Ctrl+U"), QStyle::SP_FileDialogListView},
    {"Action_Adherents", "Prise en charge des Adherents", "المشاركين", {}, QStyle::SP_DirHomeIcon},
    {"Action_ouvrage_emprunt", "Emprunt un ouvrage à un Adhérent", "إستعارة", QKeySequence(Qt::Key_F4), QStyle::SP_ArrowForward},
    {"Action_ouvrage_restitution", "Restitution de l'ouvrage", "", QKeySequence(Qt::Key_F5), QStyle::SP_ArrowBack},
    {"Action_Emprunt_show", "Afficher la liste des ouvrages empruntés", "", {}, QStyle::SP_FileDialogDetailedView},
    {"Action_imprimer", "Imprimer", "الطباعة", QKeySequence("Ctrl+P"), QStyle::SP_FileIcon},
    {"Action_cherche_ouvrages", "Recherche des Ouvrages", "بحث", {}, QStyle::SP_FileDialogContentsView},
    {"Action_config", "Config", "Config", {}, QStyle::SP_FileDialogInfoView},
    {"Action_options", "Options", "Options", {}, QStyle::SP_ComputerIcon},
    {"Action_statistique", "Stat", "Stat", {}, QStyle::SP_DesktopIcon},
    {"Action_utilisateur", "Utilisateurs", "", {}, QStyle::SP_DirLinkIcon},
    {"Action_calc", "Calc", "", {}, QStyle::SP_TitleBarMenuButton},
    {"Action_arriere_plan", "Changer Arrière-plan", "", {}, QStyle::SP_DirOpenIcon},
    {"Action_exit", "Exit", "Exit", QKeySequence("Ctrl+Q"), QStyle::SP_DialogCancelButton},
};

// File-type filter of the save dialog: dossier files first, then all files.
const char* const kFilterSD = "MDB (*.mdb);;Tous les fichiers (*.*)";
// Background picture name in the home folder, read by loadBackground and replaced by
// Action_arriere_planExecute.
const QString kBackground = QStringLiteral("ap.jpg");
}

TFTomelia::TFTomelia(Tfdb& db, const QString& commandLine, QWidget* parent) : QMainWindow(parent), m_db(db)
{
    setObjectName("FTomelia");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    m_ctx.commandLine = commandLine;
    m_ctx.databasesDir = databasesDir();
    m_ctx.modelPath = modelDossierPath();
    // The connect code asks for a dossier file through this callback, starting in the given
    // folder.
    m_ctx.chooseFile = [this](const QString& dir) { return fileDialogs().openFile(this, QString(), dir, QString()); };
    m_ctx.refresh = [this] { Refresh(); };
    m_ctx.createCache = [](Tfdb& db) { CreateBiblInf(db); };
    // Unlike createCache, which receives the database as a parameter, this callback always frees
    // the cache of the window's own m_db.
    m_ctx.freeCache = [this] { FreeBiblInf(m_db); };
    m_ctx.reportError = [](const QString& m) {
        messages().ask(m, QString(), MsgIcon::Warning, int(MsgButton::Ok), MsgButton::Ok);
    };

    buildActions();
    buildMenus();
    buildToolBar();
    buildCentral();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName("Timer1");
    m_timer1->setSingleShot(true);
    // 10 ms after startConnectTimer the timer fires once and triggers Action_connect through the
    // action, so the registered handler runs.
    m_timer1->setInterval(10);
    connect(m_timer1, &QTimer::timeout, this, [this] {
        m_timer1->stop();
        action("Action_connect")->trigger();
    });

    loadBackground();
    // Runs last because it needs the actions, labels and panel built above; it starts every action
    // except connect and exit in the disabled state.
    Refresh();
}

TFTomelia::~TFTomelia() = default;

void TFTomelia::buildActions()
{
    for (const ActionDef& d : kActions) {
        auto* a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(d.name);
        // An empty tool label leaves the icon text unset, so Qt falls back to the caption when the
        // action appears as a button.
        if (*d.toolLabel) a->setIconText(QString::fromUtf8(d.toolLabel));
        else a->setIconText(QString());
        if (!d.key.isEmpty()) a->setShortcut(d.key);
        a->setIcon(style()->standardIcon(d.icon));
        m_actions.insert(d.name, a);
        m_actionList << a;
        const QString name = d.name;
        // The handler is looked up by name at click time; a name with no handler makes the action
        // a no-op. The name is copied into the lambda so each action keeps its own.
        connect(a, &QAction::triggered, this, [this, name] {
            if (auto h = m_handlers.value(name)) h();
        });
    }
    setActionHandler("Action_connect", [this] { Action_connectExecute(); });
    setActionHandler("Action_disconnect", [this] { Action_disconnectExecute(); });
    setActionHandler("Action_save_database", [this] { Action_save_databaseExecute(); });
    setActionHandler("Action_restore_database", [this] { Action_restore_databaseExecute(); });
    setActionHandler("Action_arriere_plan", [this] { Action_arriere_planExecute(); });
    setActionHandler("Action_exit", [this] { Action_exitExecute(); });
    setActionHandler("Action_options", [] { Show_Options(); });
    setActionHandler("Action_calc", [] { RunCalculator(); });
    setActionHandler("Action_config", [] { Show_Config(); });
    setActionHandler("Action_ouvrages", [this] {
        Show_Ouvrages(m_db, [this] { action("Action_imprimer")->trigger(); });
    });
    setActionHandler("Action_cherche_ouvrages", [this] { Find_Ouvrages(m_db, false); });
    setActionHandler("Action_utilisateur", [this] {
        // A user passing the "A" priority check manages all users; anyone else can only change
        // their own password.
        if (CheckPriorite("A", false)) Edit_Users(m_db.connection());
        else Change_Password(m_db.connection());
    });
    setActionHandler("Action_Emprunt_show", [this] {
        // "Show_List_emprunt" is not in the action table, so this does something only after
        // another part registers a handler under that name.
        if (auto h = m_handlers.value("Show_List_emprunt")) h();
        // Back to the normal state: the drop-down button shows released.
        for (QAction* a : m_actionList) a->setChecked(false);
        QApplication::processEvents();
    });
}

// Inserting under an existing name replaces the earlier handler.
void TFTomelia::setActionHandler(const QString& objectName, std::function<void()> handler)
{
    m_handlers.insert(objectName, std::move(handler));
}

void TFTomelia::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    // In an item list an empty string stands for a separator.
    auto add = [&](const char* title, std::initializer_list<const char*> items) {
        QMenu* m = bar->addMenu(QString::fromUtf8(title));
        for (const char* item : items) {
            if (!*item) m->addSeparator();
            else m->addAction(action(item));
        }
        return m;
    };
    add("Bases de Données", {"Action_connect", "Action_disconnect", "", "Action_save_database", "Action_restore_database",
                             "", "Action_exit"});
    QMenu* maj = bar->addMenu(QString::fromUtf8("Mises à Jours"));
    maj->addAction(action("Action_ouvrages"));
    maj->addAction(action("Action_Adherents"));
    // Same action, longer caption in this menu.
    auto* configItem = maj->addAction("Configuration (Diverses tables)");
    configItem->setObjectName("MenuConfiguration");
    // The longer menu item forwards its trigger to Action_config. It mirrors enabledChanged, so
    // after the first Refresh it follows the config action's state.
    connect(configItem, &QAction::triggered, action("Action_config"), &QAction::trigger);
    connect(action("Action_config"), &QAction::enabledChanged, configItem, &QAction::setEnabled);
    maj->addSeparator();
    maj->addAction(action("Action_cherche_ouvrages"));
    add("Prêts", {"Action_ouvrage_emprunt", "Action_ouvrage_restitution", "", "Action_Emprunt_show"});
    add("Editions", {"Action_imprimer"});
    add("Divers", {"Action_calc", "Action_statistique"});
    add("Options", {"Action_options", "Action_utilisateur", "Action_arriere_plan"});
}

void TFTomelia::buildToolBar()
{
    QToolBar* tb = addToolBar("ToolBar1");
    tb->setObjectName("ToolBar1");
    tb->setMovable(false);
    tb->setIconSize(QSize(24, 24));
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Drop-down of the loan button: borrow, return, and the list of borrowed works.
    m_pmEmprunt = new QMenu(this);
    m_pmEmprunt->setObjectName("PMEmprunt");
    m_pmEmprunt->addAction(action("Action_ouvrage_emprunt"));
    m_pmEmprunt->addAction(action("Action_ouvrage_restitution"));
    m_pmEmprunt->addSeparator();
    m_pmEmprunt->addAction(action("Action_Emprunt_show"));
    for (const char* name : {"Action_connect", "Action_disconnect", "", "Action_ouvrages", "Action_Adherents",
                             "Action_ouvrage_emprunt", "Action_imprimer", "Action_cherche_ouvrages", "Action_config",
                             "Action_options", "Action_statistique", "", "Action_exit"}) {
        if (!*name) {
            tb->addSeparator();
            continue;
        }
        tb->addAction(action(name));
        // MenuButtonPopup splits the borrow button: the main part triggers the borrow action and
        // the arrow opens m_pmEmprunt.
        if (qstrcmp(name, "Action_ouvrage_emprunt") == 0) {
            auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(action(name)));
            button->setMenu(m_pmEmprunt);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // The expanding spacer pushes the clock frame to the right end of the tool bar.
    auto* spacer = new QWidget(tb);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tb->addWidget(spacer);
    auto* frame = new QWidget(tb);
    frame->setObjectName("FrameTime1");
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(4, 0, 4, 0);
    h->addWidget(new QLabel("Time :", frame));
    m_clock = new TQVClock32(frame);
    h->addWidget(m_clock);
    tb->addWidget(frame);
}

void TFTomelia::buildCentral()
{
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* strip = new QWidget(central);
    strip->setObjectName("PTitle");
    strip->setAutoFillBackground(true);
    QPalette sp = strip->palette();
    sp.setColor(QPalette::Window, QColor(32, 48, 96));
    sp.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(sp);
    auto* h = new QHBoxLayout(strip);
    m_label14 = new QLabel(QString::fromUtf8("Logiciel de Gestion de la bibliothèque -  Version 1.00"), strip);
    m_label14->setObjectName("Label14");
    m_l0 = new QLabel("-  CURRENT USERNAME :", strip);
    m_l0->setObjectName("L0");
    m_l1 = new QLabel(strip);
    m_l1->setObjectName("L1");
    QFont bold = m_label14->font();
    bold.setBold(true);
    for (QLabel* l : {m_label14, m_l0, m_l1}) l->setFont(bold);
    h->addWidget(m_label14);
    h->addWidget(m_l0);
    h->addWidget(m_l1);
    h->addStretch();
    v->addWidget(strip);

    m_p0 = new QWidget(central);
    m_p0->setObjectName("P0");
    m_p0->setAutoFillBackground(true);
    QPalette black = m_p0->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_p0->setPalette(black);
    auto* pv = new QVBoxLayout(m_p0);
    pv->setContentsMargins(0, 0, 0, 0);
    m_image4 = new QLabel(m_p0);
    m_image4->setObjectName("Image4");
    m_image4->setScaledContents(true);
    // With Ignored size policy the picture never sets the window's size; setScaledContents
    // stretches it over the whole panel.
    m_image4->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pv->addWidget(m_image4);
    // The readers chart lives here hidden; the statistics window borrows it.
    m_chart = new QWidget(m_p0);
    m_chart->setObjectName("DBChart1");
    m_chart->hide();
    auto* load = new QPushButton("Load", m_p0);
    load->setObjectName("BitBtn7");
    load->hide();
    // Stretch factor 1 gives the panel all the height left below the title strip.
    v->addWidget(m_p0, 1);
    setCentralWidget(central);
}

void TFTomelia::loadBackground()
{
    const QString file = homeDir() + '/' + kBackground;
    // Without the file the panel stays black; a file that fails to load as JPEG leaves it black as
    // well.
    if (!QFileInfo::exists(file)) return;
    QPixmap pm;
    if (pm.load(file, "JPG")) m_image4->setPixmap(pm);
}

void TFTomelia::Refresh()
{
    bool connected = false;
    connected = m_db.isConnected();
    QString caption = "Tomelia version 1.20";
    // When connected, the dossier path is appended to the title after " /Database=".
    if (connected) caption += " /Database=" + m_db.current_database;
    setWindowTitle(caption);
    m_p0->setVisible(connected);
    // Order matters: every action first follows the connection state, then connect is inverted and
    // exit forced on, so exit stays usable when disconnected.
    for (QAction* a : m_actionList) a->setEnabled(connected);
    action("Action_connect")->setEnabled(!connected);
    action("Action_exit")->setEnabled(true);
    action("Action_save_database")->setEnabled(connected);
    action("Action_restore_database")->setEnabled(connected);
    Show_Info(connected);
}

void TFTomelia::Show_Info(bool visible)
{
    m_l0->setVisible(visible);
    m_l1->setVisible(visible);
    if (visible) {
        m_l1->setText(currentUser().username);
        // With an empty username the "CURRENT USERNAME" prefix is hidden and L1 shows an empty
        // text.
        m_l0->setVisible(!currentUser().username.isEmpty());
    }
}

void TFTomelia::startConnectTimer()
{
    // Pending events are processed first so the maximized window is drawn before the connect
    // attempt starts.
    QApplication::processEvents();
    m_timer1->start();
}

void TFTomelia::Action_connectExecute()
{
    // The caption callback is reinstalled before each connect, so the connect code can write
    // progress into the window title.
    m_ctx.setCaption = [this](const QString& c) { setWindowTitle(c); };
    Connect(m_db, profile(), m_ctx);
}

void TFTomelia::Action_disconnectExecute() { Disconnect(m_db, &m_ctx); }

void TFTomelia::Action_save_databaseExecute()
{
    // Needs the "AB" priority; CheckPriorite's second argument is true here.
    if (!CheckPriorite("AB", true)) return;
    Engine& e = m_db.connection();
    // Only SQLite dossiers are saved by file copy; any other engine gets an explanatory message
    // and nothing is written.
    if (e.kind() != EngineKind::SQLite) {
        showMessage(QString::fromUtf8("Ce dossier est une base PostgreSQL partagée : sa sauvegarde se fait sur le "
                                      "serveur (pg_dump)."), "Sauvegarder");
        return;
    }
    const QString current = m_db.current_database;
    const QString target = fileDialogs().saveFile(this, QString::fromUtf8("Sauvegarder la Base de Données"), current, kFilterSD);
    // A cancelled dialog, or a target that is the open dossier itself, ends the action with
    // nothing written.
    if (target.isEmpty() || sameDossierFile(target, current)) return;
    QString error;
    if (!BackupDossier(e, target, &error))
        messages().ask(QString::fromUtf8("La sauvegarde a échoué :\r\n") + error, "Sauvegarder", MsgIcon::Warning,
                       int(MsgButton::Ok), MsgButton::Ok);
}

void TFTomelia::Action_restore_databaseExecute()
{
    if (!CheckPriorite("AB", true)) return;
    if (m_db.connection().kind() != EngineKind::SQLite) {
        showMessage(QString::fromUtf8("Ce dossier est une base PostgreSQL partagée : sa restauration se fait sur le "
                                      "serveur (pg_restore)."), "Restaurer");
        return;
    }
    const QString current = m_db.current_database;
    // The file dialog opens in the folder of the current dossier.
    const QString chosen = fileDialogs().openFile(this, QString(), QFileInfo(current).absolutePath(), QString());
    if (chosen.isEmpty() || sameDossierFile(chosen, current)) return;
    const QString target = restoreTarget(databasesDir(), chosen);
    // Disconnects first so the dossier file is not held open while it is replaced.
    action("Action_disconnect")->trigger();
    QApplication::processEvents();
    QString kept, error;
    // On failure only a warning is shown; the profile is still updated and a reconnect still
    // follows.
    if (!RestoreDossierFile(chosen, target, &kept, &error))
        messages().ask(QString::fromUtf8("La restauration a échoué :\r\n") + error, "Restaurer", MsgIcon::Warning,
                       int(MsgButton::Ok), MsgButton::Ok);
    // The connect action reads DATABASENAME, so it opens the restored target. The attempt counter
    // is reset to give it a fresh count.
    profile().SetValue("DATABASENAME", target);
    m_ctx.attempts = 0;
    action("Action_connect")->trigger();
    QApplication::processEvents();
}

void TFTomelia::Action_arriere_planExecute()
{
    const QString chosen = fileDialogs().openFile(this, QString(), QString(), QString());
    if (chosen.isEmpty()) return;
    const QString target = homeDir() + '/' + kBackground;
    // When the chosen file already is the background file, it is neither removed nor copied onto
    // itself.
    if (!sameDossierFile(chosen, target)) {
        // QFile::copy does not overwrite an existing file, so the old background is removed first.
        QFile::remove(target);
        QFile::copy(chosen, target);
    }
    QPixmap pm;
    if (pm.load(target, "JPG")) m_image4->setPixmap(pm);   // otherwise the previous picture stays
}

void TFTomelia::Action_exitExecute()
{
    // Disconnects through the action so the same handler as the menu runs before the window
    // closes.
    action("Action_disconnect")->trigger();
    QApplication::processEvents();
    close();
}

} // namespace tomelia
