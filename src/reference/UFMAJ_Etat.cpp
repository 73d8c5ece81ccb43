#include "reference/UFMAJ_Etat.h"
#include "settings/DialogHelpers.h"
#include "settings/Platform.h"
#include "ui_UFMAJ_Etat.h"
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

TFMAJ_Etat::TFMAJ_Etat(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_Etat>())
{
    ui->setupUi(this);
    makeArabicEntry(ui->Edit2);
    new DialogKeys(this, {ui->Edit1, ui->Edit2, ui->BOk});
    connect(ui->BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    ui->Edit1->setFocus();
}

TFMAJ_Etat::~TFMAJ_Etat() = default;

void TFMAJ_Etat::setFields(const TEtatInf& record)
{
    ui->Edit1->setText(record.lib_fr);
    ui->Edit2->setText(record.lib_ar);
}

void TFMAJ_Etat::getFields(TEtatInf& record) const
{
    record.lib_fr = ui->Edit1->text();
    record.lib_ar = ui->Edit2->text();
}

bool Edit_Etat(TEtatInf* record)
{
    TBiblInf* cache = BiblInf();
    if (!record || !cache) return false;
    TFMAJ_Etat form(editorParent());
    form.setFields(*record);
    if (form.exec() != QDialog::Accepted) return false;
    const TEtatInf before = *record;
    form.getFields(*record);
    if (cache->Etats->Save(record)) return true;
    // The cache shows what the table holds, not what it refused.
    *record = before;
    return false;
}

TEtatInf* New_Etat()
{
    TBiblInf* cache = BiblInf();
    if (!cache) return nullptr;
    TFMAJ_Etat form(editorParent());
    if (form.exec() != QDialog::Accepted) return nullptr;
    auto record = std::make_unique<TEtatInf>();
    form.getFields(*record);
    // The code is drawn when the row is written, so two workstations never share one.
    return cache->Etats->AddNew(std::move(record));
}

} // namespace tomelia
