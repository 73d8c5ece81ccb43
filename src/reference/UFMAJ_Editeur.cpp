/*
 * Editor of a publisher: setFields and getFields copy nom_editeur to and from Edit1, and
 * maison_edition to and from the multi-line Memo1. Edit_Editeur and New_Editeur hand this form and
 * the Editeurs table to the shared editReference and newReference helpers.
 */
#include "reference/UFMAJ_Editeur.h"
#include "ui_UFMAJ_Editeur.h"

namespace tomelia {

TFMAJ_Editeur::TFMAJ_Editeur(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Editeur>())
{
    ui->setupUi(this);
    wireEditor(this, {ui->Edit1, ui->Memo1, ui->BOk}, ui->BOk, ui->BAnnuler);
}

TFMAJ_Editeur::~TFMAJ_Editeur() = default;

void TFMAJ_Editeur::setFields(const TEditeurInf& record)
{
    ui->Edit1->setText(record.nom_editeur);
    ui->Memo1->setPlainText(record.maison_edition);
}

void TFMAJ_Editeur::getFields(TEditeurInf& record) const
{
    record.nom_editeur = ui->Edit1->text();
    // Reads plain text, so line breaks are kept and no markup reaches the record.
    record.maison_edition = ui->Memo1->toPlainText();
}

bool Edit_Editeur(TEditeurInf* record)
{
    return editReference<TFMAJ_Editeur>(record, &TBiblInf::Editeurs);
}

TEditeurInf* New_Editeur()
{
    return newReference<TFMAJ_Editeur, TEditeurInf>(&TBiblInf::Editeurs);
}

} // namespace tomelia
