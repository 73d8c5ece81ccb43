#pragma once
// The small "Patientez" window shown while a dossier opens or a long report is made.
#include "data/Dossier.h"
#include <QDialog>

class QLabel;
class QProgressBar;

namespace tomelia {

class TFProgression : public QDialog {
    Q_OBJECT
public:
    explicit TFProgression(QWidget* parent = nullptr);
    QLabel* L2;
    QProgressBar* ProgressBar1;
    QLabel* L3;
};

// The progress operations, on one window created on demand.
class ProgressWindow : public ProgressSink {
public:
    ~ProgressWindow() override;
    void ShowProgress() override;
    void StartProgress(int maximum, const QString& message) override;
    void StepProgress(int n) override;
    void CloseProgress() override;
    TFProgression* window() const { return m_window; }
    QString percentText() const;

private:
    TFProgression* m_window = nullptr;
};

} // namespace tomelia
