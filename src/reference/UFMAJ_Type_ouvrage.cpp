#include "reference/UFMAJ_Type_ouvrage.h"
#include "settings/DialogHelpers.h"
#include "settings/Platform.h"
#include "ui_UFMAJ_Type_ouvrage.h"
#include <QApplication>

namespace tomelia {

namespace {
// Opened over the window the person is working in, nested forms included.
QWidget* editorParent()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}
} // namespace

TFMAJ_Type_ouvrage::TFMAJ_Type_ouvrage(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Type_ouvrage>())
{
    ui->setupUi(this);
    makeArabicEntry(ui->Edit2);
    new DialogKeys(this, {ui->Edit1, ui->Edit2, ui->BOk});
    connect(ui->BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->Edit1->setFocus();
}

TFMAJ_Type_ouvrage::~TFMAJ_Type_ouvrage() = default;

void TFMAJ_Type_ouvrage::setFields(const TType_ouvrageInf& record)
{
    ui->Edit1->setText(record.libelle_fr);
    ui->Edit2->setText(record.libelle_ar);
}

void TFMAJ_Type_ouvrage::getFields(TType_ouvrageInf& record) const
{
    record.libelle_fr = ui->Edit1->text();
    record.libelle_ar = ui->Edit2->text();
}

bool Edit_Type_ouvrage(TType_ouvrageInf* record)
{
    TBiblInf* cache = BiblInf();
    if (!record || !cache) return false;
    TFMAJ_Type_ouvrage form(editorParent());
    form.setFields(*record);
    if (form.exec() != QDialog::Accepted) return false;
    const TType_ouvrageInf before = *record;
    form.getFields(*record);
    if (cache->Type_ouvrages->Save(record)) return true;
    // The cache shows what the table holds, not what it refused.
    *record = before;
    return false;
}

TType_ouvrageInf* New_Type_ouvrage()
{
    TBiblInf* cache = BiblInf();
    if (!cache) return nullptr;
    TFMAJ_Type_ouvrage form(editorParent());
    if (form.exec() != QDialog::Accepted) return nullptr;
    auto record = std::make_unique<TType_ouvrageInf>();
    form.getFields(*record);
    // The code is drawn when the row is written, so two workstations never share one.
    return cache->Type_ouvrages->AddNew(std::move(record));
}

} // namespace tomelia
