#pragma once
// The editor of an author: a name.
// Opened by the configuration window, and by the forms that create a missing
// reference on the spot.
#include "reference/ReferenceEditor.h"
#include <QDialog>
#include <memory>

namespace Ui { class TFMAJ_Auteur; }

namespace tomelia {

class TFMAJ_Auteur : public QDialog {
    Q_OBJECT
public:
    explicit TFMAJ_Auteur(QWidget* parent = nullptr);
    ~TFMAJ_Auteur() override;

    void setFields(const TAuteurInf& record);
    void getFields(TAuteurInf& record) const;

private:
    std::unique_ptr<Ui::TFMAJ_Auteur> ui;
};

// True when accepted: the record then holds the texts as typed and is saved.
// False when cancelled, or when the save failed: the message was shown and the record
// keeps what the table holds.
bool Edit_Auteur(TAuteurInf* record);
// The new record, saved under the table's next code and in the cache; null when
// cancelled.
TAuteurInf* New_Auteur();

} // namespace tomelia
