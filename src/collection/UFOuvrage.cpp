/*
 * Browses works by catalogue node: a tree of nodes on one side, and on the other a grid of the
 * works of the selected node. Selecting a tree item reopens db.db_ouvrages on that node's code.
 * The grid is a model over that dataset, and its current row and the dataset's current record
 * follow each other, with m_following stopping the echo. Buttons and the context menu share
 * QActions whose enabled state Refresh sets from the record count. Nodes can be added, renamed and
 * deleted; works can be added, edited on the work sheet, deleted, cut and pasted into the current
 * node. On closing, the selected node's code goes into the profile and is selected again at the
 * next opening, and Show_Ouvrages returns db_ouvrages to its idle query.
 */
#include "collection/UFOuvrage.h"
#include "collection/CatalogueRules.h"
#include "collection/UFFind_ouvrage.h"
#include "collection/UFMAJ_Ouvrage.h"
#include "collection/UFMAJ_Ouvrage2.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "reference/UFMAJ_catalog.h"
#include "settings/DialogHelpers.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "settings/UQVProfile.h"
#include "ui_UFOuvrage.h"
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace tomelia {

namespace {

// An item keeps its node pointer under kNodeRole and its code under kCodeRole, so it can still be
// found by code after the tree is rebuilt.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kCodeRole = Qt::UserRole + 1;

const QString kRoot = QString::fromLatin1(TListCatalogs::kRootCode);

bool askYesNo(const QString& text, const QString& caption)
{
    // No is the default button, so pressing Enter alone does not confirm.
    return messages().ask(text, caption, MsgIcon::Question, int(MsgButton::Yes) | int(MsgButton::No),
                          MsgButton::No)
        == MsgButton::Yes;
}

QString labelOf(const TCatalogInf* node)
{
    // A null node gives an empty label.
    return node ? GetLibelle(node->lib_fr, node->lib_ar, QStringLiteral("/")) : QString();
}

// A button that stands for an action: same work, same enabled state, its own caption.
void bindButton(QAbstractButton* button, QAction* action)
{
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    // Sets the starting state, since changed only reports later changes.
    button->setEnabled(action->isEnabled());
}

} // namespace

TFOuvrage::TFOuvrage(Tfdb& db, QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFOuvrage>()), m_db(db)
{
    ui->setupUi(this);
    m_title = new TitleStrip(QStringLiteral("Prises en charges des ouvrages"), this);
    m_title->setObjectName(QStringLiteral("Frame_title1"));
    ui->titleHolder->addWidget(m_title);
    // The tree and the grid share the width in a 2:3 ratio.
    ui->Splitter1->setStretchFactor(0, 2);
    ui->Splitter1->setStretchFactor(1, 3);

    // Added to the dialog so their shortcuts work in this window even outside a menu.
    for (QAction* a : {ui->Action_ouvrage_ajouter, ui->Action_ouvrage_modifier, ui->Action_ouvrage_supprimer,
                       ui->Action_ouvrage_supprimer_tous, ui->Action_ouvrage_couper, ui->Action_ouvrage_coller,
                       ui->Action_ouvrage_sel_all})
        addAction(a);
    connect(ui->Action_ouvrage_ajouter, &QAction::triggered, this, &TFOuvrage::Action_ouvrage_ajouterExecute);
    connect(ui->Action_ouvrage_modifier, &QAction::triggered, this, &TFOuvrage::Action_ouvrage_modifierExecute);
    connect(ui->Action_ouvrage_supprimer, &QAction::triggered, this, &TFOuvrage::Action_ouvrage_supprimerExecute);
    connect(ui->Action_ouvrage_supprimer_tous, &QAction::triggered, this,
            &TFOuvrage::Action_ouvrage_supprimer_tousExecute);
    connect(ui->Action_ouvrage_couper, &QAction::triggered, this, &TFOuvrage::Action_ouvrage_couperExecute);
    connect(ui->Action_ouvrage_coller, &QAction::triggered, this, &TFOuvrage::Action_ouvrage_collerExecute);
    connect(ui->Action_ouvrage_sel_all, &QAction::triggered, this, &TFOuvrage::Action_ouvrage_sel_allExecute);
    bindButton(ui->BNouveau, ui->Action_ouvrage_ajouter);
    bindButton(ui->BModifier, ui->Action_ouvrage_modifier);
    bindButton(ui->BSupprimer, ui->Action_ouvrage_supprimer);
    bindButton(ui->BSupprimerTous, ui->Action_ouvrage_supprimer_tous);
    bindButton(ui->BSelAll, ui->Action_ouvrage_sel_all);

    m_popup = new QMenu(this);
    m_popup->addAction(ui->Action_ouvrage_ajouter);
    m_popup->addAction(ui->Action_ouvrage_modifier);
    m_popup->addSeparator();
    m_popup->addAction(ui->Action_ouvrage_supprimer);
    m_popup->addAction(ui->Action_ouvrage_supprimer_tous);
    m_popup->addSeparator();
    m_popup->addAction(ui->Action_ouvrage_sel_all);
    m_popup->addSeparator();
    m_popup->addAction(ui->Action_ouvrage_couper);
    m_popup->addSeparator();
    m_popup->addAction(ui->Action_ouvrage_coller);

    connect(ui->BitBtn5, &QPushButton::clicked, this, &TFOuvrage::BitBtn5Click);
    connect(ui->BitBtn6, &QPushButton::clicked, this, &TFOuvrage::BitBtn6Click);
    connect(ui->BitBtn7, &QPushButton::clicked, this, &TFOuvrage::BitBtn7Click);
    connect(ui->Edit1, &QLineEdit::returnPressed, this, &TFOuvrage::Edit1KeyEnter);
    connect(ui->Edit2, &QLineEdit::returnPressed, this, &TFOuvrage::Edit2KeyEnter);
    ui->BCherche->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->BPrint->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    ui->BQuitter->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(ui->BCherche, &QToolButton::clicked, this, &TFOuvrage::BChercheClick);
    connect(ui->BPrint, &QToolButton::clicked, this, &TFOuvrage::BPrintClick);
    connect(ui->BQuitter, &QToolButton::clicked, this, &QDialog::reject);

    // The grid: a view over db_ouvrages, which is read once per node; only the rows on
    // screen are ever asked for, so a node of thousands of works lists as fast as a few.
    DataSet& ds = m_db.db_ouvrages;
    m_model = new DataSetModel(&ds, this);
    m_model->setColumns({QStringLiteral("code_ouvrage"), QStringLiteral("titre")},
                        {QStringLiteral("Code رقم"), QStringLiteral("Titre de l'ouvrage عنوان المؤلف")});
    // The work code is padded to six digits, so 42 shows as 000042; a null code stays blank; every
    // other field uses the dataset's own display text.
    m_model->formatter = [&ds](int row, const QString& field, const QVariant& value) -> QString {
        if (field == u"code_ouvrage")
            return value.isNull() ? QString() : QStringLiteral("%1").arg(value.toInt(), 6, 10, QChar(u'0'));
        return ds.displayTextAt(row, field);
    };
    ui->DBGrid1->setModel(m_model);
    ui->DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one text line plus 6 pixels.
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(ui->DBGrid1->fontMetrics().height() + 6);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGrid1->setColumnWidth(0, 90);
    // The viewport is watched so that eventFilter can handle double clicks.
    ui->DBGrid1->viewport()->installEventFilter(this);
    connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this, &TFOuvrage::showPopup);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // m_following is set while followCurrentRow moves the grid after a dataset move,
                // so that move is not sent back to the dataset.
                if (!m_following && current.isValid()) m_db.db_ouvrages.moveTo(current.row());
            });
    connect(&ds, &DataSet::currentChanged, this, &TFOuvrage::followCurrentRow);

    connect(ui->TV, &QTreeWidget::currentItemChanged, this, [this] { TVChange(); });

    setWindowState(windowState() | Qt::WindowMaximized);
    FormCreate();
}

