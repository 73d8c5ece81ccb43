/*
 * The configuration window edits eight reference lists of the cache, one tab per list, through a
 * single tree list and title strip that move onto whichever page is shown. Each tab is a ConfigTab
 * made by ListTab from a pointer to the cache member, a row painter of this window and the list's
 * creation and edit entries. m_tabs must follow the order of PC's pages, because currentTab picks
 * the tab by the current page index. Each row keeps a raw pointer to its record, which is checked
 * against the list before use. Buttons only trigger actions, so shortcuts and buttons share one
 * path and one enabled state.
 */
#include "reference/UFConfig.h"
#include "data/Engine.h"
#include "reference/UFMAJ_Affectation.h"
#include "reference/UFMAJ_Auteur.h"
#include "reference/UFMAJ_Editeur.h"
#include "reference/UFMAJ_Etat.h"
#include "reference/UFMAJ_Provenance.h"
#include "reference/UFMAJ_Responsable.h"
#include "reference/UFMAJ_Type_Adherent.h"
#include "reference/UFMAJ_Type_ouvrage.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "ui_UFConfig.h"
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tomelia {

namespace {
// Column 0 of each row carries its record's pointer as void* under this role.
constexpr int kRecordRole = Qt::UserRole;
// Shared by the delete-all action and the captions of its confirmation and failure messages.
const QString kDeleteAllCaption = QStringLiteral("Supprimer tous");
} // namespace

// What the window does with the active tab, whatever the record kind behind it.
class ConfigTab {
public:
    // cascade resets every reference to the table back to code 0; deleteAll removes every row
    // except code 0. Both run in one transaction in Action_supprimer_tousExecute.
    ConfigTab(const QString& column, const char* cascade, const char* deleteAll)
        : column(column), cascade(cascade), deleteAll(deleteAll)
    {
    }
    virtual ~ConfigTab() = default;

    // One row per record of the list, in list order.
    virtual void fill(TFConfig& window) = 0;
    // The creation entry; the new record's row, or null when nothing was created.
    virtual QTreeWidgetItem* add(TFConfig& window) = 0;
    // The edit entry on the row's record; the row is repainted when it returns true.
    virtual bool modify(TFConfig& window, QTreeWidgetItem* row) = 0;
    // The list's Delete (question, cascade, delete) on the row's record.
    virtual bool remove(QTreeWidgetItem* row) = 0;
    virtual void reload() = 0;

    const QString column;          // caption of LV's second column
    const char* const cascade;     // null when nothing refers to the table
    // Always set: every tab has a delete-all statement, even when it has no cascade.
    const char* const deleteAll;
};

namespace {

// Binds the generic tab operations to one list of the cache. The list is looked up through the
// member pointer on each call, so a tab never holds on to a cache that was replaced or freed.
template <class List, class Rec>
class ListTab final : public ConfigTab {
public:
    using Member = std::unique_ptr<List> TBiblInf::*;
    using Painter = QTreeWidgetItem* (TFConfig::*)(Rec*, QTreeWidgetItem*);

    ListTab(const QString& column, const char* cascade, const char* deleteAll, Member member, Painter painter,
            Rec* (*create)(), bool (*edit)(Rec*))
        : ConfigTab(column, cascade, deleteAll), m_member(member), m_painter(painter), m_create(create), m_edit(edit)
    {
    }

    // Passing a null row makes the painter append a new row, so rows come out in list order.
    void fill(TFConfig& window) override
    {
        if (const List* l = list())
            for (int i = 0; i < l->Count(); ++i) (window.*m_painter)(l->GetItem(i), nullptr);
    }
    // A null record from the creation entry paints nothing and gives null, so the caller leaves
    // the selection as it was.
    QTreeWidgetItem* add(TFConfig& window) override
    {
        Rec* record = m_create();
        return record ? (window.*m_painter)(record, nullptr) : nullptr;
    }
    // The existing row is passed to the painter, so it is repainted in place and keeps its
    // position.
    bool modify(TFConfig& window, QTreeWidgetItem* row) override
    {
        Rec* record = recordOf(row);
        if (!record || !m_edit(record)) return false;
        (window.*m_painter)(record, row);
        return true;
    }
    // On success Delete frees the record, so the caller must remove the row afterwards and never
    // read its pointer again.
    bool remove(QTreeWidgetItem* row) override
    {
        Rec* record = recordOf(row);
        return record && list()->Delete(record);
    }
    void reload() override
    {
        if (List* l = list()) l->Reload();
    }

private:
    // Null while no dossier is connected; fill and reload then do nothing.
    List* list() const
    {
        TBiblInf* cache = BiblInf();
        return cache ? (cache->*m_member).get() : nullptr;
    }
    // The row's record, provided it is still one of the list's: a pointer is never
    // followed once its record has gone.
    Rec* recordOf(QTreeWidgetItem* row) const
    {
        const List* l = list();
        if (!row || !l) return nullptr;
        // The pointer is only cast here; it is not dereferenced unless IndexOf finds it in the
        // list.
        auto* record = static_cast<Rec*>(row->data(0, kRecordRole).value<void*>());
        return l->IndexOf(record) >= 0 ? record : nullptr;
    }

    Member m_member;
    Painter m_painter;
    Rec* (*m_create)();
    bool (*m_edit)(Rec*);
};

// Deduces List and Rec from the member and painter pointers, so the constructor's calls need not
// name them.
template <class List, class Rec>
std::unique_ptr<ConfigTab> tab(const QString& column, const char* cascade, const char* deleteAll,
                               std::unique_ptr<List> TBiblInf::*member,
                               QTreeWidgetItem* (TFConfig::*painter)(Rec*, QTreeWidgetItem*), Rec* (*create)(),
                               bool (*edit)(Rec*))
{
    return std::make_unique<ListTab<List, Rec>>(column, cascade, deleteAll, member, painter, create, edit);
}

// Clicking the button triggers the action, and enabling or disabling the action does the same to
// the button. A shortcut is set only when key is not empty; delete all has none.
QAction* makeAction(TFConfig* window, const char* name, const QString& caption, const QKeySequence& key,
                   QPushButton* button, void (TFConfig::*execute)())
{
    auto* action = new QAction(caption, window);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) action->setShortcut(key);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, execute);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    return action;
}

} // namespace

