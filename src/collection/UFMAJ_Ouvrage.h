#pragma once
// The work form: every bibliographic field of the current record of db_ouvrages, for a
// new work or an existing one. Nothing reaches the database until SaveDataSet.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace Ui { class TFMAJ_Ouvrage; }

namespace tomelia {

class DataSet;
class Tfdb;
class DialogKeys;
class TitleStrip;

// Keeps widgets in step with the fields of a dataset's current row, as data-bound
// controls do: each shows its field, and what the person types goes into the row.
class DataSetBinder : public QObject {
    Q_OBJECT
public:
    enum Kind { Text, Integer, SmallInt, Byte, Date, Money };

    explicit DataSetBinder(DataSet& ds, QObject* parent = nullptr);
    DataSet& dataSet() const { return m_ds; }

    // An edit box. Number kinds take digits only; dates are typed dd/mm/yyyy; upper turns
    // typed letters into capitals.
    void bind(QLineEdit* box, const QString& field, Kind kind = Text, bool upper = false);
    void bind(QPlainTextEdit* memo, const QString& field);
    // A drop-down list of fixed items: shows no item when the value is not one of them.
    void bind(QComboBox* list, const QString& field);
    // A read-only text, formatted by `format` when given.
    void bind(QLabel* label, const QString& field, std::function<QString(const QVariant&)> format = {});

    // Reads every bound field into its widget (the dataset's signals do this too).
    void load();
    // Sets the field bound to the widget (a picker or a finder chose a code).
    void setValue(QWidget* widget, const QVariant& value);
    // The first edit box whose text does not convert to its field's kind, or null.
    QLineEdit* firstInvalid() const;

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        Kind kind = Text;
        std::function<QString(const QVariant&)> format;
    };
    void show(const Binding& b);
    void store(const Binding& b, const QString& text);
    QString textOf(const Binding& b) const;
    bool converts(const Binding& b, const QString& text, QVariant* value) const;

    DataSet& m_ds;
    std::vector<Binding> m_bindings;
    QWidget* m_typing = nullptr;
    bool m_loading = false;
};

// What the work form and the copy editor share: a code box with its picker list, finder
// and "new" button over one reference list of the cache.
namespace works {

enum class RefList { Type_ouvrage, Auteur, Editeur, Provenance, Affectation, Etat };

// Fills the picker with the list's lines (each begins with the entry's code).
void fillPicker(RefList list, QComboBox* picker);
// Selects the entry whose code the box holds; no selection when none has it.
void syncPicker(RefList list, const QLineEdit* codeBox, QComboBox* picker);
// Asks ConfirmNewRecord, then the list's item editor; a created entry goes into the picker
// and its code into the field. True when an entry was created.
bool newEntry(RefList list, DataSetBinder& binder, QLineEdit* codeBox, QComboBox* picker);
// Tells the person about a box whose text is not a value of its field, and focuses it.
bool refuseInvalid(DataSetBinder& binder);

} // namespace works

class TFMAJ_Ouvrage : public QDialog {
    Q_OBJECT
public:
    // Binds the form to db.db_ouvrages, which the caller has put in edit or insert state.
    explicit TFMAJ_Ouvrage(Tfdb& db, QWidget* parent = nullptr);
    ~TFMAJ_Ouvrage() override;

    bool isAccepted() const { return m_accepted; }
    void setAccepted(bool accepted) { m_accepted = accepted; }
    // The title line of the header.
    QString title() const;
    void setTitle(const QString& title);

    // A code box changed: select its entry in the picker (no selection when unknown).
    void DBEdit4Change();
    void DBEdit6Change();
    void DBEdit7Change();

private:
    void pickerChosen(QComboBox* picker, QLineEdit* codeBox);
    void findClicked(int kind, QLineEdit* codeBox);
    void newClicked(int which);
    void BOkClick();

    std::unique_ptr<Ui::TFMAJ_Ouvrage> ui;
    Tfdb& m_db;
    DataSetBinder* m_binder = nullptr;
    TitleStrip* m_title = nullptr;
    DialogKeys* m_keys = nullptr;
    bool m_accepted = false;
};

// Appends a work (nouveau) or edits the current one of db.db_ouvrages in the form, then
// saves or cancels through SaveDataSet. True when the work was saved.
bool Edit_Ouvrage(Tfdb& db, bool nouveau);

} // namespace tomelia
