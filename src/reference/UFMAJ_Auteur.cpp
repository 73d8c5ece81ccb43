#include "reference/UFMAJ_Auteur.h"
#include "settings/DialogHelpers.h"
#include "ui_UFMAJ_Auteur.h"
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

TFMAJ_Auteur::TFMAJ_Auteur(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Auteur>())
{
    ui->setupUi(this);
    new DialogKeys(this, {ui->Edit1, ui->BOk});
    connect(ui->BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->Edit1->setFocus();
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
    TBiblInf* cache = BiblInf();
    if (!record || !cache) return false;
    TFMAJ_Auteur form(editorParent());
    form.setFields(*record);
    if (form.exec() != QDialog::Accepted) return false;
    const TAuteurInf before = *record;
    form.getFields(*record);
    if (cache->Auteurs->Save(record)) return true;
    // The cache shows what the table holds, not what it refused.
    *record = before;
    return false;
}

TAuteurInf* New_Auteur()
{
    TBiblInf* cache = BiblInf();
    if (!cache) return nullptr;
    TFMAJ_Auteur form(editorParent());
    if (form.exec() != QDialog::Accepted) return nullptr;
    auto record = std::make_unique<TAuteurInf>();
    form.getFields(*record);
    // The code is drawn when the row is written, so two workstations never share one.
    return cache->Auteurs->AddNew(std::move(record));
}

} // namespace tomelia
