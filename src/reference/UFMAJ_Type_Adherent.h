#pragma once
// The editor of a member type: a French and an Arabic label.
// Opened by the configuration window, and by the forms that create a missing
// reference on the spot.
#include "reference/ReferenceEditor.h"
#include <memory>

namespace Ui { class TFMAJ_Type_Adherent; }

namespace tomelia {

class TFMAJ_Type_Adherent : public TBilingualEditor {
    Q_OBJECT
public:
    explicit TFMAJ_Type_Adherent(QWidget* parent = nullptr);
    ~TFMAJ_Type_Adherent() override;

    void setFields(const TType_AdherentInf& record);
    void getFields(TType_AdherentInf& record) const;

private:
    std::unique_ptr<Ui::TFMAJ_Type_Adherent> ui;
};

// True when accepted: the record then holds the texts as typed and is saved.
// False when cancelled, or when the save failed: the message was shown and the record
// keeps what the table holds.
bool Edit_Type_Adherent(TType_AdherentInf* record);
// The new record, saved under the table's next code and in the cache; null when
// cancelled.
TType_AdherentInf* New_Type_Adherent();

} // namespace tomelia
