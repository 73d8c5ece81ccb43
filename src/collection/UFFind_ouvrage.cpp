#include "collection/UFFind_ouvrage.h"
#include "collection/UFChooseExemplaire.h"
#include "collection/UFMAJ_Ouvrage2.h"
#include "collection/WorkSearch.h"
#include "data/Udb.h"
#include "settings/DialogHelpers.h"
#include "settings/Platform.h"
#include "ui_UFFind_ouvrage.h"
#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>

namespace tomelia {

// The rows of the last search: positions in the set of lines they were found in. The model
// keeps that set, so the list still shows what was found while the cache moves on.
class WorkResultModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void restart(std::shared_ptr<const WorkLineSet> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        m_rows.clear();
        endResetModel();
    }

    void append(const QList<qsizetype>& found)
    {
        if (found.isEmpty()) return;
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + found.size() - 1));
        m_rows += found;
        endInsertRows();
    }

    int codeAt(int row) const
    {
        return row >= 0 && row < m_rows.size() ? m_lines->line(m_rows[row]).code() : 0;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : WorkLine::kColumns;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size()) return {};
        return m_lines->line(m_rows[index.row()]).column(index.column()).toString();
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < WorkLine::kColumns)
            return WorkLineTitles().at(section);
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    std::shared_ptr<const WorkLineSet> m_lines;
    QList<qsizetype> m_rows;
};

namespace {

// The scan goes slice by slice; the window is brought up to date after the first slice, so
// the first works show at once, then no more often than this: repainting the list costs far
// more than scanning the lines, and a click on "Stop" still waits no longer than this.
constexpr qsizetype kSliceLines = 1024;
constexpr qint64 kShowEveryMs = 40;

} // namespace

TFFind_ouvrage::TFFind_ouvrage(Tfdb& db, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFFind_ouvrage>()), m_db(db)
{
    ui->setupUi(this);
    m_title = new TitleStrip(QStringLiteral(" Chercher des Ouvrages بحث عن الكتب"), this);
    m_title->setObjectName(QStringLiteral("Frame_title1"));
    ui->titleHolder->addWidget(m_title);

    m_panel0 = new QLabel(ui->StatusBar1);
    m_panel0->setObjectName(QStringLiteral("Panel0"));
    m_panel1 = new QLabel(ui->StatusBar1);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    ui->StatusBar1->addWidget(m_panel0, 1);
    ui->StatusBar1->addWidget(m_panel1, 1);

    m_model = new WorkResultModel(this);
    ui->LV->setModel(m_model);
    const int widths[WorkLine::kColumns] = {40, 380, 200, 220, 220, 220};
    for (int c = 0; c < WorkLine::kColumns; ++c) ui->LV->header()->resizeSection(c, widths[c]);
    ui->LV->addActions({ui->MenuModifier, ui->MenuEmprunter, ui->MenuRestituer});

    makeUpperCaseEntry(ui->EFind);
    connect(ui->BFind, &QPushButton::clicked, this, &TFFind_ouvrage::BFindClick);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFFind_ouvrage::SpeedButton1Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TFFind_ouvrage::SpeedButton2Click);
    connect(ui->LV, &QAbstractItemView::doubleClicked, this, &TFFind_ouvrage::LVDblClick);
    connect(ui->MenuModifier, &QAction::triggered, this, &TFFind_ouvrage::ModifierOuvrageClick);
    connect(ui->MenuEmprunter, &QAction::triggered, this, &TFFind_ouvrage::EmprunterClick);
    connect(ui->MenuRestituer, &QAction::triggered, this, &TFFind_ouvrage::RestituerClick);

    refreshLines();
    ui->EFind->setFocus();
}

TFFind_ouvrage::~TFFind_ouvrage() = default;

QString TFFind_ouvrage::title() const { return m_title->title(); }

void TFFind_ouvrage::refreshLines()
{
    m_lines = WorkLines(m_db);
    if (!m_lines) m_lines = std::make_shared<const WorkLineSet>();
}

int TFFind_ouvrage::GetSelected_Code_ouvrage() const
{
    const QModelIndexList rows = ui->LV->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : m_model->codeAt(rows.first().row());
}

