/*
 * A dialog that lists one work's copies under the work's title and gives back the inventory number
 * of the row chosen. Enter, a double click and Ok all go through acceptChoice, which marks the
 * dialog accepted. result() then reads the number back from the selected row's first column, so
 * that column's text is the only link between the list and the caller.
 */
#include "collection/UFChooseExemplaire.h"
#include "collection/CopyRules.h"
#include "collection/UFMAJ_Ouvrage.h"
#include "data/Udb.h"
#include "settings/DialogHelpers.h"
#include "settings/Helpers.h"
#include "settings/Platform.h"
#include "ui_UFChooseExemplaire.h"
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace tomelia {

namespace {

// Enter in the list chooses the row, as a double click does.
class EnterChooses : public QObject {
public:
    // Its QObject parent is the dialog, so it is deleted with it.
    EnterChooses(QObject* parent, std::function<void()> choose) : QObject(parent), m_choose(std::move(choose)) {}
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        m_choose();
        // The key is consumed, so the tree widget does not also handle Enter.
        return true;
    }
private:
    std::function<void()> m_choose;
};

QString numberText(const Query& q, const char* column)
{
    // A null column shows empty rather than 0.
    return q.isNull(column) ? QString() : QString::number(q.asInt(column));
}

} // namespace

TFChooseExemplaire::TFChooseExemplaire(Tfdb& db, int code_ouvrage, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFChooseExemplaire>())
{
    ui->setupUi(this);
    m_title = new TitleStrip(QString::fromUtf8("Choisissez un exemplaire à emprunter (ou à restituer)"), this);
    m_title->setObjectName(QStringLiteral("Frame_title1"));
    ui->titleHolder->addWidget(m_title);

    const QString code = QString::number(code_ouvrage);
    if (auto q = db.GetQuery("select * from qv_ouvrages where code_ouvrage=" + code); q && q->next())
        ui->LTitre->setText(q->asString("titre_ouvrage"));
    if (auto q = db.GetQuery(copiesCommandText(code_ouvrage))) {
        while (q->next()) {
            auto* row = new QTreeWidgetItem(ui->LV);
            // Padded to eight digits, so 42 shows as 00000042; result() turns that text back into
            // 42 with toInt.
            row->setText(0, PadLeft(QString::number(q->asInt("num_inv")), 8, "0"));
            row->setText(1, numberText(*q, "num_ord_bibl"));
            row->setText(2, numberText(*q, "secteur"));
            row->setText(3, FormatDate(q->asDate("date_entree")));
        }
    }
    // Ok is disabled when there are no copies. acceptChoice refuses then too, since Enter and a
    // double click do not pass through Ok.
    ui->BOk->setEnabled(ui->LV->topLevelItemCount() > 0);
    ui->LTitre->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
    ui->LV->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    ui->LV->installEventFilter(new EnterChooses(this, [this] { acceptChoice(); }));
    connect(ui->LV, &QTreeWidget::itemDoubleClicked, this, &TFChooseExemplaire::acceptChoice);
    connect(ui->BOk, &QPushButton::clicked, this, &TFChooseExemplaire::acceptChoice);
    connect(ui->BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

TFChooseExemplaire::~TFChooseExemplaire() = default;

int TFChooseExemplaire::rowCount() const { return ui->LV->topLevelItemCount(); }

int TFChooseExemplaire::result() const
{
    // A cancelled or closed dialog gives 0 even with a row selected.
    if (!m_accepted) return 0;
    const QList<QTreeWidgetItem*> picked = ui->LV->selectedItems();
    return picked.isEmpty() ? 0 : picked.first()->text(0).toInt();
}

void TFChooseExemplaire::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first row is selected on showing, so Enter or Ok choose at once. An empty list leaves
    // nothing selected.
    if (QTreeWidgetItem* first = ui->LV->topLevelItem(0)) {
        ui->LV->setCurrentItem(first);
        first->setSelected(true);
    }
    ui->LV->setFocus();
}

void TFChooseExemplaire::acceptChoice()
{
    if (ui->LV->topLevelItemCount() == 0) return;
    m_accepted = true;
    accept();
}

int Choose_Exemplaire(Tfdb& db, int code_ouvrage)
{
    TFChooseExemplaire form(db, code_ouvrage, dialogParent());
    form.exec();
    // Pending events run after the dialog closes, and result() then reads the selection while the
    // form is still alive in this scope.
    QCoreApplication::processEvents();
    return form.result();
}

} // namespace tomelia
