/*
 * Shows the current work of db_ouvrages as a read-only sheet, with the type, author, publisher and
 * catalog labels looked up in the BiblInf cache, and a grid of the work's copies held in the
 * sheet's own db_ouvrages_exp. The grid selection and the copies dataset's current row follow each
 * other, and the copies are reopened whenever the work's code changes. Four actions add, edit,
 * delete one or delete every copy and then refresh their enabled states and the count; the edit
 * button opens the work form through Edit_Ouvrage. Show_Ouvrage runs the sheet modally and closes
 * the copies dataset afterwards.
 */
#include "collection/UFMAJ_Ouvrage2.h"
#include "collection/CopyRules.h"
#include "collection/UFMAJ_Ouvrage.h"
#include "collection/UFMAJ_ouvrage_exp.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "settings/DialogHelpers.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/Platform.h"
#include "ui_UFMAJ_Ouvrage2.h"
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>

namespace tomelia {

namespace {

QString padded(const QVariant& v, int width)
{
    // Null gives empty text; 42 with width 6 gives "000042".
    return v.isNull() ? QString() : PadLeft(QString::number(v.toLongLong()), width, "0");
}

// Double clicks on the grid, on a row or on the empty area below the rows.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick)) {}
protected:
    // Returning true consumes the double click, so the grid's own double-click handling does not
    // run as well.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        m_onDoubleClick();
        return true;
    }
private:
    std::function<void()> m_onDoubleClick;
};

} // namespace

