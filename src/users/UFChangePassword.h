#pragma once
// The password form: the current password first, then the new one twice.
#include <QDialog>
#include <memory>
#include <optional>

namespace Ui { class TFChangePassword; }
class QLabel;
class QLineEdit;

namespace tomelia {

class TFChangePassword : public QDialog {
    Q_OBJECT
public:
    // `current` is the stored password (hash, old plain text or empty).
    TFChangePassword(const QString& current, const QString& userName, int width, QWidget* parent = nullptr);
    ~TFChangePassword() override;
    // The new password, trimmed and in capitals.
    QString newPassword() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool enter(QWidget* box, quint16 key);
    void paintLabels();
    QLabel* labelOf(QObject* box) const;

    std::unique_ptr<Ui::TFChangePassword> ui;
    QString m_current;
    int m_width;
};

// The new password when accepted.
std::optional<QString> EditPassword(const QString& currentPassword, const QString& userName, int width);

} // namespace tomelia
