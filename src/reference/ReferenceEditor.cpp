/*
 * Wires the reference editors' dialogs: a key chain, Ok accepting, Cancel rejecting and focus on
 * the first field. TBilingualEditor keeps its two line edits so that setLabels and getLabels can
 * move the French and Arabic labels in and out once wire() has run.
 */
#include "reference/ReferenceEditor.h"
#include "settings/Platform.h"
#include <QAbstractButton>
#include <QLineEdit>

namespace tomelia {

void wireEditor(QDialog* dialog, const QList<QWidget*>& chain, QAbstractButton* ok, QAbstractButton* cancel,
                const QList<QWidget*>& escapeOnly)
{
    new DialogKeys(dialog, chain, escapeOnly);
    QObject::connect(ok, &QAbstractButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
    // The chain must hold at least one widget, since its first one takes the focus.
    chain.first()->setFocus();
}

TBilingualEditor::TBilingualEditor(QWidget* parent) : QDialog(parent) {}

void TBilingualEditor::wire(QLineEdit* french, QLineEdit* arabic, QAbstractButton* ok, QAbstractButton* cancel)
{
    m_french = french;
    m_arabic = arabic;
    makeArabicEntry(arabic);
    wireEditor(this, {french, arabic, ok}, ok, cancel);
}

void TBilingualEditor::setLabels(const QString& french, const QString& arabic)
{
    // wire() must have run first; until then both edit pointers are null.
    m_french->setText(french);
    m_arabic->setText(arabic);
}

void TBilingualEditor::getLabels(QString& french, QString& arabic) const
{
    french = m_french->text();
    arabic = m_arabic->text();
}

} // namespace tomelia