TFMAJ_Ouvrage2::TFMAJ_Ouvrage2(Tfdb& db, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Ouvrage2>()), m_db(db)
{
    ui->setupUi(this);
    m_title = new TitleStrip(QStringLiteral(" Fiche de l'ouvrage  بطاقة الكتاب"), this);
    m_title->setObjectName(QStringLiteral("Frame_title1"));
    ui->titleHolder->addWidget(m_title);
    // The code boxes stay hidden; they carry the codes only so their textChanged can refresh the
    // labels.
    for (QWidget* hidden : {ui->DBEdit4, ui->DBEdit6, ui->DBEdit7, ui->DBEdit8}) hidden->hide();
    ui->LType_ouvrage->clear();
    ui->LAuteur->clear();
    ui->LEditeur->clear();
    ui->LCatalog->clear();

    setupCopiesDataSet(db, db_ouvrages_exp);
    m_model = new DataSetModel(&db_ouvrages_exp, this);
    m_model->setColumns({"num_inv", "num_ord_bibl", "date_entree", "date_sortie", "etat", "code_provenance", "prix",
                         "emplacement"},
                        {"N°Inv رقم الجرد", "N°Ord Bibl. رقم الترتيب في المكتبة", "Date d'entrée تاريخ دخول",
                         "Date de sortie تاريخ خروج", "Etat الحالة", "Fourn. الممون", "Prix الثمن",
                         "Emplacement الموضع"});
    m_model->formatter = [this](int row, const QString& field, const QVariant& v) -> QString {
        if (field == "num_inv") return padded(v, 8);
        // Dates use FormatDate and prices FormatMontant; a null value shows as empty.
        if (field == "date_entree" || field == "date_sortie") return v.isNull() ? QString() : FormatDate(v.toDate());
        if (field == "prix") return v.isNull() ? QString() : FormatMontant(v.toDouble());
        if (field == "etat") {
            // The grid shows the state by its label; the copies table holds only the code.
            const QVariant code = db_ouvrages_exp.valueAt(row, db_ouvrages_exp.fieldIndex("code_etat"));
            const TBiblInf* cache = BiblInf();
            return cache && !code.isNull() ? cache->Etats->GetLibelleByCode(code.toInt()) : QString();
        }
        return v.isNull() ? QString() : v.toString();
    };
    ui->DBGrid1->setModel(m_model);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Arabic titles and names stay on the left like the French ones, under their caption.
    for (QLabel* value : {ui->DBText1, ui->DBText2, ui->DBText3, ui->DBText4, ui->DBText5, ui->DBText6, ui->DBText7,
                          ui->LType_ouvrage, ui->LAuteur, ui->LEditeur, ui->LCatalog})
        value->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
    ui->DBGrid1->viewport()->installEventFilter(new DoubleClickFilter(this, [this] { gridDoubleClicked(); }));
    // The grid's selection follows the dataset's current copy and moves it.
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                // The recNo check stops the two handlers from answering each other endlessly.
                if (index.isValid() && index.row() != db_ouvrages_exp.recNo()) db_ouvrages_exp.moveTo(index.row());
            });
    connect(&db_ouvrages_exp, &DataSet::currentChanged, this, [this](int row) {
        // A row of -1, no current copy, leaves the grid selection alone.
        if (row >= 0 && ui->DBGrid1->currentIndex().row() != row) ui->DBGrid1->selectRow(row);
    });
    connect(&db_ouvrages_exp, &DataSet::reset, this, [this] {
        if (db_ouvrages_exp.recNo() >= 0) ui->DBGrid1->selectRow(db_ouvrages_exp.recNo());
    });

    struct ActionDef { const char* name; const char* caption; QKeySequence key; QToolButton* button; void (TFMAJ_Ouvrage2::*run)(); };
    // Each entry makes a QAction carrying the shortcut and drives its tool button; Refresh finds
    // the actions again by these object names.
    const ActionDef defs[] = {
        {"Action_exp_nouveau", "Ajouter", QKeySequence(Qt::Key_Insert), ui->BExpNouveau, &TFMAJ_Ouvrage2::Action_exp_nouveauExecute},
        {"Action_exp_modifier", "Modifier", QKeySequence(Qt::CTRL | Qt::Key_U), ui->BExpModifier, &TFMAJ_Ouvrage2::Action_exp_modifierExecute},
        {"Action_exp_supprimer", "Supprimer", QKeySequence(), ui->BExpSupprimer, &TFMAJ_Ouvrage2::Action_exp_supprimerExecute},
        {"Action_exp_supprimer_tous", "Supprimer tous", QKeySequence(), ui->BExpSupprimerTous, &TFMAJ_Ouvrage2::Action_exp_supprimer_tousExecute},
    };
    for (const ActionDef& d : defs) {
        auto* a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setShortcut(d.key);
        addAction(a);
        d.button->setDefaultAction(a);
        connect(a, &QAction::triggered, this, d.run);
    }

    m_binder = new DataSetBinder(db.db_ouvrages, this);
    // These connections come before the binds below, so the first show of each code fills the
    // labels at once.
    connect(ui->DBEdit4, &QLineEdit::textChanged, this, &TFMAJ_Ouvrage2::refreshLabels);
    connect(ui->DBEdit6, &QLineEdit::textChanged, this, &TFMAJ_Ouvrage2::refreshLabels);
    connect(ui->DBEdit7, &QLineEdit::textChanged, this, &TFMAJ_Ouvrage2::refreshLabels);
    connect(ui->DBEdit8, &QLineEdit::textChanged, this, &TFMAJ_Ouvrage2::refreshLabels);
    // The work code shows padded to six digits.
    m_binder->bind(ui->DBText1, "code_ouvrage", [](const QVariant& v) { return padded(v, 6); });
    m_binder->bind(ui->DBText2, "titre_ouvrage");
    m_binder->bind(ui->DBText3, "nom_collection");
    m_binder->bind(ui->DBText4, "langue");
    m_binder->bind(ui->DBText5, "annee_edition");
    m_binder->bind(ui->DBText6, "nbr_volume");
    m_binder->bind(ui->DBText7, "nbr_page");
    m_binder->bind(ui->DBEdit4, "type_ouvrage", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit6, "code_auteur", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit7, "code_editeur", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit8, "code_catalog");
    // The copies follow the work shown: they are read again whenever its code changes.
    auto followWork = [this] {
        // Comparing with m_shownCode reopens the copies only when the code actually changed, not
        // on every edit of the work's row.
        const int code = m_db.db_ouvrages.asInt("code_ouvrage");
        if (code != m_shownCode) loadCopies();
    };
    connect(&db.db_ouvrages, &DataSet::reset, this, followWork);
    connect(&db.db_ouvrages, &DataSet::currentChanged, this, followWork);
    connect(&db.db_ouvrages, &DataSet::rowChanged, this, followWork);
    loadCopies();

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFMAJ_Ouvrage2::BitBtn1Click);
    connect(ui->BQuitter, &QPushButton::clicked, this, &QDialog::reject);
}

TFMAJ_Ouvrage2::~TFMAJ_Ouvrage2() = default;

QAction* TFMAJ_Ouvrage2::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void TFMAJ_Ouvrage2::refreshLabels()
{
    const TBiblInf* cache = BiblInf();
    if (!cache) return;
    // A code box with no digits reads as 0 and is looked up as such; a null cache leaves the
    // labels as they were.
    ui->LType_ouvrage->setText(cache->Type_ouvrages->GetLibelleByCode(ui->DBEdit4->text().toInt()));
    ui->LAuteur->setText(cache->Auteurs->GetLibelleByCode(ui->DBEdit6->text().toInt()));
    ui->LEditeur->setText(cache->Editeurs->GetLibelleByCode(ui->DBEdit7->text().toInt()));
    // The catalog code is looked up as text, and an unknown code clears its label.
    const TCatalogInf* node = cache->Catalogs->FindByCode(ui->DBEdit8->text());
    ui->LCatalog->setText(node ? GetLibelle(node->lib_fr, node->lib_ar) : QString());
}

