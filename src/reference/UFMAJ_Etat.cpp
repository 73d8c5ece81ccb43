/*
 * Editor of a state of copies on the TBilingualEditor base: setFields and getFields move lib_fr
 * and lib_ar through setLabels and getLabels. The shared reference helpers then open the form and
 * save against the Etats table.
 */
#include "reference/UFMAJ_Etat.h"
#include "ui_UFMAJ_Etat.h"

namespace tomelia {

TFMAJ_Etat::TFMAJ_Etat(QWidget* parent) : TBilingualEditor(parent), ui(std::make_unique<Ui::TFMAJ_Etat>())
{
    ui->setupUi(this);
    wire(ui->Edit1, ui->Edit2, ui->BOk, ui->BAnnuler);
}

TFMAJ_Etat::~TFMAJ_Etat() = default;

void TFMAJ_Etat::setFields(const TEtatInf& record)
{
    setLabels(record.lib_fr, record.lib_ar);
}

void TFMAJ_Etat::getFields(TEtatInf& record) const
{
    getLabels(record.lib_fr, record.lib_ar);
}

bool Edit_Etat(TEtatInf* record)
{
    return editReference<TFMAJ_Etat>(record, &TBiblInf::Etats);
}

TEtatInf* New_Etat()
{
    return newReference<TFMAJ_Etat, TEtatInf>(&TBiblInf::Etats);
}

} // namespace tomelia
