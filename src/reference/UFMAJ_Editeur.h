#pragma once
// The editor of a publisher: its name and its publishing house.
// Opened by the configuration window, and by the forms that create a missing
// reference on the spot.
#include "reference/ReferenceEditor.h"
#include <QDialog>
#include <memory>

namespace Ui { class TFMAJ_Editeur; }

namespace tomelia {

class TFMAJ_Editeur : public QDialog {
    Q_OBJECT
public:
    explicit TFMAJ_Editeur(QWidget* parent = nullptr);
    ~TFMAJ_Editeur() override;

    void setFields(const TEditeurInf& record);
    void getFields(TEditeurInf& record) const;

private:
    std::unique_ptr<Ui::TFMAJ_Editeur> ui;
};

// True when accepted: the record then holds the texts as typed and is saved.
// False when cancelled, or when the save failed: the message was shown and the record
// keeps what the table holds.
bool Edit_Editeur(TEditeurInf* record);
// The new record, saved under the table's next code and in the cache; null when
// cancelled.
TEditeurInf* New_Editeur();

} // namespace tomelia