TFOuvrage::~TFOuvrage()
{
    // db_ouvrages outlives the window, and the tree must not report a change while it goes.
    disconnect(&m_db.db_ouvrages, nullptr, this, nullptr);
    ui->TV->blockSignals(true);
}

QAction* TFOuvrage::action(const QString& objectName) const { return findChild<QAction*>(objectName); }

// ---------------------------------------------------------------- the tree

void TFOuvrage::FormCreate()
{
    buildTree();
    // Selecting the root emits currentItemChanged, so TVChange lists its works before a saved
    // node, if any, replaces it.
    if (QTreeWidgetItem* root = ui->TV->topLevelItem(0)) ui->TV->setCurrentItem(root);
    Refresh();
    if (QTreeWidgetItem* item = ui->TV->currentItem()) item->setExpanded(true);

    const QString saved = profile().GetValue(QLatin1String(kCurrentCodeCatalogKey));
    // A saved code that is not in the tree leaves the root selected.
    if (!saved.isEmpty())
        if (QTreeWidgetItem* item = findItem(saved)) ui->TV->setCurrentItem(item);
}

void TFOuvrage::buildTree()
{
    ui->TV->clear();
    TBiblInf* cache = BiblInf();
    // Without the cache the tree stays empty.
    if (!cache) return;
    // Only the root and the nodes reached from it through children are shown.
    if (TCatalogInf* root = cache->Catalogs->FindByCode(kRoot)) {
        QTreeWidgetItem* item = addNode(nullptr, root);
        // Depth first, each list in its stored order.
        std::function<void(QTreeWidgetItem*, TCatalogInf*)> addChildren = [&](QTreeWidgetItem* at, TCatalogInf* node) {
            for (TCatalogInf* child : node->children) addChildren(addNode(at, child), child);
        };
        addChildren(item, root);
    }
}

