#include "reference/UFMAJ_Responsable.h"
#include "reference/ReferenceEditor.h"
#include "settings/Helpers.h"
#include "settings/Platform.h"
#include "ui_UFMAJ_Responsable.h"

namespace tomelia {

TFMAJ_Responsable::TFMAJ_Responsable(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Responsable>())
{
    ui->setupUi(this);
    makeArabicEntry(ui->Edit2);
    wireEditor(this, {ui->Edit1, ui->Edit2, ui->Edit3, ui->BOk}, ui->BOk, ui->BAnnuler);
}

TFMAJ_Responsable::~TFMAJ_Responsable() = default;

void TFMAJ_Responsable::setFields(const TResponsableInf& record)
{
    ui->Edit1->setText(record.nom_fr);
    ui->Edit2->setText(record.nom_ar);
    ui->Edit3->setText(FormatDate(record.Date_creation));
}

void TFMAJ_Responsable::getFields(TResponsableInf& record, const QDate& fallback) const
{
    record.nom_fr = ui->Edit1->text();
    record.nom_ar = ui->Edit2->text();
    const QDate typed = ParseDate(ui->Edit3->text());
    record.Date_creation = typed.isValid() ? typed : fallback;
}

bool Edit_Responsable(TResponsableInf* record)
{
    TBiblInf* cache = BiblInf();
    if (!record || !cache) return false;
    TFMAJ_Responsable form(dialogParent());
    form.setFields(*record);
    if (form.exec() != QDialog::Accepted) return false;
    const TResponsableInf before = *record;
    form.getFields(*record, before.Date_creation);
    if (cache->Responsables->Save(record)) return true;
    // The cache shows what the table holds, not what it refused.
    *record = before;
    return false;
}

TResponsableInf* New_Responsable()
{
    TBiblInf* cache = BiblInf();
    if (!cache) return nullptr;
    TFMAJ_Responsable form(dialogParent());
    // A new member of staff is appointed today unless another date is typed.
    TResponsableInf today;
    today.Date_creation = QDate::currentDate();
    form.setFields(today);
    if (form.exec() != QDialog::Accepted) return nullptr;
    auto record = std::make_unique<TResponsableInf>();
    form.getFields(*record, QDate::currentDate());
    // The code is drawn when the row is written, so two workstations never share one.
    return cache->Responsables->AddNew(std::move(record));
}

} // namespace tomelia
