#pragma once
// The editor of a state of copies: a French and an Arabic label.
// Opened by the configuration window, and by the forms that create a missing
// reference on the spot.
#include "reference/ReferenceEditor.h"
#include <memory>

namespace Ui { class TFMAJ_Etat; }

namespace tomelia {

class TFMAJ_Etat : public TBilingualEditor {
    Q_OBJECT
public:
    explicit TFMAJ_Etat(QWidget* parent = nullptr);
    ~TFMAJ_Etat() override;

    void setFields(const TEtatInf& record);
    void getFields(TEtatInf& record) const;

private:
    std::unique_ptr<Ui::TFMAJ_Etat> ui;
};

// True when accepted: the record then holds the texts as typed and is saved.
// False when cancelled, or when the save failed: the message was shown and the record
// keeps what the table holds.
bool Edit_Etat(TEtatInf* record);
// The new record, saved under the table's next code and in the cache; null when
// cancelled.
TEtatInf* New_Etat();

} // namespace tomelia
