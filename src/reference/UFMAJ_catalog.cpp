#include "reference/UFMAJ_catalog.h"
#include "reference/ReferenceEditor.h"
#include "settings/Platform.h"
#include "ui_UFMAJ_catalog.h"

namespace tomelia {

TFMAJ_catalog::TFMAJ_catalog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFMAJ_catalog>())
{
    ui->setupUi(this);
    makeArabicEntry(ui->Edit2);
    // The description keeps Enter and the arrows for its own lines; Escape still cancels.
    wireEditor(this, {ui->Edit1, ui->Edit2, ui->Edit3, ui->BOk}, ui->BOk, ui->BAnnuler, {ui->Memo1});
}

TFMAJ_catalog::~TFMAJ_catalog() = default;

void TFMAJ_catalog::setFields(const TCatalogInf& node)
{
    ui->Edit1->setText(node.lib_fr);
    ui->Edit2->setText(node.lib_ar);
    ui->Edit3->setText(node.Symbole);
    ui->Memo1->setPlainText(node.description);
}

void TFMAJ_catalog::getFields(TCatalogInf& node) const
{
    node.lib_fr = ui->Edit1->text();
    node.lib_ar = ui->Edit2->text();
    node.Symbole = ui->Edit3->text();
    node.description = ui->Memo1->toPlainText();
}

bool Edit_Catalog(TCatalogInf* node)
{
    TBiblInf* cache = BiblInf();
    if (!node || !cache) return false;
    TFMAJ_catalog form(dialogParent());
    form.setFields(*node);
    if (form.exec() != QDialog::Accepted) return false;
    const TCatalogInf before = *node;
    form.getFields(*node);
    if (cache->Catalogs->Save(node)) return true;
    // The tree shows what the table holds, not what it refused.
    node->lib_fr = before.lib_fr;
    node->lib_ar = before.lib_ar;
    node->Symbole = before.Symbole;
    node->description = before.description;
    return false;
}

TCatalogInf* New_Catalog(TCatalogInf* parent)
{
    TBiblInf* cache = BiblInf();
    if (!parent || !cache) return nullptr;
    TFMAJ_catalog form(dialogParent());
    if (form.exec() != QDialog::Accepted) return nullptr;
    TCatalogInf values;
    form.getFields(values);
    // The deepest level takes no children: the new node goes beside it.
    if (TListCatalogs::Level(parent) > 3) parent = cache->Catalogs->Parent(parent);
    return cache->Catalogs->AddChild(parent, values);
}

} // namespace tomelia
