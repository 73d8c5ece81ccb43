#pragma once
// The single password prompt of a dossier with one user.
#include <QDialog>
#include <memory>
#include <optional>

namespace Ui { class TFPWD; }

namespace tomelia {

class TFPWD : public QDialog {
    Q_OBJECT
public:
    explicit TFPWD(QWidget* parent = nullptr);
    ~TFPWD() override;
    QString text() const;

private:
    std::unique_ptr<Ui::TFPWD> ui;
};

// The typed text, nothing when cancelled.
std::optional<QString> AskPassword();

} // namespace tomelia
