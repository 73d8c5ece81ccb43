#pragma once
// The options window: loan limit, loan duration, label language and the locality printed
// beside "Fait a", read from and written to the profile store.
#include <QDialog>
#include <memory>

namespace Ui { class TFOptions; }

namespace tomelia {

class TFOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFOptions(QWidget* parent = nullptr);
    ~TFOptions() override;

    // Fills the fields from EMPRUNT_NBR_MAX_OUVRAGE, DUREE_EMPRUNT_NBR_JOURS, LANGUE, USER_FAIT_A.
    void loadFromProfile();
    // Writes the four keys, changed or not; the caller saves the store.
    void writeToProfile() const;

private:
    std::unique_ptr<Ui::TFOptions> ui;
};

// Opens the window modally; on "Accepter" writes the four keys and saves Profile.txt.
// True when the person accepted.
bool Show_Options();

} // namespace tomelia