QTreeWidgetItem* TFOuvrage::addNode(QTreeWidgetItem* parent, TCatalogInf* node)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui->TV);
    item->setText(0, labelOf(node));
    // nodeOf turns this value back into the pointer, which is valid only while the cache still
    // holds that node; a failed delete therefore rebuilds the tree.
    item->setData(0, kNodeRole, QVariant::fromValue(quintptr(node)));
    item->setData(0, kCodeRole, node->code_Catalog);
    styleItem(item, TListCatalogs::Level(node));
    return item;
}

void TFOuvrage::styleItem(QTreeWidgetItem* item, int level)
{
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_DriveHDIcon, QStyle::SP_DirIcon,
                                                   QStyle::SP_DirOpenIcon, QStyle::SP_FileDialogDetailedView,
                                                   QStyle::SP_FileIcon};
    static const QColor colours[] = {QColor(0, 0, 0), QColor(0, 0, 128), QColor(0, 100, 0), QColor(128, 0, 0),
                                     QColor(128, 0, 128)};
    // Levels above 4 take the level 4 look, and negative levels take the level 0 look.
    level = qBound(0, level, 4);
    item->setIcon(0, style()->standardIcon(icons[level]));
    item->setForeground(0, colours[level]);
    if (level == 0) {
        QFont f = ui->TV->font();
        // A font set in pixels has no point size, so its pixel size is scaled instead: 16 px
        // becomes 20 px.
        if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 1.3);
        else f.setPixelSize(f.pixelSize() * 13 / 10);
        f.setBold(true);
        item->setFont(0, f);
    }
}

TCatalogInf* TFOuvrage::nodeOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TCatalogInf*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

QString TFOuvrage::codeOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kCodeRole).toString() : QString();
}

TCatalogInf* TFOuvrage::selectedNode() const { return nodeOf(ui->TV->currentItem()); }

