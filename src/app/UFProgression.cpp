/*
 * Builds the "Patientez" progress dialog and drives it through ProgressWindow. The dialog stays on
 * top, is not modal, and holds a message label, a bar and a percent label. ProgressWindow keeps at
 * most one dialog: ShowProgress or StartProgress creates it on first use, StepProgress updates it,
 * and CloseProgress destroys it. StepProgress, CloseProgress and percentText do nothing, or return
 * an empty string, while no dialog exists. Each operation runs the event loop so the window
 * repaints while the caller's long work holds the thread.
 */
#include "app/UFProgression.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace tomelia {

// CustomizeWindowHint with only WindowTitleHint keeps a title bar without the default close and
// minimize buttons.
TFProgression::TFProgression(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("TFProgression");
    setWindowTitle("Patientez");
    setModal(false);
    auto* v = new QVBoxLayout(this);
    L2 = new QLabel(this);
    L2->setObjectName("L2");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setMinimum(0);
    ProgressBar1->setTextVisible(false);
    auto* h = new QHBoxLayout;
    L3 = new QLabel("0", this);
    L3->setObjectName("L3");
    h->addStretch();
    h->addWidget(L3);
    h->addWidget(new QLabel("%", this));
    h->addStretch();
    v->addWidget(L2);
    v->addWidget(ProgressBar1);
    v->addLayout(h);
    resize(420, 110);
    // Centres the dialog on the primary screen's usable area; when no screen is reported it stays
    // where Qt puts it.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

ProgressWindow::~ProgressWindow() { delete m_window; }

void ProgressWindow::ShowProgress()
{
    // The parent is whatever window is active at the first call; later calls reuse the same
    // dialog.
    if (!m_window) m_window = new TFProgression(QApplication::activeWindow());
    QApplication::processEvents();
}

void ProgressWindow::StartProgress(int maximum, const QString& message)
{
    if (!m_window) ShowProgress();
    m_window->ProgressBar1->setMaximum(maximum);
    m_window->ProgressBar1->setValue(0);
    m_window->L3->setText("0");
    m_window->L2->setText(message);
    QApplication::processEvents();
    m_window->show();
    QApplication::processEvents();
}

void ProgressWindow::StepProgress(int n)
{
    if (!m_window) return;
    QProgressBar* bar = m_window->ProgressBar1;
    bar->setValue(bar->value() + n);
    const int max = bar->maximum();
    // Integer percent: value 37 of maximum 150 gives 3700 / 150 = 24. A maximum of 0 shows "0"
    // instead of dividing by zero.
    m_window->L3->setText(max > 0 ? QString::number(bar->value() * 100 / max) : QStringLiteral("0"));
    QApplication::processEvents();
}

QString ProgressWindow::percentText() const { return m_window ? m_window->L3->text() : QString(); }

void ProgressWindow::CloseProgress()
{
    if (!m_window) return;
    m_window->close();
    QApplication::processEvents();
    // Deleted after close so the next StartProgress builds a fresh dialog parented to the window
    // active at that moment.
    delete m_window;
    m_window = nullptr;
    QApplication::processEvents();
}

} // namespace tomelia
