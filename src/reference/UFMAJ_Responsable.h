#pragma once
// The editor of a member of the library staff in charge: names and the date of appointment.
// Opened by the configuration window, and by the forms that create a missing
// reference on the spot.
#include "reference/UBiblType2011.h"
#include <QDialog>
#include <memory>

namespace Ui { class TFMAJ_Responsable; }

namespace tomelia {

class TFMAJ_Responsable : public QDialog {
    Q_OBJECT
public:
    explicit TFMAJ_Responsable(QWidget* parent = nullptr);
    ~TFMAJ_Responsable() override;

    void setFields(const TResponsableInf& record);
    // An unreadable date leaves `fallback` in the record.
    void getFields(TResponsableInf& record, const QDate& fallback) const;

private:
    std::unique_ptr<Ui::TFMAJ_Responsable> ui;
};

// True when accepted: the record then holds the texts as typed and is saved;
// a date that cannot be read keeps the former one.
// False when cancelled, or when the save failed: the message was shown and the record
// keeps what the table holds.
bool Edit_Responsable(TResponsableInf* record);
// The new record, saved under the table's next code and in the cache; null when
// cancelled (a date that cannot be read gives today).
TResponsableInf* New_Responsable();

} // namespace tomelia
