#include "reference/UFMAJ_Affectation.h"
#include "settings/DialogHelpers.h"
#include "settings/Platform.h"
#include "ui_UFMAJ_Affectation.h"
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

TFMAJ_Affectation::TFMAJ_Affectation(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Affectation>())
{
    ui->setupUi(this);
    makeArabicEntry(ui->Edit2);
    new DialogKeys(this, {ui->Edit1, ui->Edit2, ui->BOk});
    connect(ui->BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->Edit1->setFocus();
}

TFMAJ_Affectation::~TFMAJ_Affectation() = default;

void TFMAJ_Affectation::setFields(const TAffectationInf& record)
{
    ui->Edit1->setText(record.lib_fr);
    ui->Edit2->setText(record.lib_ar);
}

void TFMAJ_Affectation::getFields(TAffectationInf& record) const
{
    record.lib_fr = ui->Edit1->text();
    record.lib_ar = ui->Edit2->text();
}

bool Edit_Affectation(TAffectationInf* record)
{
    TBiblInf* cache = BiblInf();
    if (!record || !cache) return false;
    TFMAJ_Affectation form(editorParent());
    form.setFields(*record);
    if (form.exec() != QDialog::Accepted) return false;
    const TAffectationInf before = *record;
    form.getFields(*record);
    if (cache->Affectations->Save(record)) return true;
    // The cache shows what the table holds, not what it refused.
    *record = before;
    return false;
}

TAffectationInf* New_Affectation()
{
    TBiblInf* cache = BiblInf();
    if (!cache) return nullptr;
    TFMAJ_Affectation form(editorParent());
    if (form.exec() != QDialog::Accepted) return nullptr;
    auto record = std::make_unique<TAffectationInf>();
    form.getFields(*record);
    // The code is drawn when the row is written, so two workstations never share one.
    return cache->Affectations->AddNew(std::move(record));
}

} // namespace tomelia
