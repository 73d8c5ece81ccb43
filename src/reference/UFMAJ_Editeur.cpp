#include "reference/UFMAJ_Editeur.h"
#include "settings/DialogHelpers.h"
#include "ui_UFMAJ_Editeur.h"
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

TFMAJ_Editeur::TFMAJ_Editeur(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Editeur>())
{
    ui->setupUi(this);
    new DialogKeys(this, {ui->Edit1, ui->Memo1, ui->BOk});
    connect(ui->BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->Edit1->setFocus();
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
    record.maison_edition = ui->Memo1->toPlainText();
}

bool Edit_Editeur(TEditeurInf* record)
{
    TBiblInf* cache = BiblInf();
    if (!record || !cache) return false;
    TFMAJ_Editeur form(editorParent());
    form.setFields(*record);
    if (form.exec() != QDialog::Accepted) return false;
    const TEditeurInf before = *record;
    form.getFields(*record);
    if (cache->Editeurs->Save(record)) return true;
    // The cache shows what the table holds, not what it refused.
    *record = before;
    return false;
}

TEditeurInf* New_Editeur()
{
    TBiblInf* cache = BiblInf();
    if (!cache) return nullptr;
    TFMAJ_Editeur form(editorParent());
    if (form.exec() != QDialog::Accepted) return nullptr;
    auto record = std::make_unique<TEditeurInf>();
    form.getFields(*record);
    // The code is drawn when the row is written, so two workstations never share one.
    return cache->Editeurs->AddNew(std::move(record));
}

} // namespace tomelia
