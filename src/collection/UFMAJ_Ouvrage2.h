#pragma once
// The work sheet: the current work of db_ouvrages read-only with its labels resolved,
// and the grid of its copies, which are added, changed and deleted through the copy editor.
#include "data/DataSet.h"
#include <QDialog>
#include <memory>

class QAction;

namespace Ui { class TFMAJ_Ouvrage2; }

namespace tomelia {

class Tfdb;
class DataSetBinder;
class TitleStrip;

class TFMAJ_Ouvrage2 : public QDialog {
    Q_OBJECT
public:
    explicit TFMAJ_Ouvrage2(Tfdb& db, QWidget* parent = nullptr);
    ~TFMAJ_Ouvrage2() override;

    // The sheet's own copies dataset, on the data module's connection, ordered by num_inv.
    DataSet db_ouvrages_exp;

    // Counts the copies listed, enables the copy actions and shows the count.
    void Refresh();
    int copyCount() const { return db_ouvrages_exp.recordCount(); }
    QAction* action(const QString& objectName) const;

    void Action_exp_nouveauExecute();
    void Action_exp_modifierExecute();
    void Action_exp_supprimerExecute();
    void Action_exp_supprimer_tousExecute();
    void BitBtn1Click();

private:
    void loadCopies();
    void refreshLabels();
    void gridDoubleClicked();

    std::unique_ptr<Ui::TFMAJ_Ouvrage2> ui;
    Tfdb& m_db;
    DataSetBinder* m_binder = nullptr;
    TitleStrip* m_title = nullptr;
    DataSetModel* m_model = nullptr;
    int m_shownCode = -1;
};

// Shows the sheet on the current work of db.db_ouvrages; does nothing when it has no record.
void Show_Ouvrage(Tfdb& db);

} // namespace tomelia
