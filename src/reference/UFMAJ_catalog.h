#pragma once
// The node editor of the classification: labels, symbol and description of one node,
// for an existing node or for a new child of the node the person stands on.
#include "reference/UBiblType2011.h"
#include <QDialog>
#include <memory>

namespace Ui { class TFMAJ_catalog; }

namespace tomelia {

class TFMAJ_catalog : public QDialog {
    Q_OBJECT
public:
    explicit TFMAJ_catalog(QWidget* parent = nullptr);
    ~TFMAJ_catalog() override;

    void setFields(const TCatalogInf& node);
    // The four texts as typed (not trimmed); the code and the children are left alone.
    void getFields(TCatalogInf& node) const;

private:
    std::unique_ptr<Ui::TFMAJ_catalog> ui;
};

// True when accepted and saved. A refused save shows why, puts the node's former texts
// back and gives false, so the tree never shows what the table does not hold.
bool Edit_Catalog(TCatalogInf* node);
// Asks for the texts of a new child of `parent` (a sibling when `parent` is at level 4),
// then creates it under the next free number and saves it. Null when cancelled or
// refused; then nothing is created and no number is used.
TCatalogInf* New_Catalog(TCatalogInf* parent);

} // namespace tomelia
