#pragma once
// The editor of a provenance (supplier): a French and an Arabic label.
// Opened by the configuration window, and by the forms that create a missing
// reference on the spot.
#include "reference/ReferenceEditor.h"
#include <memory>

namespace Ui { class TFMAJ_Provenance; }

namespace tomelia {

class TFMAJ_Provenance : public TBilingualEditor {
    Q_OBJECT
public:
    explicit TFMAJ_Provenance(QWidget* parent = nullptr);
    ~TFMAJ_Provenance() override;

    void setFields(const TProvenanceInf& record);
    void getFields(TProvenanceInf& record) const;

private:
    std::unique_ptr<Ui::TFMAJ_Provenance> ui;
};

// True when accepted: the record then holds the texts as typed and is saved.
// False when cancelled, or when the save failed: the message was shown and the record
// keeps what the table holds.
bool Edit_Provenance(TProvenanceInf* record);
// The new record, saved under the table's next code and in the cache; null when
// cancelled.
TProvenanceInf* New_Provenance();

} // namespace tomelia