// Items in index order: top to bottom, children before later siblings.
QTreeWidgetItem* TFOuvrage::findItem(const QString& code) const
{
    // If two items had the same code, the first in this order would be returned.
    for (QTreeWidgetItemIterator it(ui->TV); *it; ++it)
        if (codeOf(*it) == code) return *it;
    return nullptr;
}

void TFOuvrage::TVChange()
{
    QTreeWidgetItem* item = ui->TV->currentItem();
    const TCatalogInf* node = nodeOf(item);
    // With no item or node, the grid keeps its current list.
    if (!node) return;
    OpenWorksOfNode(m_db, node->code_Catalog);
    ui->PTitre->setText(labelOf(node));
    item->setExpanded(true);
    Refresh();
}

void TFOuvrage::BitBtn5Click()
{
    QTreeWidgetItem* item = ui->TV->currentItem();
    if (!item) return;
    // The deepest level takes no children: the new node goes beside the selected one.
    if (TListCatalogs::Level(nodeOf(item)) > 3 && item->parent()) item = item->parent();
    // A cancelled creation adds nothing to the tree.
    TCatalogInf* node = New_Catalog(nodeOf(item));
    if (!node) return;
    ui->TV->setCurrentItem(addNode(item, node));
}

void TFOuvrage::BitBtn6Click()
{
    QTreeWidgetItem* item = ui->TV->currentItem();
    if (!item) return;
    TCatalogInf* node = nodeOf(item);
    // If the edit is refused, the item and the title keep their text.
    if (Edit_Catalog(node)) {
        item->setText(0, labelOf(node));
        if (item == ui->TV->currentItem()) ui->PTitre->setText(labelOf(node));
    }
}

void TFOuvrage::BitBtn7Click()
{
    QTreeWidgetItem* item = ui->TV->currentItem();
    TBiblInf* cache = BiblInf();
    // Top-level items and level 0 nodes cannot be deleted.
    if (!item || !cache || !item->parent()) return;
    TListCatalogs& catalogs = *cache->Catalogs;
    TCatalogInf* node = catalogs.FindByCode(codeOf(item));
    if (!node || TListCatalogs::Level(node) == 0) return;

    QTreeWidgetItem* parent = item->parent();
    const int at = parent->indexOfChild(item);
    // Selection goes next to the following sibling, or to the parent when the item is the last
    // child.
    QTreeWidgetItem* next = at + 1 < parent->childCount() ? parent->child(at + 1) : parent;
    // Kept as a code because the item may no longer exist after a rebuild.
    const QString nextCode = codeOf(next);

    const QString caption = QStringLiteral("Supprimer");
    const WorkScope branch = WorkScope::branch(node->code_Catalog);
    // No question that could only be refused.
    if (!CheckNoOpenLoans(m_db, branch, caption)) return;
    // The number of works in the branch is shown in the question.
    const int works = CountBranchWorks(m_db, node->code_Catalog);
    if (!askYesNo(DeleteNodeQuestion(labelOf(node), works), caption)) return;

    switch (DeleteBranch(m_db, catalogs, node)) {
    case ChangeResult::Done:
        // The remembered item first: the deleted one points at records that are gone.
        ui->TV->setCurrentItem(next);
        delete item;
        m_db.db_ouvrages.refresh();
        Refresh();
        break;
    case ChangeResult::Failed: {
        // The cache may have been read again: show it afresh, on the same node.
        const QString code = codeOf(item);
        {
            const QSignalBlocker quiet(ui->TV);
            buildTree();
        }
        // Falls back from the same node, to the remembered neighbour, then to the root.
        QTreeWidgetItem* again = findItem(code);
        if (!again) again = findItem(nextCode);
        if (!again) again = ui->TV->topLevelItem(0);
        ui->TV->setCurrentItem(again);
        if (again) again->setExpanded(true);
        break;
    }
    case ChangeResult::OnLoan:
    case ChangeResult::Nothing:
        break;
    }
}

