#pragma once
// What the editors of the small reference tables share: the wiring of their keys and
// buttons, the French/Arabic label pair, and the two entry operations (edit a cached
// record, create one).
#include "reference/UBiblType2011.h"
#include "settings/DialogHelpers.h"
#include <QDialog>
#include <QList>
#include <memory>

class QAbstractButton;
class QLineEdit;

namespace tomelia {

// The key chain (its first field gets the focus), Ok accepts and Cancel rejects.
void wireEditor(QDialog* dialog, const QList<QWidget*>& chain, QAbstractButton* ok, QAbstractButton* cancel,
                const QList<QWidget*>& escapeOnly = {});

// An editor of a French label and an Arabic label. The form calls wire() once its
// setupUi has run.
class TBilingualEditor : public QDialog {
    Q_OBJECT
public:
    explicit TBilingualEditor(QWidget* parent = nullptr);

protected:
    void wire(QLineEdit* french, QLineEdit* arabic, QAbstractButton* ok, QAbstractButton* cancel);
    void setLabels(const QString& french, const QString& arabic);
    void getLabels(QString& french, QString& arabic) const;

private:
    QLineEdit* m_french = nullptr;
    QLineEdit* m_arabic = nullptr;
};

// Form offers setFields(const Rec&) and getFields(Rec&); list names the cache's list.
// True when accepted and saved; a refused save leaves the record as the table holds it.
template <class Form, class Rec, class List>
bool editReference(Rec* record, std::unique_ptr<List> TBiblInf::*list)
{
    TBiblInf* cache = BiblInf();
    if (!record || !cache) return false;
    Form form(dialogParent());
    form.setFields(*record);
    if (form.exec() != QDialog::Accepted) return false;
    const Rec before = *record;
    form.getFields(*record);
    if ((cache->*list)->Save(record)) return true;
    // The cache shows what the table holds, not what it refused.
    *record = before;
    return false;
}

// The new record, saved and in the cache; null when cancelled.
template <class Form, class Rec, class List>
Rec* newReference(std::unique_ptr<List> TBiblInf::*list)
{
    TBiblInf* cache = BiblInf();
    if (!cache) return nullptr;
    Form form(dialogParent());
    if (form.exec() != QDialog::Accepted) return nullptr;
    auto record = std::make_unique<Rec>();
    form.getFields(*record);
    // The code is drawn when the row is written, so two workstations never share one.
    return (cache->*list)->AddNew(std::move(record));
}

} // namespace tomelia