TFConfig::TFConfig(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFConfig>())
{
    ui->setupUi(this);
    // The strip starts on the first page; PCChange moves it, together with LV, onto the page
    // shown.
    m_title = new TitleStrip(QString(), ui->TSEditeurs);
    m_title->setObjectName(QStringLiteral("Frame_title1"));

    // In the order of PC's pages.
    m_tabs.push_back(tab(u"Nom et Prénoms de l'Editeur"_qs,
                         "update qv_ouvrages set code_editeur=0 where code_editeur<>0",
                         "delete from qv_editeurs where code_editeur<>0", &TBiblInf::Editeurs,
                         &TFConfig::Show_editeur, &New_Editeur, &Edit_Editeur));
    m_tabs.push_back(tab(u"Nom et Prénoms de l'Auteur"_qs,
                         "update qv_ouvrages set code_auteur=0 where code_auteur<>0",
                         "delete from qv_auteurs where code_auteur<>0", &TBiblInf::Auteurs, &TFConfig::Show_Auteur,
                         &New_Auteur, &Edit_Auteur));
    m_tabs.push_back(tab(u"Libelle Type d'ouvrage"_qs,
                         "update qv_ouvrages set Type_ouvrage=0 where Type_ouvrage<>0",
                         "delete from qv_Type_ouvrages where Type_ouvrage<>0", &TBiblInf::Type_ouvrages,
                         &TFConfig::Show_Type_ouvrage, &New_Type_ouvrage, &Edit_Type_ouvrage));
    m_tabs.push_back(tab(u"Libelle Type d'Adhérent"_qs,
                         "update qv_adherents set Type_adherent=0 where Type_adherent<>0",
                         "delete from qv_Type_adherents where Type_adherent<>0", &TBiblInf::Type_adherents,
                         &TFConfig::Show_Type_Adherent, &New_Type_Adherent, &Edit_Type_Adherent));
    m_tabs.push_back(tab(u"Libelle Provenance"_qs,
                         "update qv_ouvrages_exp set code_Provenance=0 where code_Provenance<>0",
                         "delete from qv_Provenances where code_Provenance<>0", &TBiblInf::Provenances,
                         &TFConfig::Show_Provenance, &New_Provenance, &Edit_Provenance));
    m_tabs.push_back(tab(u"Libelle Affectation"_qs,
                         "update qv_ouvrages_exp set code_Affectation=0 where code_Affectation<>0",
                         "delete from qv_Affectations where code_Affectation<>0", &TBiblInf::Affectations,
                         &TFConfig::Show_Affectation, &New_Affectation, &Edit_Affectation));
    m_tabs.push_back(tab(u"Nom et prénoms du Responsable"_qs, nullptr,
                         "delete from qv_Responsables where code_Responsable<>0", &TBiblInf::Responsables,
                         &TFConfig::Show_Responsable, &New_Responsable, &Edit_Responsable));
    m_tabs.push_back(tab(u"Libelle Etat de l'Ouvrage"_qs,
                         "update qv_ouvrages_exp set code_Etat=0 where code_Etat<>0",
                         "delete from qv_Etats where code_Etat<>0", &TBiblInf::Etats, &TFConfig::Show_Etat,
                         &New_Etat, &Edit_Etat));
    // One tab per page; currentTab also clamps the index, but a mismatch would pair pages with the
    // wrong list.
    Q_ASSERT(int(m_tabs.size()) == ui->PC->count());

    // Column 0 holds the five-digit code, column 1 the label.
    ui->LV->setColumnWidth(0, 60);
    ui->LV->setColumnWidth(1, 600);
    // The selected row stays marked while the buttons have the focus.
    QPalette palette = ui->LV->palette();
    // Inactive highlight colours are copied from the active ones.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ui->LV->setPalette(palette);
    // Double clicks are taken on the viewport, where the mouse events of the tree arrive.
    ui->LV->viewport()->installEventFilter(this);

    // Both destructive buttons get dark red text.
    for (QPushButton* button : {ui->BSupprimer, ui->BSupprimer_tous}) {
        QPalette red = button->palette();
        red.setColor(QPalette::ButtonText, QColor(191, 0, 0));
        button->setPalette(red);
    }

    Action_ajouter = makeAction(this, "Action_ajouter", QStringLiteral("Ajouter"), QKeySequence(Qt::Key_Insert),
                                ui->BAjouter, &TFConfig::Action_ajouterExecute);
    Action_modifier = makeAction(this, "Action_modifier", QStringLiteral("Modifier"),
                                 QKeySequence(Qt::CTRL | Qt::Key_U), ui->BModifier, &TFConfig::Action_modifierExecute);
    Action_supprimer = makeAction(this, "Action_supprimer", QStringLiteral("Supprimer"),
                                  QKeySequence(Qt::Key_Delete), ui->BSupprimer, &TFConfig::Action_supprimerExecute);
    Action_supprimer_tous = makeAction(this, "Action_supprimer_tous", kDeleteAllCaption, QKeySequence(),
                                       ui->BSupprimer_tous, &TFConfig::Action_supprimer_tousExecute);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PC, &QTabWidget::currentChanged, this, &TFConfig::PCChange);

    // Called last because Refresh uses the actions made just above; fills the first tab.
    PCChange();
}

