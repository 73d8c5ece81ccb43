/*
 * Fills and reads the type-of-work form through the shared bilingual label pair, and hands the
 * form type and the cache's Type_ouvrages table to the generic editReference and newReference
 * routines.
 */
#include "reference/UFMAJ_Type_ouvrage.h"
#include "ui_UFMAJ_Type_ouvrage.h"

namespace tomelia {

TFMAJ_Type_ouvrage::TFMAJ_Type_ouvrage(QWidget* parent) : TBilingualEditor(parent), ui(std::make_unique<Ui::TFMAJ_Type_ouvrage>())
{
    ui->setupUi(this);
    // The two label boxes come first, then the OK and Cancel buttons, in the order wire takes
    // them.
    wire(ui->Edit1, ui->Edit2, ui->BOk, ui->BAnnuler);
}

TFMAJ_Type_ouvrage::~TFMAJ_Type_ouvrage() = default;

void TFMAJ_Type_ouvrage::setFields(const TType_ouvrageInf& record)
{
    setLabels(record.libelle_fr, record.libelle_ar);
}

void TFMAJ_Type_ouvrage::getFields(TType_ouvrageInf& record) const
{
    getLabels(record.libelle_fr, record.libelle_ar);
}

bool Edit_Type_ouvrage(TType_ouvrageInf* record)
{
    return editReference<TFMAJ_Type_ouvrage>(record, &TBiblInf::Type_ouvrages);
}

TType_ouvrageInf* New_Type_ouvrage()
{
    return newReference<TFMAJ_Type_ouvrage, TType_ouvrageInf>(&TBiblInf::Type_ouvrages);
}

} // namespace tomelia
