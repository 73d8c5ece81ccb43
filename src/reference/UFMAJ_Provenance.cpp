/*
 * Editor of a provenance on the TBilingualEditor base: wire binds both label entries and the
 * buttons, and setFields and getFields move lib_fr and lib_ar. Edit_Provenance and New_Provenance
 * hand this form and the Provenances table to the shared editReference and newReference helpers.
 */
#include "reference/UFMAJ_Provenance.h"
#include "ui_UFMAJ_Provenance.h"

namespace tomelia {

TFMAJ_Provenance::TFMAJ_Provenance(QWidget* parent) : TBilingualEditor(parent), ui(std::make_unique<Ui::TFMAJ_Provenance>())
{
    ui->setupUi(this);
    wire(ui->Edit1, ui->Edit2, ui->BOk, ui->BAnnuler);
}

TFMAJ_Provenance::~TFMAJ_Provenance() = default;

void TFMAJ_Provenance::setFields(const TProvenanceInf& record)
{
    setLabels(record.lib_fr, record.lib_ar);
}

void TFMAJ_Provenance::getFields(TProvenanceInf& record) const
{
    getLabels(record.lib_fr, record.lib_ar);
}

bool Edit_Provenance(TProvenanceInf* record)
{
    return editReference<TFMAJ_Provenance>(record, &TBiblInf::Provenances);
}

TProvenanceInf* New_Provenance()
{
    return newReference<TFMAJ_Provenance, TProvenanceInf>(&TBiblInf::Provenances);
}

} // namespace tomelia