TFConfig::~TFConfig() = default;

ConfigTab& TFConfig::currentTab() const
{
    // qBound turns -1 (no current page) or any out-of-range index into a valid tab position.
    return *m_tabs[size_t(qBound(0, ui->PC->currentIndex(), int(m_tabs.size()) - 1))];
}

int TFConfig::selectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = ui->LV->selectedItems();
    // The position of the first selected row, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : ui->LV->indexOfTopLevelItem(selected.first());
}

void TFConfig::selectIndex(int index)
{
    // topLevelItem gives null for an index out of range, so selecting 0 in an empty list, or -1,
    // does nothing.
    if (QTreeWidgetItem* row = ui->LV->topLevelItem(index)) {
        ui->LV->setCurrentItem(row);
        ui->LV->scrollToItem(row);
    }
}

void TFConfig::focusList()
{
    ui->LV->setFocus();
}

void TFConfig::PCChange()
{
    // Old rows go first: their record pointers belong to the previous tab's list.
    ui->LV->clear();
    // One title strip and one list serve every tab: they move onto the page shown.
    QWidget* page = ui->PC->currentWidget();
    // A page gets its layout the first time it is shown and keeps it.
    if (!page->layout()) new QVBoxLayout(page);
    for (QWidget* w : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(ui->LV)}) {
        // The widget leaves its former page's layout before joining the new one, or the old layout
        // would keep a dangling entry.
        if (QWidget* from = w->parentWidget(); from && from->layout()) from->layout()->removeWidget(w);
        page->layout()->addWidget(w);
        w->show();   // a widget given a new parent is hidden until shown again
    }
    m_title->setTitle(ui->PC->tabText(ui->PC->currentIndex()));

    ConfigTab& tab = currentTab();
    // Painting is suspended while every row is added, then resumed once.
    ui->LV->setUpdatesEnabled(false);
    ui->LV->headerItem()->setText(1, tab.column);
    tab.fill(*this);
    ui->LV->setUpdatesEnabled(true);
    // The first row is selected by default, usually code 0.
    selectIndex(0);
    Refresh();
}

