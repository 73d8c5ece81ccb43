#pragma once
// The user form: a name and a level.
#include <QDialog>
#include <memory>

namespace Ui { class TFUpdateUser; }

namespace tomelia {

class TFUpdateUser : public QDialog {
    Q_OBJECT
public:
    // A locked form forces the level "A": the last administrator keeps it.
    TFUpdateUser(const QString& name, const QString& level, bool locked, QWidget* parent = nullptr);
    ~TFUpdateUser() override;
    QString name() const;
    QString level() const;

private:
    std::unique_ptr<Ui::TFUpdateUser> ui;
};

// Name and level in and, when accepted, out.
bool EditUser(QString& name, QString& level, bool locked);

} // namespace tomelia
