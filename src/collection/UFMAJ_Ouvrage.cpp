/*
 * Keeps the work form's widgets in step with the current row of db_ouvrages and lets the person
 * edit it. DataSetBinder shows each bound field in its widget whenever the dataset resets, moves
 * or changes a row, and writes typed text back only once it converts to the field's kind. The
 * works helpers tie a code box to a picker list filled from the BiblInf cache, so a typed code, a
 * picked line, a finder result or a newly created entry all end up in the same field. Edit_Ouvrage
 * puts the dataset in insert or edit state, runs the form, saves or cancels through SaveDataSet,
 * and passes the codes touched to NotifyWorkChanged.
 */
#include "collection/UFMAJ_Ouvrage.h"
#include "collection/CopyRules.h"
#include "collection/WorkSearch.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "reference/UFFind_item.h"
#include "reference/UFMAJ_Affectation.h"
#include "reference/UFMAJ_Auteur.h"
#include "reference/UFMAJ_Editeur.h"
#include "reference/UFMAJ_Etat.h"
#include "reference/UFMAJ_Provenance.h"
#include "reference/UFMAJ_Type_ouvrage.h"
#include "settings/DialogHelpers.h"
#include "settings/Helpers.h"
#include "settings/Platform.h"
#include "ui_UFMAJ_Ouvrage.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace tomelia {

// ---------------------------------------------------------------- binder

namespace {

// Validator pattern for a number or date kind; Text gets an empty pattern, so no validator. The
// pattern only limits which characters and how many: "9999999999" passes Integer's pattern but is
// still refused by converts, being above the int range.
QString patternOf(DataSetBinder::Kind kind)
{
    switch (kind) {
    case DataSetBinder::Integer: return QStringLiteral("-?\\d{0,10}");
    case DataSetBinder::SmallInt: return QStringLiteral("-?\\d{0,5}");
    case DataSetBinder::Byte: return QStringLiteral("\\d{0,3}");
    case DataSetBinder::Date: return QStringLiteral("[0-9/ ]{0,12}");
    case DataSetBinder::Money: return QStringLiteral("-?[0-9 .,\\x00A0]{0,24}");
    case DataSetBinder::Text: break;
    }
    return QString();
}

} // namespace

// Resetting the dataset or moving to another row redraws every bound widget.
DataSetBinder::DataSetBinder(DataSet& ds, QObject* parent) : QObject(parent), m_ds(ds)
{
    connect(&ds, &DataSet::reset, this, &DataSetBinder::load);
    connect(&ds, &DataSet::currentChanged, this, &DataSetBinder::load);
    // A field set by the program (a picker, a finder) shows at once; a box holding text
    // that is not yet a valid value keeps it, so that the person can correct it.
    connect(&ds, &DataSet::rowChanged, this, [this] {
        // An edit box the person is not typing in, but whose text does not convert (say "12a" left
        // in an Integer box), is skipped. The box being typed into is never rewritten, so typing
        // "007" stores 7 without the box jumping to "7" under the cursor.
        for (const Binding& b : m_bindings) {
            auto* box = qobject_cast<QLineEdit*>(b.widget.data());
            if (box && box != m_typing && !converts(b, box->text(), nullptr)) continue;
            if (b.widget != m_typing) show(b);
        }
    });
}

void DataSetBinder::bind(QLineEdit* box, const QString& field, Kind kind, bool upper)
{
    // The binding is copied into the lambda by value because a later push_back can reallocate
    // m_bindings and leave a reference dangling.
    m_bindings.push_back({box, field, kind, {}});
    const QString pattern = patternOf(kind);
    // A number or date kind gets a validator and ignores upper; only Text boxes can be made upper
    // case.
    if (!pattern.isEmpty())
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    else if (upper)
        makeUpperCaseEntry(box);
    const Binding b = m_bindings.back();
    // textEdited fires only on the person's typing, not on setText, so show never loops back into
    // store.
    connect(box, &QLineEdit::textEdited, this, [this, b](const QString& text) { store(b, text); });
    show(b);
}

void DataSetBinder::bind(QPlainTextEdit* memo, const QString& field)
{
    m_bindings.push_back({memo, field, Text, {}});
    const Binding b = m_bindings.back();
    // textChanged also fires on setPlainText, so m_loading keeps show's own writes from being
    // stored back.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, b, memo] {
        if (!m_loading) store(b, memo->toPlainText());
    });
    show(b);
}

