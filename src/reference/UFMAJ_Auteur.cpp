/*
 * Editor of an author with a single field: setFields and getFields copy nom_Auteur to and from
 * Edit1. Edit_Auteur and New_Auteur hand this form and the Auteurs table to the shared
 * editReference and newReference helpers.
 */
#include "reference/UFMAJ_Auteur.h"
#include "ui_UFMAJ_Auteur.h"

namespace tomelia {

TFMAJ_Auteur::TFMAJ_Auteur(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Auteur>())
{
    ui->setupUi(this);
    wireEditor(this, {ui->Edit1, ui->BOk}, ui->BOk, ui->BAnnuler);
}

TFMAJ_Auteur::~TFMAJ_Auteur() = default;

void TFMAJ_Auteur::setFields(const TAuteurInf& record)
{
    ui->Edit1->setText(record.nom_Auteur);
}

void TFMAJ_Auteur::getFields(TAuteurInf& record) const
{
    record.nom_Auteur = ui->Edit1->text();
}

bool Edit_Auteur(TAuteurInf* record)
{
    return editReference<TFMAJ_Auteur>(record, &TBiblInf::Auteurs);
}

TAuteurInf* New_Auteur()
{
    return newReference<TFMAJ_Auteur, TAuteurInf>(&TBiblInf::Auteurs);
}

} // namespace tomelia
