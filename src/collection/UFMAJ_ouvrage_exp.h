#pragma once
// The copy editor: one copy of a work, bound to the copies dataset the caller passes
// (the work sheet's db_ouvrages_exp). The inventory number must stay unique.
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;

namespace Ui { class TFMAJ_ouvrage_exp; }

namespace tomelia {

class Tfdb;
class DataSet;
class DataSetBinder;
class DialogKeys;
class TitleStrip;

class TFMAJ_ouvrage_exp : public QDialog {
    Q_OBJECT
public:
    // Binds the editor to ds, which the caller has put in edit or insert state.
    TFMAJ_ouvrage_exp(DataSet& ds, QWidget* parent = nullptr);
    ~TFMAJ_ouvrage_exp() override;

    bool isAccepted() const { return m_accepted; }
    void setAccepted(bool accepted) { m_accepted = accepted; }

    void DBEdit7Change();    // provenance
    void DBEdit13Change();   // assignment
    void DBEdit10Change();   // state

private:
    void pickerChosen(QComboBox* picker, QLineEdit* codeBox);
    void findClicked(int kind, QLineEdit* codeBox);
    void newClicked(int which);
    void BOkClick();

    std::unique_ptr<Ui::TFMAJ_ouvrage_exp> ui;
    DataSet& m_ds;
    DataSetBinder* m_binder = nullptr;
    TitleStrip* m_title = nullptr;
    DialogKeys* m_keys = nullptr;
    bool m_accepted = false;
};

// Appends a copy of the work to ds and edits it; true when the copy was saved.
bool New_Exemplaire(Tfdb& db, DataSet& ds, int code_ouvrage);
// Edits the current copy of ds; true when it was saved.
bool Edit_Exemplaire(Tfdb& db, DataSet& ds);
// True when the copy's num_inv is no longer numAtOpening and another copy already has it.
// An unchanged number is never queried; a failing query counts as not found.
bool Num_inv_Exists(Tfdb& db, const DataSet& ds, int numAtOpening);

} // namespace tomelia