void TFConfig::Refresh()
{
    // Adding is always possible; the other three actions need at least one row.
    Action_ajouter->setEnabled(true);
    const bool rows = ui->LV->topLevelItemCount() > 0;
    Action_modifier->setEnabled(rows);
    Action_supprimer->setEnabled(rows);
    Action_supprimer_tous->setEnabled(rows);
}

bool TFConfig::eventFilter(QObject* watched, QEvent* event)
{
    // The double click is consumed here, so the tree does not handle it as well.
    if (watched == ui->LV->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        LVDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFConfig::LVDblClick()
{
    // On an empty list a double click creates a record instead of editing one.
    if (ui->LV->topLevelItemCount() > 0) Action_modifier->trigger();
    else Action_ajouter->trigger();
}

void TFConfig::Action_ajouterExecute()
{
    // The new row is selected and scrolled into view.
    if (QTreeWidgetItem* row = currentTab().add(*this)) selectIndex(ui->LV->indexOfTopLevelItem(row));
    focusList();
    Refresh();
}

void TFConfig::Action_modifierExecute()
{
    const int index = selectedIndex();
    // Nothing to edit without rows or without a selection.
    if (ui->LV->topLevelItemCount() == 0 || index < 0) return;
    currentTab().modify(*this, ui->LV->topLevelItem(index));
    focusList();
    Refresh();
}

// Members carry their type in the cache too: after member types were reset to 0 in the
// table, the cached members must follow.
void TFConfig::reloadMembersAfterTypeChange()
{
    TBiblInf* cache = BiblInf();
    // Only when the shown page is the member types' page, found by its object name.
    if (cache && ui->PC->currentWidget() && ui->PC->currentWidget()->objectName() == "TSType_adherents")
        cache->Adherents->Reload();
}

void TFConfig::Action_supprimerExecute()
{
    int index = selectedIndex();
    // The first row (code 0, which every reset reference points at) is never deleted here.
    if (ui->LV->topLevelItemCount() == 0 || index <= 0) return;
    // After the record was deleted, its row is taken out and freed; then the next row, or the new
    // last one, is selected. Deleting row 4 of 5 leaves 4 rows and selects row 3.
    if (currentTab().remove(ui->LV->topLevelItem(index))) {
        reloadMembersAfterTypeChange();
        delete ui->LV->takeTopLevelItem(index);
        index = qMin(index, ui->LV->topLevelItemCount() - 1);
        selectIndex(index);
    }
    focusList();
    Refresh();
}

void TFConfig::Action_supprimer_tousExecute()
{
    TBiblInf* cache = BiblInf();
    // With one row or none there is nothing beyond the first row to delete.
    if (!cache || ui->LV->topLevelItemCount() <= 1) return;
    if (messages().ask(QStringLiteral("Voulez-vous confirmer la suppression de tous les enregistrements  ?   "),
                       kDeleteAllCaption, MsgIcon::Question, int(MsgButton::Yes) | int(MsgButton::No), MsgButton::No)
        != MsgButton::Yes)
        return;

    ConfigTab& tab = currentTab();
    // The statements run on the cache's own connection, inside one transaction.
    Engine& engine = cache->db().connection();
    QString error;
    bool ok = false;
    {
        // References go back to code 0 together with the rows they pointed at, or not at all.
        Transaction tx(engine, &error);
        // The chain stops at the first failing step, before commit, leaving its message in error.
        // The cascade is skipped for a tab without one (staff in charge).
        ok = tx.ok() && (!tab.cascade || engine.exec(QLatin1String(tab.cascade), {}, &error))
            && engine.exec(QLatin1String(tab.deleteAll), {}, &error) && tx.commit(&error);
    }
    // A failure is reported but the list is still reloaded below, so the rows match the table
    // either way.
    if (!ok)
        messages().ask(QStringLiteral("La suppression a échoué :\r\n") + error, kDeleteAllCaption, MsgIcon::Critical,
                       int(MsgButton::Ok), MsgButton::Ok);
    // Every record pointer of the list dies here; the rows are rebuilt from what the table holds.
    tab.reload();
    // Members are reloaded only after a successful reset of their types.
    if (ok) reloadMembersAfterTypeChange();
    // Rebuilds the rows from the reloaded list and updates the buttons.
    PCChange();
}

// ---------------------------------------------------------------- row painters

QTreeWidgetItem* TFConfig::paintRow(QTreeWidgetItem* row, int code, const QString& label, void* record)
{
    // A null row means a new row appended at the end of LV.
    if (!row) row = new QTreeWidgetItem(ui->LV);
    // The code is padded to five characters with zeros, as 3 gives 00003.
    row->setText(0, PadLeft(QString::number(code), 5, QStringLiteral("0")));
    row->setText(1, label);
    // Stored for recordOf, which checks it against the list before use.
    row->setData(0, kRecordRole, QVariant::fromValue(record));
    return row;
}

QTreeWidgetItem* TFConfig::Show_editeur(TEditeurInf* r, QTreeWidgetItem* row)
{
    // The publishing house stands as the second language of a publisher's label.
    return paintRow(row, r->code_editeur, GetLibelle(r->nom_editeur, r->maison_edition), r);
}

QTreeWidgetItem* TFConfig::Show_Auteur(TAuteurInf* r, QTreeWidgetItem* row)
{
    // Authors have a single name, so their label is not bilingual.
    return paintRow(row, r->code_Auteur, r->nom_Auteur, r);
}

QTreeWidgetItem* TFConfig::Show_Type_ouvrage(TType_ouvrageInf* r, QTreeWidgetItem* row)
{
    return paintRow(row, r->Type_ouvrage, GetLibelle(r->libelle_fr, r->libelle_ar), r);
}

QTreeWidgetItem* TFConfig::Show_Type_Adherent(TType_AdherentInf* r, QTreeWidgetItem* row)
{
    return paintRow(row, r->Type_Adherent, GetLibelle(r->libelle_fr, r->libelle_ar), r);
}

QTreeWidgetItem* TFConfig::Show_Provenance(TProvenanceInf* r, QTreeWidgetItem* row)
{
    return paintRow(row, r->code_Provenance, GetLibelle(r->lib_fr, r->lib_ar), r);
}

QTreeWidgetItem* TFConfig::Show_Affectation(TAffectationInf* r, QTreeWidgetItem* row)
{
    return paintRow(row, r->code_Affectation, GetLibelle(r->lib_fr, r->lib_ar), r);
}

QTreeWidgetItem* TFConfig::Show_Etat(TEtatInf* r, QTreeWidgetItem* row)
{
    return paintRow(row, r->code_Etat, GetLibelle(r->lib_fr, r->lib_ar), r);
}

QTreeWidgetItem* TFConfig::Show_Responsable(TResponsableInf* r, QTreeWidgetItem* row)
{
    // Staff in charge are shown with the same two-language label as the others.
    return paintRow(row, r->code_Responsable, GetLibelle(r->nom_fr, r->nom_ar), r);
}

// ----------------------------------------------------------------

void Show_Config()
{
    // Without a connected dossier there is no cache, and the window does not open.
    if (!BiblInf()) return;
    // Shown modally over the active window; the window and its tabs are freed on return.
    TFConfig form(QApplication::activeWindow());
    form.exec();
}

} // namespace tomelia
