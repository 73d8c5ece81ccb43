#pragma once
// The user-choice dialog of a dossier with several users.
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui { class TFCHECKPWD; }

namespace tomelia {

class TFCHECKPWD : public QDialog {
    Q_OBJECT
public:
    // Names in table order, their stored passwords and the comparison width.
    TFCHECKPWD(const QStringList& names, const QStringList& passwords, int width, QWidget* parent = nullptr);
    ~TFCHECKPWD() override;
    bool isAccepted() const { return m_accepted; }
    // Position of the chosen user when the typed password opens it, -1 otherwise.
    int check() const;
    QString chosenName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ok();

    std::unique_ptr<Ui::TFCHECKPWD> ui;
    QStringList m_names, m_passwords;
    int m_width;
    int m_attempts = 0;
    bool m_accepted = false;
};

// Position of the user who logged in, or -2.
int ChooseUser(const QStringList& names, const QStringList& passwords, int width);

} // namespace tomelia
