#pragma once
// The configuration window: one tab per small reference table (publishers, authors, types
// of work, member types, provenances, assignments, staff in charge, states of copies),
// its records listed by code, with add, modify, delete and delete-all. Every read and
// write goes through the reference-data cache.
#include "reference/UBiblType2011.h"
#include <QDialog>
#include <memory>
#include <vector>

namespace Ui { class TFConfig; }
class QAction;
class QTreeWidgetItem;

namespace tomelia {

class TitleStrip;
class ConfigTab;

class TFConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFConfig(QWidget* parent = nullptr);
    ~TFConfig() override;

    QAction* Action_ajouter = nullptr;
    QAction* Action_modifier = nullptr;
    QAction* Action_supprimer = nullptr;
    QAction* Action_supprimer_tous = nullptr;

    // Refills LV from the active tab's list.
    void PCChange();
    void Refresh();
    void LVDblClick();
    void Action_ajouterExecute();
    void Action_modifierExecute();
    void reloadMembersAfterTypeChange();
    void Action_supprimerExecute();
    void Action_supprimer_tousExecute();

    // Row painters: a new row at the end when `row` is null, else that row repainted.
    QTreeWidgetItem* Show_editeur(TEditeurInf* record, QTreeWidgetItem* row = nullptr);
    QTreeWidgetItem* Show_Auteur(TAuteurInf* record, QTreeWidgetItem* row = nullptr);
    QTreeWidgetItem* Show_Type_ouvrage(TType_ouvrageInf* record, QTreeWidgetItem* row = nullptr);
    QTreeWidgetItem* Show_Type_Adherent(TType_AdherentInf* record, QTreeWidgetItem* row = nullptr);
    QTreeWidgetItem* Show_Provenance(TProvenanceInf* record, QTreeWidgetItem* row = nullptr);
    QTreeWidgetItem* Show_Affectation(TAffectationInf* record, QTreeWidgetItem* row = nullptr);
    QTreeWidgetItem* Show_Etat(TEtatInf* record, QTreeWidgetItem* row = nullptr);
    QTreeWidgetItem* Show_Responsable(TResponsableInf* record, QTreeWidgetItem* row = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* paintRow(QTreeWidgetItem* row, int code, const QString& label, void* record);
    ConfigTab& currentTab() const;
    int selectedIndex() const;
    void selectIndex(int index);
    void focusList();

    std::unique_ptr<Ui::TFConfig> ui;
    TitleStrip* m_title = nullptr;
    std::vector<std::unique_ptr<ConfigTab>> m_tabs;   // in the order of PC's pages
};

// The main window's Action_config: the window, modally, over the active window. Does
// nothing while no dossier is connected (there is no cache to show).
void Show_Config();

} // namespace tomelia