void DataSetBinder::bind(QComboBox* list, const QString& field)
{
    m_bindings.push_back({list, field, Text, {}});
    const Binding b = m_bindings.back();
    // activated fires only on a choice by the person, so show's setCurrentIndex stores nothing.
    connect(list, &QComboBox::activated, this, [this, b, list] { store(b, list->currentText()); });
    show(b);
}

void DataSetBinder::bind(QLabel* label, const QString& field, std::function<QString(const QVariant&)> format)
{
    m_bindings.push_back({label, field, Text, std::move(format)});
    show(m_bindings.back());
}

// Sets the field of the first binding for this widget; a widget that is not bound changes nothing.
// The dataset's rowChanged then redraws the widget.
void DataSetBinder::setValue(QWidget* widget, const QVariant& value)
{
    for (const Binding& b : m_bindings)
        if (b.widget == widget) {
            m_ds.setValue(b.field, value);
            return;
        }
}

void DataSetBinder::load()
{
    for (const Binding& b : m_bindings) show(b);
}

void DataSetBinder::show(const Binding& b)
{
    // The QPointer is null once the widget is destroyed; such a binding is skipped rather than
    // removed.
    QWidget* w = b.widget.data();
    if (!w) return;
    const QString text = textOf(b);
    m_loading = true;
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
        // Text is set only when it differs, which keeps the cursor and avoids a textChanged that
        // would, for example, refresh a picker needlessly.
        if (box->text() != text) box->setText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        if (memo->toPlainText() != text) memo->setPlainText(text);
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        // findText gives -1 for a value not in the list, which leaves no item selected.
        list->setCurrentIndex(list->findText(text));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    }
    m_loading = false;
}

// Only edit boxes are checked, in binding order, so the first invalid box met in that order is
// returned.
QLineEdit* DataSetBinder::firstInvalid() const
{
    for (const Binding& b : m_bindings) {
        auto* box = qobject_cast<QLineEdit*>(b.widget.data());
        if (box && !converts(b, box->text(), nullptr)) return box;
    }
    return nullptr;
}

QString DataSetBinder::textOf(const Binding& b) const
{
    const QVariant v = m_ds.value(b.field);
    // A formatter, when given, decides the text on its own, null values included.
    if (b.format) return b.format(v);
    if (v.isNull() || !v.isValid()) return QString();
    switch (b.kind) {
    case Date: return FormatDate(v.toDate());
    // Money always shows two decimals: 12.5 becomes "12.50".
    case Money: return QString::number(v.toDouble(), 'f', 2);
    case Integer:
    case SmallInt:
    case Byte: return QString::number(v.toLongLong());
    case Text: break;
    }
    return v.toString();
}

bool DataSetBinder::converts(const Binding& b, const QString& text, QVariant* value) const
{
    // Text keeps its spaces; the other kinds are read trimmed.
    const QString t = text.trimmed();
    QVariant v;
    bool ok = true;
    switch (b.kind) {
    case Text: v = text; break;
    case Integer:
    case SmallInt:
    case Byte: {
        // An empty box gives a null value with ok true, so clearing a number, date or money box
        // clears the field instead of being refused.
        if (t.isEmpty()) break;
        const qlonglong n = t.toLongLong(&ok);
        // SmallInt takes -32768 to 32767 and Byte 0 to 255: "40000" in a SmallInt box fails here
        // although its pattern allows five digits.
        const qlonglong lo = b.kind == Byte ? 0 : b.kind == SmallInt ? -32768 : std::numeric_limits<int>::min();
        const qlonglong hi = b.kind == Byte ? 255 : b.kind == SmallInt ? 32767 : std::numeric_limits<int>::max();
        ok = ok && n >= lo && n <= hi;
        v = int(n);
        break;
    }
    case Date:
        if (t.isEmpty()) break;
        v = ParseDate(t, &ok);
        break;
    case Money:
        if (t.isEmpty()) break;
        v = ParseNumber(t, &ok);
        break;
    }
    // On failure the out value is left untouched.
    if (ok && value) *value = v;
    return ok;
}

void DataSetBinder::store(const Binding& b, const QString& text)
{
    QVariant v;
    if (!converts(b, text, &v)) return;
    // m_typing marks the widget as the source during setValue, so the rowChanged handler does not
    // rewrite it.
    m_typing = b.widget.data();
    m_ds.setValue(b.field, v);
    m_typing = nullptr;
}