void TFMAJ_Ouvrage2::loadCopies()
{
    // The shown code is recorded before opening, so a failed open is not retried on every later
    // row change.
    m_shownCode = m_db.db_ouvrages.asInt("code_ouvrage");
    QString error;
    if (!openCopies(m_db, db_ouvrages_exp, m_shownCode, &error)) showMessage(error);
    Refresh();
}

void TFMAJ_Ouvrage2::Refresh()
{
    const int count = db_ouvrages_exp.recordCount();
    // Adding is always allowed; editing and deleting need at least one copy.
    action("Action_exp_nouveau")->setEnabled(true);
    for (const char* name : {"Action_exp_modifier", "Action_exp_supprimer", "Action_exp_supprimer_tous"})
        action(QString::fromLatin1(name))->setEnabled(count > 0);
    ui->LNbr->setText(QString::number(count));
}

void TFMAJ_Ouvrage2::Action_exp_nouveauExecute()
{
    // Refresh runs only when the copy was saved.
    if (New_Exemplaire(m_db, db_ouvrages_exp, m_db.db_ouvrages.asInt("code_ouvrage"))) Refresh();
}

void TFMAJ_Ouvrage2::Action_exp_modifierExecute()
{
    // With copies the current one is edited; with none a new one is added for the current work.
    const bool saved = db_ouvrages_exp.recordCount() > 0
        ? Edit_Exemplaire(m_db, db_ouvrages_exp)
        : New_Exemplaire(m_db, db_ouvrages_exp, m_db.db_ouvrages.asInt("code_ouvrage"));
    if (saved) Refresh();
}

void TFMAJ_Ouvrage2::Action_exp_supprimerExecute()
{
    if (db_ouvrages_exp.recordCount() == 0) return;
    bool ok = false;
    // When num_inv does not read as a number, the question omits it.
    const int num = db_ouvrages_exp.asInt("num_inv", &ok);
    const QString question = QString::fromUtf8("Voulez-vous vraiment supprimer l'exemplaie N°")
        + (ok ? QString::number(num) : QString()) + " ?";
    if (messages().ask(question, "Supprimer", MsgIcon::Question, int(MsgButton::Yes) | int(MsgButton::No),
                       MsgButton::No) != MsgButton::Yes)
        return;
    QString refusal, error;
    // A refusal, such as a copy the rules keep, and an engine error are reported with different
    // messages; the counts are refreshed either way.
    if (!deleteCopy(m_db.connection(), db_ouvrages_exp, &refusal, &error)) {
        if (!refusal.isEmpty()) showMessage(refusal, "Supprimer");
        else if (!error.isEmpty()) showMessage(" --- :" + error);
    }
    Refresh();
}

void TFMAJ_Ouvrage2::Action_exp_supprimer_tousExecute()
{
    if (messages().ask("Voulez-vous confirmer la suppression de tous les exemplaires  ?   ", "Supprimer tous",
                       MsgIcon::Question, int(MsgButton::Yes) | int(MsgButton::No), MsgButton::No)
        != MsgButton::Yes)
        return;
    QString refusal;
    // An engine failure leaves the copies in place; the list read again shows them.
    if (!deleteAllCopies(m_db.connection(), m_db.db_ouvrages.asInt("code_ouvrage"), &refusal) && !refusal.isEmpty())
        showMessage(refusal, "Supprimer tous");
    loadCopies();
}

void TFMAJ_Ouvrage2::BitBtn1Click()
{
    // What the form saves reaches the sheet through db_ouvrages's signals, which redraw the fields
    // and reload the copies when the code changed.
    Edit_Ouvrage(m_db, false);
}

void TFMAJ_Ouvrage2::gridDoubleClicked()
{
    // A double click edits the current copy, or adds one when the work has none.
    if (db_ouvrages_exp.recordCount() > 0) Action_exp_modifierExecute();
    else Action_exp_nouveauExecute();
}

void Show_Ouvrage(Tfdb& db)
{
    // With no works there is nothing to show and no sheet is opened.
    if (db.db_ouvrages.recordCount() == 0) return;
    TFMAJ_Ouvrage2 sheet(db, dialogParent());
    sheet.exec();
    QCoreApplication::processEvents();
    // The copies dataset is a member of the sheet and is closed here before the sheet is
    // destroyed.
    sheet.db_ouvrages_exp.close();
}

} // namespace tomelia
