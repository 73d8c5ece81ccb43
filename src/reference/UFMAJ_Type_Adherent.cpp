/*
 * Fills and reads the member-type form through the shared bilingual label pair, and hands the form
 * type and the cache's Type_adherents table to the generic editReference and newReference
 * routines.
 */
#include "reference/UFMAJ_Type_Adherent.h"
#include "ui_UFMAJ_Type_Adherent.h"

namespace tomelia {

TFMAJ_Type_Adherent::TFMAJ_Type_Adherent(QWidget* parent) : TBilingualEditor(parent), ui(std::make_unique<Ui::TFMAJ_Type_Adherent>())
{
    ui->setupUi(this);
    // The two label boxes come first, then the OK and Cancel buttons, in the order wire takes
    // them.
    wire(ui->Edit1, ui->Edit2, ui->BOk, ui->BAnnuler);
}

TFMAJ_Type_Adherent::~TFMAJ_Type_Adherent() = default;

void TFMAJ_Type_Adherent::setFields(const TType_AdherentInf& record)
{
    setLabels(record.libelle_fr, record.libelle_ar);
}

void TFMAJ_Type_Adherent::getFields(TType_AdherentInf& record) const
{
    getLabels(record.libelle_fr, record.libelle_ar);
}

bool Edit_Type_Adherent(TType_AdherentInf* record)
{
    return editReference<TFMAJ_Type_Adherent>(record, &TBiblInf::Type_adherents);
}

TType_AdherentInf* New_Type_Adherent()
{
    return newReference<TFMAJ_Type_Adherent, TType_AdherentInf>(&TBiblInf::Type_adherents);
}

} // namespace tomelia