void TFFind_ouvrage::BFindClick()
{
    if (m_state != Idle) {
        m_state = StopRequested;
        return;
    }
    m_state = Running;
    ui->BFind->setText(QStringLiteral("Stop"));
    // The search runs on the lines as they are now; the list keeps them for its rows.
    const std::shared_ptr<const WorkLineSet> lines = m_lines;
    m_model->restart(lines);
    QCoreApplication::processEvents();

    ui->Label2->hide();
    ui->ProgressBar1->setRange(0, int(lines->count()));
    ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->show();
    m_panel0->setText(QStringLiteral("Recherche du Texte en cours..."));

    const WorkQuery query(ui->EFind->text());
    const qsizetype n = lines->count();
    int matches = 0;
    QList<qsizetype> found;
    QElapsedTimer sinceShown;
    bool first = true;
    for (qsizetype from = 0, to = 0; from < n && m_state == Running; from = to) {
        to = qMin(n, from + kSliceLines);
        lines->match(query, from, to, found);
        if (to < n && !first && sinceShown.elapsed() < kShowEveryMs) continue;
        first = false;
        m_model->append(found);
        matches += int(found.size());
        found.clear();
        ui->ProgressBar1->setValue(int(to));
        // A click on "Stop" lands here.
        QCoreApplication::processEvents();
        sinceShown.start();
    }

    m_panel0->setText(QStringLiteral("Nombre = %1 enregistrements listés.").arg(matches));
    m_panel1->setText(QStringLiteral("Total = %1").arg(lines->tableRows()));
    ui->ProgressBar1->hide();
    ui->Label2->show();
    m_state = Idle;
    ui->BFind->setText(QStringLiteral("Cherche"));
}

void TFFind_ouvrage::SpeedButton1Click()
{
    const QString lang = ui->SpeedButton1->text() != u"FR" ? QStringLiteral("FR") : QStringLiteral("AR");
    ui->SpeedButton1->setText(lang);
    SetKeyboardLanguage(lang);
    ui->EFind->setFocus();
}

void TFFind_ouvrage::SpeedButton2Click()
{
    ui->EFind->setFocus();
    const QString text = ui->EFind->text();
    if (!text.isEmpty() && !text.endsWith(u';'))
        ui->EFind->setText(text + u';');
    ui->EFind->end(false);
}

void TFFind_ouvrage::LVDblClick()
{
    if (m_picking) {
        m_accepted = true;
        accept();
    } else {
        ModifierOuvrageClick();
    }
}

void TFFind_ouvrage::ModifierOuvrageClick()
{
    // Works of code 0 are never listed, so 0 means that no line is selected.
    const int code = GetSelected_Code_ouvrage();
    if (code == 0) return;
    DataSet& works = m_db.db_ouvrages;
    works.close();
    // Lists put back by their command text alone carry no parameters.
    works.setParameters({});
    works.setCommandText(QStringLiteral("select * from qv_ouvrages where code_ouvrage=%1 order by code_ouvrage").arg(code));
    if (works.open()) Show_Ouvrage(m_db);
    works.close();
    // The sheet may have changed the work or added labels; the next search sees them.
    NotifyWorkChanged(m_db, code);
    refreshLines();
}

int TFFind_ouvrage::chooseCopyOfSelected()
{
    const int code = GetSelected_Code_ouvrage();
    return code != 0 ? Choose_Exemplaire(m_db, code) : 0;
}

void TFFind_ouvrage::EmprunterClick()
{
    // The loan desk takes the chosen copy and no member once it exists.
    chooseCopyOfSelected();
}

void TFFind_ouvrage::RestituerClick()
{
    // The return desk likewise.
    chooseCopyOfSelected();
}

void TFFind_ouvrage::done(int result)
{
    // Leaving ends a running search: the loop sees the request when the events return to it.
    if (m_state == Running) m_state = StopRequested;
    QDialog::done(result);
}

int Find_Ouvrages(Tfdb& db, bool picking)
{
    DataSet& works = db.db_ouvrages;
    const QString command = works.commandText();
    const bool wasActive = works.isActive();
    const QVariant current = wasActive && works.hasField(QStringLiteral("code_ouvrage"))
                                 ? works.value(QStringLiteral("code_ouvrage"))
                                 : QVariant();
    const bool arabicBefore = isArabicKeyboardActive();

    int result = -1;
    {
        TFFind_ouvrage form(db, dialogParent());
        form.setPicking(picking);
        // Opens ready for Arabic: the button turns from "FR" to "AR".
        form.SpeedButton1Click();
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
        form.exec();
        QCoreApplication::processEvents();
        if (form.isAccepted() && picking) result = form.GetSelected_Code_ouvrage();
    }
    // Typing in the caller's fields goes on in the layout it had.
    SetKeyboardLanguage(arabicBefore ? QStringLiteral("AR") : QStringLiteral("FR"));

    if (works.isActive() && works.commandText() == command) return result;
    works.close();
    works.setCommandText(command);
    if (works.open() && current.isValid()) works.locate(QStringLiteral("code_ouvrage"), current);
    return result;
}

} // namespace tomelia