// ---------------------------------------------------------------- pickers

namespace works {

namespace {

// -1 when the cache list is missing; otherwise the position of the entry with that code.
template <class List>
int indexOfCode(const List* list, int code)
{
    return list ? list->IndexOf(list->FindByCode(code)) : -1;
}

template <class List>
void fill(const List* list, QComboBox* picker)
{
    QStringList lines;
    // A missing list leaves the picker empty rather than keeping old lines.
    if (list) list->FillStrings(lines);
    picker->clear();
    picker->addItems(lines);
}

// Caption passed to ConfirmNewRecord when asking whether to create a new entry of that list.
const char* kindName(RefList list)
{
    switch (list) {
    case RefList::Type_ouvrage: return "Type d'Ouvrage";
    case RefList::Auteur: return "Auteur";
    case RefList::Editeur: return "Editeur";
    case RefList::Provenance: return "Provenance";
    case RefList::Affectation: return "Affectation";
    case RefList::Etat: return "Etat d'Ouvrage";
    }
    return "";
}

// The code of the entry the list's item editor created, -1 when none was.
int createEntry(RefList list)
{
    switch (list) {
    case RefList::Type_ouvrage:
        if (auto* r = New_Type_ouvrage()) return r->Type_ouvrage;
        break;
    case RefList::Auteur:
        if (auto* r = New_Auteur()) return r->code_Auteur;
        break;
    case RefList::Editeur:
        if (auto* r = New_Editeur()) return r->code_editeur;
        break;
    case RefList::Provenance:
        if (auto* r = New_Provenance()) return r->code_Provenance;
        break;
    case RefList::Affectation:
        if (auto* r = New_Affectation()) return r->code_Affectation;
        break;
    case RefList::Etat:
        if (auto* r = New_Etat()) return r->code_Etat;
        break;
    }
    return -1;
}

} // namespace

void fillPicker(RefList list, QComboBox* picker)
{
    // BiblInf may be null, in which case every picker is emptied.
    const TBiblInf* cache = BiblInf();
    switch (list) {
    case RefList::Type_ouvrage: fill(cache ? cache->Type_ouvrages.get() : nullptr, picker); break;
    case RefList::Auteur: fill(cache ? cache->Auteurs.get() : nullptr, picker); break;
    case RefList::Editeur: fill(cache ? cache->Editeurs.get() : nullptr, picker); break;
    case RefList::Provenance: fill(cache ? cache->Provenances.get() : nullptr, picker); break;
    case RefList::Affectation: fill(cache ? cache->Affectations.get() : nullptr, picker); break;
    case RefList::Etat: fill(cache ? cache->Etats.get() : nullptr, picker); break;
    }
}

void syncPicker(RefList list, const QLineEdit* codeBox, QComboBox* picker)
{
    // A box with no digits reads as code 0, which is looked up like any other code.
    const int code = codeBox->text().trimmed().toInt();
    const TBiblInf* cache = BiblInf();
    int index = -1;
    if (cache) {
        switch (list) {
        case RefList::Type_ouvrage: index = indexOfCode(cache->Type_ouvrages.get(), code); break;
        case RefList::Auteur: index = indexOfCode(cache->Auteurs.get(), code); break;
        case RefList::Editeur: index = indexOfCode(cache->Editeurs.get(), code); break;
        case RefList::Provenance: index = indexOfCode(cache->Provenances.get(), code); break;
        case RefList::Affectation: index = indexOfCode(cache->Affectations.get(), code); break;
        case RefList::Etat: index = indexOfCode(cache->Etats.get(), code); break;
        }
    }
    // An index of -1 leaves the picker with no line selected.
    picker->setCurrentIndex(index);
}

bool newEntry(RefList list, DataSetBinder& binder, QLineEdit* codeBox, QComboBox* picker)
{
    if (!ConfirmNewRecord(QString::fromUtf8(kindName(list)))) return false;
    const int code = createEntry(list);
    if (code < 0) return false;
    // The picker is refilled before the code is set: setting it redraws the box, whose textChanged
    // makes syncPicker look for the new entry, and it would not be found in the old lines.
    fillPicker(list, picker);
    binder.setValue(codeBox, code);
    return true;
}

// True when a box was refused, telling the caller to stop; false when every box converts.
bool refuseInvalid(DataSetBinder& binder)
{
    QLineEdit* box = binder.firstInvalid();
    if (!box) return false;
    showMessage(QStringLiteral("'%1' n'est pas une valeur correcte.").arg(box->text()));
    box->setFocus();
    box->selectAll();
    return true;
}

} // namespace works