// ---------------------------------------------------------------- the works

void TFOuvrage::Refresh()
{
    const bool any = m_db.db_ouvrages.recordCount() > 0;
    // Add and paste do not need a current record, so they stay enabled; the other actions need
    // one.
    ui->Action_ouvrage_ajouter->setEnabled(true);
    ui->Action_ouvrage_coller->setEnabled(true);
    ui->Action_ouvrage_modifier->setEnabled(any);
    ui->Action_ouvrage_supprimer->setEnabled(any);
    ui->Action_ouvrage_supprimer_tous->setEnabled(any);
    ui->Action_ouvrage_couper->setEnabled(any);
}

void TFOuvrage::relist()
{
    // Used after changes that closed or emptied db_ouvrages, to reopen the node
    // m_db.current_code_catalog names.
    OpenWorksOfNode(m_db, m_db.current_code_catalog);
    Refresh();
}

void TFOuvrage::followCurrentRow(int row)
{
    // A row of -1, or past the end of the model, is ignored.
    if (row < 0 || row >= m_model->rowCount()) return;
    m_following = true;
    const QModelIndex index = m_model->index(row, 0);
    // The current row moves; the selection, which cut acts on, stays the person's.
    ui->DBGrid1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    ui->DBGrid1->scrollTo(index);
    m_following = false;
}

QList<int> TFOuvrage::selectedCodes() const
{
    QList<int> rows;
    for (const QModelIndex& i : ui->DBGrid1->selectionModel()->selectedRows()) rows << i.row();
    // selectedRows follows the order of the clicks, so the rows are sorted: rows picked as 5 then
    // 2 give the codes of rows 2 and 5.
    std::sort(rows.begin(), rows.end());
    const DataSet& ds = m_db.db_ouvrages;
    const int f = ds.fieldIndex(QStringLiteral("code_ouvrage"));
    QList<int> codes;
    // Values are read by row, so the dataset's current record does not move.
    for (int r : rows) codes << ds.valueAt(r, f).toInt();
    return codes;
}

void TFOuvrage::Action_ouvrage_ajouterExecute()
{
    // The work sheet opens only when the new work was saved.
    if (Edit_Ouvrage(m_db, true)) Show_Ouvrage(m_db);
    Refresh();
}

void TFOuvrage::Action_ouvrage_modifierExecute()
{
    Show_Ouvrage(m_db);
    Refresh();
}

void TFOuvrage::Action_ouvrage_supprimerExecute()
{
    DataSet& ds = m_db.db_ouvrages;
    // With no works listed there is nothing to delete.
    if (ds.recordCount() == 0) return;
    const int code = ds.asInt(QStringLiteral("code_ouvrage"));
    const QString caption = QStringLiteral("Supprimer");
    // Open loans refuse the deletion before any question is asked.
    if (!CheckNoOpenLoans(m_db, WorkScope::work(code), caption)) return;
    if (!askYesNo(DeleteWorkQuestion(code, ds.asString(QStringLiteral("titre_ouvrage"))), caption)) return;
    // The list is read again only when the deletion was done.
    if (DeleteWorks(m_db, WorkScope::work(code), caption) == ChangeResult::Done) ds.refresh();
    Refresh();
}

void TFOuvrage::Action_ouvrage_supprimer_tousExecute()
{
    const QString caption = QStringLiteral("Supprimer tous");
    const WorkScope scope = WorkScope::node(m_db.current_code_catalog);
    if (!CheckNoOpenLoans(m_db, scope, caption)) return;
    if (!askYesNo(DeleteAllQuestion(), caption)) return;
    // db_ouvrages stays closed during the deletion and is reopened by relist.
    m_db.db_ouvrages.close();
    DeleteWorks(m_db, scope, caption);
    relist();
}

void TFOuvrage::Action_ouvrage_couperExecute()
{
    const QList<int> codes = selectedCodes();
    if (codes.isEmpty()) return;
    CutWorks(m_db, codes);
    relist();
}

