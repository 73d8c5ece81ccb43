/*
 * Editor of an assignment, built on TBilingualEditor: wire binds the French entry, the Arabic
 * entry and both buttons. setFields and getFields move lib_fr and lib_ar between the record and
 * the form, and the shared editReference and newReference helpers do the work against the
 * Affectations table.
 */
#include "reference/UFMAJ_Affectation.h"
#include "ui_UFMAJ_Affectation.h"

namespace tomelia {

TFMAJ_Affectation::TFMAJ_Affectation(QWidget* parent) : TBilingualEditor(parent), ui(std::make_unique<Ui::TFMAJ_Affectation>())
{
    ui->setupUi(this);
    wire(ui->Edit1, ui->Edit2, ui->BOk, ui->BAnnuler);
}

TFMAJ_Affectation::~TFMAJ_Affectation() = default;

void TFMAJ_Affectation::setFields(const TAffectationInf& record)
{
    setLabels(record.lib_fr, record.lib_ar);
}

void TFMAJ_Affectation::getFields(TAffectationInf& record) const
{
    getLabels(record.lib_fr, record.lib_ar);
}

bool Edit_Affectation(TAffectationInf* record)
{
    return editReference<TFMAJ_Affectation>(record, &TBiblInf::Affectations);
}

TAffectationInf* New_Affectation()
{
    return newReference<TFMAJ_Affectation, TAffectationInf>(&TBiblInf::Affectations);
}

} // namespace tomelia
