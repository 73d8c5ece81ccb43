/*
 * Implements the modal reference finder. setKind loads the kind's title and candidate lines from
 * the connection's cache into m_lines. BFindClick fills LB with the lines that match the text in
 * EFind. A double click on a line marks the dialog accepted and closes it, and result turns the
 * selected line back into its code. Find_Item runs these in the order they need: setKind, a first
 * search, exec, then result.
 */
#include "reference/UFFind_item.h"
#include "reference/UBiblType2011.h"
#include "settings/DialogHelpers.h"
#include "settings/Platform.h"
#include "ui_UFFind_item.h"

namespace tomelia {

TFFind_item::TFFind_item(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFFind_item>())
{
    ui->setupUi(this);
    m_title = new TitleStrip(QString(), ui->TabSheet1);
    m_title->setObjectName(QStringLiteral("Frame_title1"));
    ui->titleHolder->addWidget(m_title);

    makeUpperCaseEntry(ui->EFind);
    connect(ui->BFind, &QPushButton::clicked, this, &TFFind_item::BFindClick);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFFind_item::SpeedButton1Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TFFind_item::SpeedButton2Click);
    connect(ui->LB, &QListWidget::itemDoubleClicked, this, &TFFind_item::LBDblClick);
    ui->EFind->setFocus();
}

TFFind_item::~TFFind_item() = default;

void TFFind_item::setKind(int kind)
{
    m_kind = kind;
    m_title->setTitle(FindItemTitle(kind));
    m_lines.clear();
    // With no connection m_lines stays empty, so every search leaves LB empty and result returns
    // -1.
    if (const TBiblInf* cache = BiblInf()) {
        for (const QString& line : FindItemLines(*cache, kind))
            m_lines.append(line);
    }
}

QString TFFind_item::title() const { return m_title->title(); }

int TFFind_item::result() const
{
    // Only LBDblClick sets m_accepted, so closing through BitBtn2 gives -1 even when a line is
    // selected.
    if (!m_accepted) return -1;
    const QList<QListWidgetItem*> picked = ui->LB->selectedItems();
    if (picked.isEmpty()) return -1;
    return CodeOfLine(picked.first()->text());
}

void TFFind_item::BFindClick()
{
    // The lines go in at once: a repaint per line would cost more than the search itself.
    ui->LB->clear();
    // The list was cleared above, so with no candidates it stays empty.
    if (m_lines.count() == 0) return;
    ui->LB->addItems(m_lines.matching(ui->EFind->text()));
}

void TFFind_item::SpeedButton1Click()
{
    // Toggles the label: "FR" becomes "AR", and any other text becomes "FR". The keyboard then
    // switches to the language the label now shows.
    const QString lang = ui->SpeedButton1->text() != u"FR" ? QStringLiteral("FR") : QStringLiteral("AR");
    ui->SpeedButton1->setText(lang);
    SetKeyboardLanguage(lang);
    ui->EFind->setFocus();
}

void TFFind_item::SpeedButton2Click()
{
    ui->EFind->setFocus();
    const QString text = ui->EFind->text();
    // Adds one ';' at most: "ROMAN" becomes "ROMAN;", while "" and "ROMAN;" stay unchanged.
    if (!text.isEmpty() && !text.endsWith(u';'))
        ui->EFind->setText(text + u';');
    // Moves the cursor to the end without selecting, so typing goes on after the separator.
    ui->EFind->end(false);
}

void TFFind_item::LBDblClick()
{
    m_accepted = true;
    accept();
}

int Find_Item(int kind)
{
    TFFind_item form(dialogParent());
    form.setKind(kind);
    // The first search runs before the window shows, so LB opens with the lines that match the
    // empty entry.
    form.BFindClick();
    form.exec();
    return form.result();
}

} // namespace tomelia