// ---------------------------------------------------------------- work form

namespace {
const char* const kNewTitle = " Ajouter un nouveau ouvrage  إضافة كتاب جديد";
const char* const kEditTitle = " Modifier l'ouvrage  تحديث الكتاب";
}

// Binds the edit boxes to db_ouvrages, ties the type, author and publisher code boxes to their
// pickers, finders and new-entry buttons, and sets up the dialog keys.
TFMAJ_Ouvrage::TFMAJ_Ouvrage(Tfdb& db, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Ouvrage>()), m_db(db)
{
    ui->setupUi(this);
    m_title = new TitleStrip(QString(), this);
    m_title->setObjectName(QStringLiteral("Frame_title1"));
    ui->titleHolder->addWidget(m_title);
    ui->DBComboBox1->addItems(workLanguages());
    ui->DBEdit2->setMaxLength(255);
    ui->DBEdit3->setMaxLength(50);
    ui->DBEdit5->setMaxLength(4);
    ui->DBEdit8->setMaxLength(15);

    // Each bind shows the field at once, before the textChanged connections below exist, which is
    // why the three Change calls follow to select the initial entries.
    m_binder = new DataSetBinder(db.db_ouvrages, this);
    m_binder->bind(ui->DBEdit1, "code_ouvrage", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit2, "titre_ouvrage");
    m_binder->bind(ui->DBEdit3, "nom_collection");
    m_binder->bind(ui->DBComboBox1, "langue");
    m_binder->bind(ui->DBEdit4, "type_ouvrage", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit6, "code_auteur", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit7, "code_editeur", DataSetBinder::Integer);
    m_binder->bind(ui->DBEdit5, "annee_edition");
    m_binder->bind(ui->DBEdit8, "lieu_edition");
    m_binder->bind(ui->DBEdit9, "nbr_volume", DataSetBinder::SmallInt);
    m_binder->bind(ui->DBEdit10, "nbr_page", DataSetBinder::SmallInt);
    m_binder->bind(ui->DBMemo1, "obs");

    works::fillPicker(works::RefList::Type_ouvrage, ui->CBType_ouvrage);
    works::fillPicker(works::RefList::Auteur, ui->CBAuteur);
    works::fillPicker(works::RefList::Editeur, ui->CBEditeur);
    connect(ui->DBEdit4, &QLineEdit::textChanged, this, &TFMAJ_Ouvrage::DBEdit4Change);
    connect(ui->DBEdit6, &QLineEdit::textChanged, this, &TFMAJ_Ouvrage::DBEdit6Change);
    connect(ui->DBEdit7, &QLineEdit::textChanged, this, &TFMAJ_Ouvrage::DBEdit7Change);
    DBEdit4Change();
    DBEdit6Change();
    DBEdit7Change();

    connect(ui->CBType_ouvrage, &QComboBox::activated, this, [this] { pickerChosen(ui->CBType_ouvrage, ui->DBEdit4); });
    connect(ui->CBAuteur, &QComboBox::activated, this, [this] { pickerChosen(ui->CBAuteur, ui->DBEdit6); });
    connect(ui->CBEditeur, &QComboBox::activated, this, [this] { pickerChosen(ui->CBEditeur, ui->DBEdit7); });
    // The numbers passed to Find_Item choose the finder for each list.
    connect(ui->SBF1, &QToolButton::clicked, this, [this] { findClicked(1, ui->DBEdit4); });
    connect(ui->SBF2, &QToolButton::clicked, this, [this] { findClicked(3, ui->DBEdit6); });
    connect(ui->SBF3, &QToolButton::clicked, this, [this] { findClicked(4, ui->DBEdit7); });
    connect(ui->SBN1, &QToolButton::clicked, this, [this] { newClicked(0); });
    connect(ui->SBN2, &QToolButton::clicked, this, [this] { newClicked(1); });
    connect(ui->SBN3, &QToolButton::clicked, this, [this] { newClicked(2); });

    m_keys = new DialogKeys(this, {ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4, ui->DBEdit6, ui->DBEdit7,
                                   ui->DBEdit5, ui->DBEdit8, ui->DBEdit9, ui->DBEdit10, ui->BOk},
                            {ui->DBComboBox1, ui->DBMemo1});
    connect(ui->BOk, &QPushButton::clicked, this, &TFMAJ_Ouvrage::BOkClick);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->DBEdit2->setFocus();
}

