#pragma once
// The editor of a type of work: a French and an Arabic label.
// Opened by the configuration window, and by the forms that create a missing
// reference on the spot.
#include "reference/ReferenceEditor.h"
#include <memory>

namespace Ui { class TFMAJ_Type_ouvrage; }

namespace tomelia {

class TFMAJ_Type_ouvrage : public TBilingualEditor {
    Q_OBJECT
public:
    explicit TFMAJ_Type_ouvrage(QWidget* parent = nullptr);
    ~TFMAJ_Type_ouvrage() override;

    void setFields(const TType_ouvrageInf& record);
    void getFields(TType_ouvrageInf& record) const;

private:
    std::unique_ptr<Ui::TFMAJ_Type_ouvrage> ui;
};

// True when accepted: the record then holds the texts as typed and is saved.
// False when cancelled, or when the save failed: the message was shown and the record
// keeps what the table holds.
bool Edit_Type_ouvrage(TType_ouvrageInf* record);
// The new record, saved under the table's next code and in the cache; null when
// cancelled.
TType_ouvrageInf* New_Type_ouvrage();

} // namespace tomelia
