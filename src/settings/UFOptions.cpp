/*
 * Shows the options window, copies four profile keys into its fields and, when the window is
 * accepted, copies them back and saves the store. Show_Options sets the order: loadFromProfile
 * runs before exec, and writeToProfile and Save run only after acceptance, so a cancelled window
 * leaves the store as it was. The language list maps to and from LANGUE through the LanguageLine
 * positions, so the line order in the form must match that enum.
 */
#include "settings/UFOptions.h"
#include "settings/DialogHelpers.h"
#include "settings/UQVProfile.h"
#include "ui_UFOptions.h"
#include <QApplication>
#include <QValidator>

namespace tomelia {

namespace {

// These strings are the keys stored in the profile file; spelling one differently no longer finds
// the values already saved under the old key.
const QString kMaxKey = QStringLiteral("EMPRUNT_NBR_MAX_OUVRAGE");
const QString kDurationKey = QStringLiteral("DUREE_EMPRUNT_NBR_JOURS");
const QString kLanguageKey = QStringLiteral("LANGUE");
const QString kLocalityKey = QStringLiteral("USER_FAIT_A");

// Turns letters into capitals as they are typed (the line edit takes the changed text).
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    // Always Acceptable, so nothing typed is refused; only the case changes.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The list's lines in order, and the LANGUE value each one writes.
enum LanguageLine { Bilingue = 0, Francais = 1, Arabe = 2 };

} // namespace

TFOptions::TFOptions(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFOptions>())
{
    ui->setupUi(this);
    ui->EFaita->setValidator(new UpperCase(ui->EFaita));
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new DialogKeys(this, {ui->E1, ui->E10, ui->ELangue, ui->EFaita, ui->BitBtn1});
    ui->E1->setFocus();
}

TFOptions::~TFOptions() = default;

void TFOptions::loadFromProfile()
{
    TQVProfile& store = profile();
    ui->E1->setText(store.GetValue(kMaxKey));
    const QString language = store.GetValue(kLanguageKey);
    // Any LANGUE value other than FR or AR, including an empty or missing one, selects the
    // bilingual line.
    ui->ELangue->setCurrentIndex(language == QLatin1String("FR")   ? Francais
                                 : language == QLatin1String("AR") ? Arabe
                                                                   : Bilingue);
    ui->EFaita->setText(store.GetValue(kLocalityKey));
    ui->E10->setText(store.GetValue(kDurationKey));
}

void TFOptions::writeToProfile() const
{
    TQVProfile& store = profile();
    // An empty field removes its key from the store, because SetValue deletes the line on an empty
    // value.
    store.SetValue(kMaxKey, ui->E1->text());
    store.SetValue(kDurationKey, ui->E10->text());
    const int line = ui->ELangue->currentIndex();
    // The bilingual line writes "..", which is not empty, so the LANGUE line is kept instead of
    // being deleted.
    store.SetValue(kLanguageKey, line == Francais ? QStringLiteral("FR")
                                 : line == Arabe  ? QStringLiteral("AR")
                                                  : QStringLiteral(".."));
    store.SetValue(kLocalityKey, ui->EFaita->text());
}

bool Show_Options()
{
    // Parented to the active window, if there is one.
    TFOptions form(QApplication::activeWindow());
    form.loadFromProfile();
    const bool accepted = form.exec() == QDialog::Accepted;
    if (accepted) {
        form.writeToProfile();
        profile().Save();
    }
    return accepted;
}

} // namespace tomelia
