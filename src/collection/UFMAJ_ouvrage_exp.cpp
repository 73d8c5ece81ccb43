/*
 * Edits one copy record in a dialog whose fields are bound to a dataset the caller has already put
 * in edit or insert state, then saves or cancels it. New_Exemplaire appends a record, sets its
 * work code and keeps the inventory number the dataset proposed; Edit_Exemplaire puts the current
 * record in edit state. Both then go through runEditor, which shows the dialog, checks the number
 * against other copies and passes the outcome to db.SaveDataSet. The provenance, assignment and
 * state code boxes each stay in step with a picker, and can also be filled by a search or by a new
 * entry.
 */
#include "collection/UFMAJ_ouvrage_exp.h"
#include "collection/CopyRules.h"
#include "collection/UFMAJ_Ouvrage.h"
#include "data/Udb.h"
#include "reference/UFFind_item.h"
#include "settings/DialogHelpers.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "ui_UFMAJ_ouvrage_exp.h"
#include <QCoreApplication>

namespace tomelia {

using works::RefList;

TFMAJ_ouvrage_exp::TFMAJ_ouvrage_exp(DataSet& ds, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_ouvrage_exp>()), m_ds(ds)
{
    ui->setupUi(this);
    m_title = new TitleStrip(QStringLiteral("Information Concernant l'exemplaire"), this);
    m_title->setObjectName(QStringLiteral("Frame_title1"));
    ui->titleHolder->addWidget(m_title);
    ui->DBEdit2->hide();
    ui->DBEdit9->setMaxLength(10);
    ui->DBEdit11->setMaxLength(50);

    m_binder = new DataSetBinder(ds, this);
    m_binder->bind(ui->DBEdit1, "num_inv", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit2, "code_ouvrage", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit3, "num_ord_bibl", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit4, "secteur", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit5, "date_entree", DataSetBinder::Date);
    m_binder->bind(ui->DBEdit6, "date_sortie", DataSetBinder::Date);
    m_binder->bind(ui->DBEdit7, "code_provenance", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit13, "code_affectation", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit10, "code_etat", DataSetBinder::Byte);
    m_binder->bind(ui->DBEdit8, "prix", DataSetBinder::Money);
    m_binder->bind(ui->DBEdit9, "emplacement", DataSetBinder::Text, true);
    m_binder->bind(ui->DBEdit11, "obs", DataSetBinder::Text, true);

    works::fillPicker(RefList::Provenance, ui->CBProvenance);
    works::fillPicker(RefList::Affectation, ui->CBAffectation);
    works::fillPicker(RefList::Etat, ui->CBEtat);
    connect(ui->DBEdit7, &QLineEdit::textChanged, this, &TFMAJ_ouvrage_exp::DBEdit7Change);
    connect(ui->DBEdit13, &QLineEdit::textChanged, this, &TFMAJ_ouvrage_exp::DBEdit13Change);
    connect(ui->DBEdit10, &QLineEdit::textChanged, this, &TFMAJ_ouvrage_exp::DBEdit10Change);
    // Run once by hand so each picker shows the code the record already holds on opening, not only
    // after the first edit of its box.
    DBEdit7Change();
    DBEdit13Change();
    DBEdit10Change();

    connect(ui->CBProvenance, &QComboBox::activated, this, [this] { pickerChosen(ui->CBProvenance, ui->DBEdit7); });
    connect(ui->CBAffectation, &QComboBox::activated, this, [this] { pickerChosen(ui->CBAffectation, ui->DBEdit13); });
    connect(ui->CBEtat, &QComboBox::activated, this, [this] { pickerChosen(ui->CBEtat, ui->DBEdit10); });
    connect(ui->SBF1, &QToolButton::clicked, this, [this] { findClicked(6, ui->DBEdit7); });
    connect(ui->SBF2, &QToolButton::clicked, this, [this] { findClicked(7, ui->DBEdit13); });
    connect(ui->SBF3, &QToolButton::clicked, this, [this] { findClicked(8, ui->DBEdit10); });
    connect(ui->SBN1, &QToolButton::clicked, this, [this] { newClicked(0); });
    connect(ui->SBN2, &QToolButton::clicked, this, [this] { newClicked(1); });
    connect(ui->SBN3, &QToolButton::clicked, this, [this] { newClicked(2); });

    m_keys = new DialogKeys(this, {ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4, ui->DBEdit5, ui->DBEdit6,
                                   ui->DBEdit7, ui->DBEdit13, ui->DBEdit10, ui->DBEdit8, ui->DBEdit9, ui->DBEdit11,
                                   ui->BOk});
    connect(ui->BOk, &QPushButton::clicked, this, &TFMAJ_ouvrage_exp::BOkClick);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->DBEdit1->setFocus();
}

TFMAJ_ouvrage_exp::~TFMAJ_ouvrage_exp() = default;

void TFMAJ_ouvrage_exp::DBEdit7Change() { works::syncPicker(RefList::Provenance, ui->DBEdit7, ui->CBProvenance); }
void TFMAJ_ouvrage_exp::DBEdit13Change() { works::syncPicker(RefList::Affectation, ui->DBEdit13, ui->CBAffectation); }
void TFMAJ_ouvrage_exp::DBEdit10Change() { works::syncPicker(RefList::Etat, ui->DBEdit10, ui->CBEtat); }

void TFMAJ_ouvrage_exp::pickerChosen(QComboBox* picker, QLineEdit* codeBox)
{
    // The code goes into the record through the binder, not as box text; focus then returns to the
    // code box.
    m_binder->setValue(codeBox, GetComboCode(picker));
    codeBox->setFocus();
}

void TFMAJ_ouvrage_exp::findClicked(int kind, QLineEdit* codeBox)
{
    const int code = Find_Item(kind);
    // A result of -1 means nothing was picked, and the record is left as it was.
    if (code == -1) return;
    m_binder->setValue(codeBox, code);
    codeBox->setFocus();
}

void TFMAJ_ouvrage_exp::newClicked(int which)
{
    // which indexes these three parallel arrays, so it must be 0, 1 or 2: 0 is provenance, 1
    // assignment, 2 state.
    static const RefList kinds[] = {RefList::Provenance, RefList::Affectation, RefList::Etat};
    QComboBox* pickers[] = {ui->CBProvenance, ui->CBAffectation, ui->CBEtat};
    QLineEdit* boxes[] = {ui->DBEdit7, ui->DBEdit13, ui->DBEdit10};
    works::newEntry(kinds[which], *m_binder, boxes[which], pickers[which]);
    boxes[which]->setFocus();
}

void TFMAJ_ouvrage_exp::BOkClick()
{
    // On an invalid field the dialog stays open and m_accepted stays false.
    if (works::refuseInvalid(*m_binder)) return;
    // runEditor reads this flag after exec, not the dialog's result code.
    m_accepted = true;
    accept();
}

namespace {

bool runEditor(Tfdb& db, DataSet& ds, int numAtOpening)
{
    // Read before the dialog runs, so the renumbering message below depends on the state the
    // record was opened in.
    const bool inserting = ds.state() == DataSet::Insert;
    bool accepted = false;
    {
        // The form lives only inside this block, so it and its binder, a child of the form, are
        // destroyed before the record is saved.
        TFMAJ_ouvrage_exp form(ds, dialogParent());
        form.setAccepted(false);
        form.exec();
        QCoreApplication::processEvents();
        accepted = form.isAccepted();
    }
    // A clash turns an accept into a cancel, because SaveDataSet then receives false.
    if (accepted && Num_inv_Exists(db, ds, numAtOpening)) {
        showMessage(QString::fromUtf8("Numéro d'inventaire déjà utiliser, Risque de créer un double enregistrement, "
                                      "Opération annuler !"));
        accepted = false;
    }
    // The proposed number is drawn again when another workstation stored it first; a
    // number the person typed is theirs, and a clash with it is refused instead.
    const int chosen = ds.asInt("num_inv");
    const auto allocator = ds.keyAllocator;
    // Example: 1200 was proposed and kept, so the allocator stays and the save may draw 1201. If
    // 1250 was typed, the allocator is removed and 1250 is kept or refused.
    if (chosen != numAtOpening) ds.keyAllocator = nullptr;
    const bool saved = db.SaveDataSet(ds, accepted);
    // Put back right after the save, so the next append proposes numbers again.
    ds.keyAllocator = allocator;
    // The number is written on the book: say so when it is not the one shown.
    if (saved && inserting && ds.asInt("num_inv") != chosen)
        showMessage(QString::fromUtf8("Le numéro d'inventaire %1 a été pris entre-temps par un autre poste : "
                                      "l'exemplaire est enregistré sous le numéro %2.")
                        .arg(chosen)
                        .arg(ds.asInt("num_inv")));
    return saved;
}

} // namespace

bool New_Exemplaire(Tfdb& db, DataSet& ds, int code_ouvrage)
{
    // On an inactive dataset nothing is appended and false is returned.
    if (!ds.isActive()) return false;
    ds.append();
    // Read right after append, this is the number the dataset proposed; runEditor compares the
    // final number with it.
    const int proposed = ds.asInt("num_inv");
    ds.setValue("code_ouvrage", code_ouvrage);
    return runEditor(db, ds, proposed);
}

bool Edit_Exemplaire(Tfdb& db, DataSet& ds)
{
    // With no record there is no current copy to edit.
    if (!ds.isActive() || ds.recordCount() == 0) return false;
    ds.edit();
    return runEditor(db, ds, ds.asInt("num_inv"));
}

bool Num_inv_Exists(Tfdb& db, const DataSet& ds, int numAtOpening)
{
    return numInvChangedToTaken(db, ds, numAtOpening);
}

} // namespace tomelia
