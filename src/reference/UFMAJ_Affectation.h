#pragma once
// The editor of an assignment of copies: a French and an Arabic label.
// Opened by the configuration window, and by the forms that create a missing
// reference on the spot.
#include "reference/ReferenceEditor.h"
#include <memory>

namespace Ui { class TFMAJ_Affectation; }

namespace tomelia {

class TFMAJ_Affectation : public TBilingualEditor {
    Q_OBJECT
public:
    explicit TFMAJ_Affectation(QWidget* parent = nullptr);
    ~TFMAJ_Affectation() override;

    void setFields(const TAffectationInf& record);
    void getFields(TAffectationInf& record) const;

private:
    std::unique_ptr<Ui::TFMAJ_Affectation> ui;
};

// True when accepted: the record then holds the texts as typed and is saved.
// False when cancelled, or when the save failed: the message was shown and the record
// keeps what the table holds.
bool Edit_Affectation(TAffectationInf* record);
// The new record, saved under the table's next code and in the cache; null when
// cancelled.
TAffectationInf* New_Affectation();

} // namespace tomelia