void TFOuvrage::Action_ouvrage_collerExecute()
{
    const int parked = CountParkedWorks(m_db);
    // With no parked works there is no question and nothing changes.
    if (parked == 0) return;
    if (!askYesNo(PasteQuestion(parked), QStringLiteral("Coller"))) return;
    m_db.db_ouvrages.close();
    PasteWorks(m_db, m_db.current_code_catalog);
    relist();
}

void TFOuvrage::Action_ouvrage_sel_allExecute()
{
    ui->DBGrid1->selectAll();
}

bool TFOuvrage::Goto_Code_ouvrage(int code)
{
    // Code 0 also covers an empty or non-numeric Edit1, since toInt returns 0 on failure.
    if (code == 0) return false;
    QString catalog;
    if (!CatalogOfWork(m_db, code, &catalog)) return false;
    QTreeWidgetItem* item = findItem(catalog);
    if (!item) return false;
    // Already selected: list it again all the same, the work may be newer than the list.
    if (item == ui->TV->currentItem()) TVChange();
    else ui->TV->setCurrentItem(item);
    // True only when the work is in the list that was just reopened.
    return m_db.db_ouvrages.locate(QStringLiteral("code_ouvrage"), code);
}

void TFOuvrage::Edit1KeyEnter()
{
    const int code = ui->Edit1->text().trimmed().toInt();
    if (Goto_Code_ouvrage(code)) Action_ouvrage_modifierExecute();
}

void TFOuvrage::Edit2KeyEnter()
{
    bool ok = false;
    const int num_inv = ui->Edit2->text().trimmed().toInt(&ok);
    // Text that is not a number, and numbers of 0 or less, are ignored.
    if (!ok || num_inv <= 0) return;
    const int code = WorkOfInventory(m_db, num_inv);
    // No work holds this inventory number.
    if (code <= 0) return;
    if (Goto_Code_ouvrage(code)) {
        // Edit1 shows the code of the work that was found, and is cleared when that work cannot be
        // reached.
        ui->Edit1->setText(QString::number(code));
        Action_ouvrage_modifierExecute();
    } else {
        ui->Edit1->clear();
    }
}

void TFOuvrage::BChercheClick()
{
    // Picking mode; the browser does not use the work picked.
    Find_Ouvrages(m_db, true);
}

void TFOuvrage::BPrintClick()
{
    // Without a print callback the button does nothing.
    if (m_print) m_print();
}

void TFOuvrage::showPopup(const QPoint& at)
{
    // Refreshed first so the menu's enabled items match the list as it is now.
    Refresh();
    m_popup->popup(ui->DBGrid1->viewport()->mapToGlobal(at));
}

bool TFOuvrage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on an empty grid adds a work instead of editing one.
        if (m_db.db_ouvrages.recordCount() > 0) Action_ouvrage_modifierExecute();
        else Action_ouvrage_ajouterExecute();
        // The event is consumed, so the grid does not also handle the double click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFOuvrage::done(int result)
{
    // Runs on every close, accepted or not, so the node is always remembered.
    if (QTreeWidgetItem* item = ui->TV->currentItem())
        profile().SetValue(QLatin1String(kCurrentCodeCatalogKey), codeOf(item));
    QDialog::done(result);
}

void Show_Ouvrages(Tfdb& db, std::function<void()> print)
{
    {
        // The form is destroyed before the dataset is reset, so its destructor has already
        // disconnected from db_ouvrages.
        TFOuvrage form(db, dialogParent());
        form.setPrint(std::move(print));
        QApplication::processEvents();
        form.exec();
    }
    DataSet& ds = db.db_ouvrages;
    // After the browser closes, db_ouvrages is reopened on its idle query with no parameters.
    ds.close();
    ds.setParameters({});
    ds.setCommandText(QString::fromLatin1(Tfdb::kIdleOuvrages));
    ds.open();
}

} // namespace tomelia