TFMAJ_Ouvrage::~TFMAJ_Ouvrage() = default;

QString TFMAJ_Ouvrage::title() const { return m_title->title(); }
void TFMAJ_Ouvrage::setTitle(const QString& title) { m_title->setTitle(title); }

void TFMAJ_Ouvrage::DBEdit4Change() { works::syncPicker(works::RefList::Type_ouvrage, ui->DBEdit4, ui->CBType_ouvrage); }
void TFMAJ_Ouvrage::DBEdit6Change() { works::syncPicker(works::RefList::Auteur, ui->DBEdit6, ui->CBAuteur); }
void TFMAJ_Ouvrage::DBEdit7Change() { works::syncPicker(works::RefList::Editeur, ui->DBEdit7, ui->CBEditeur); }

void TFMAJ_Ouvrage::pickerChosen(QComboBox* picker, QLineEdit* codeBox)
{
    m_binder->setValue(codeBox, GetComboCode(picker));
    codeBox->setFocus();
}

// Find_Item returns -1 when nothing was chosen; then the field is left as it was.
void TFMAJ_Ouvrage::findClicked(int kind, QLineEdit* codeBox)
{
    const int code = Find_Item(kind);
    if (code == -1) return;
    m_binder->setValue(codeBox, code);
    codeBox->setFocus();
}

void TFMAJ_Ouvrage::newClicked(int which)
{
    // which indexes three parallel arrays and must be 0, 1 or 2.
    static const works::RefList kinds[] = {works::RefList::Type_ouvrage, works::RefList::Auteur,
                                           works::RefList::Editeur};
    QComboBox* pickers[] = {ui->CBType_ouvrage, ui->CBAuteur, ui->CBEditeur};
    QLineEdit* boxes[] = {ui->DBEdit4, ui->DBEdit6, ui->DBEdit7};
    works::newEntry(kinds[which], *m_binder, boxes[which], pickers[which]);
    // Focus goes back to the code box whether or not an entry was created.
    boxes[which]->setFocus();
}

void TFMAJ_Ouvrage::BOkClick()
{
    // m_accepted is set only once every box converts; Edit_Ouvrage reads it after exec to choose
    // between saving and cancelling.
    if (works::refuseInvalid(*m_binder)) return;
    m_accepted = true;
    accept();
}

bool Edit_Ouvrage(Tfdb& db, bool nouveau)
{
    DataSet& ds = db.db_ouvrages;
    // An inactive dataset, or editing with no current record, leaves everything as it was and
    // returns false.
    if (!ds.isActive()) return false;
    if (!nouveau && ds.recordCount() < 1) return false;
    if (nouveau) ds.append();
    else ds.edit();
    // The code held right after append, kept to tell later whether the person changed it.
    const QVariant drawn = ds.value("code_ouvrage");
    const int codeBefore = nouveau ? 0 : ds.asInt("code_ouvrage");

    bool accepted = false;
    {
        TFMAJ_Ouvrage form(db, dialogParent());
        form.setAccepted(false);
        form.setTitle(QString::fromUtf8(nouveau ? kNewTitle : kEditTitle));
        form.exec();
        QCoreApplication::processEvents();
        accepted = form.isAccepted();
    }
    // The next free code is drawn again if another workstation took it meanwhile, but a
    // code typed by hand that is already used must be refused, not silently replaced.
    const auto allocator = ds.keyAllocator;
    // The allocator stays only for a new work whose code was left as drawn: editing, or a new work
    // whose code was changed by hand, saves without it.
    if (!nouveau || ds.value("code_ouvrage") != drawn) ds.keyAllocator = nullptr;
    const bool saved = db.SaveDataSet(ds, accepted);
    // The allocator is put back whatever SaveDataSet returned.
    ds.keyAllocator = allocator;
    if (saved) {
        // The work search keeps its own lines; they are read again for what changed here.
        const int code = ds.asInt("code_ouvrage");
        NotifyWorkChanged(db, code);
        // When an existing work's code changes, say from 12 to 15, both 15 and 12 are notified; a
        // new work has codeBefore 0 and notifies only its code.
        if (codeBefore != 0 && codeBefore != code) NotifyWorkChanged(db, codeBefore);
    }
    return saved;
}

} // namespace tomelia
